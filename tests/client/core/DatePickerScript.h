#pragma once

#include "tests/client/app/BoxScript.h"

#include <QLineEdit>
#include <QString>
#include <QTest>

// How the order screens' tests answer the calendar dialog and read the date boxes.

// A date yyyymmdd as the date boxes show it: "d / m / yyyy".
inline QString SlashText(int date)
{
    return QStringLiteral("%1 / %2 / %3").arg(date % 100).arg(date / 100 % 100).arg(date / 10000);
}

// Types the date into the open date picker and ends it with OK.
inline BoxScript::Step TypeDate(int date)
{
    return [date](QWidget *calendar) {
        const auto type = [calendar](const char *edit, int value) {
            auto *box = calendar->findChild<QLineEdit *>(QLatin1String(edit));
            box->selectAll();
            QTest::keyClicks(box, QString::number(value));
        };
        type("edtYear", date / 10000);
        type("edtMonth", date / 100 % 100);
        type("edtDay", date % 100);
        BoxScript::click("btnOk")(calendar);
    };
}
