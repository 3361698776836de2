/*
 * Shows a modal dialog with a From date and a To date, each in a box and changed through its
 * calendar button. FormBeforeOpen sets both to today, and pickDate keeps each int field and its
 * box in step. AskDateRange copies the two ints out only when the dialog ends with OK.
 */
#include "client/core/admin/AskForRange.h"

#include "client/core/ClientDates.h"
#include "client/core/ScreenParts.h"
#include "client/core/admin/AdminForms.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/uiutils/Guard.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TAskForRangeF::TAskForRangeF(QWidget *parent)
    : TModalScreen({QStringLiteral("AskForRangeF"), QStringLiteral("الفترة"), QStringLiteral("Date range"), FoAutoCenter},
                   parent),
      DateFrom(0),
      DateTo(0)
{
    auto *dates = new QGridLayout;
    // Each row puts its caption in column 0, its date box in column 1 and its button in column 2.
    const auto dateRow = [&](int row, const QString &arabic, const QString &english, Tx11BitBtn *&button, QLineEdit *&box,
                             const QString &buttonName, const QString &boxName) {
        dates->addWidget(ControlCaption(this, arabic, english), row, 0);
        button = BilingualButton(this, buttonName, QStringLiteral("..."), QStringLiteral("..."));
        box = DateBox(this, boxName);
        dates->addWidget(box, row, 1);
        dates->addWidget(button, row, 2);
    };
    dateRow(0, QStringLiteral("من :"), QStringLiteral("From"), btnDateFrom, xDateFrom, QStringLiteral("btnDateFrom"),
            QStringLiteral("xDateFrom"));
    dateRow(1, QStringLiteral("إلى"), QStringLiteral("To"), BtnDateTo, xDateTo, QStringLiteral("BtnDateTo"), QStringLiteral("xDateTo"));
    Column()->addLayout(dates);

    btnOk = BilingualButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), 13, mrOk);
    btnCancel = BilingualButton(this, QStringLiteral("btnCancel"), QStringLiteral("إلغاء"), QStringLiteral("Cancel"), 27, mrCancel);
    Column()->addLayout(DialogButtonRow({btnOk, btnCancel}));

    // Each button passes its own field, by reference, and its own box, so only that date changes.
    ConnectGuarded(btnDateFrom, &QPushButton::clicked, this, [this] { pickDate(DateFrom, xDateFrom); });
    ConnectGuarded(BtnDateTo, &QPushButton::clicked, this, [this] { pickDate(DateTo, xDateTo); });
}

void TAskForRangeF::FormBeforeOpen()
{
    DateFrom = TodayIntDate();
    DateTo = DateFrom;
    xDateFrom->setText(DateBoxText(DateFrom));
    xDateTo->setText(DateBoxText(DateTo));
}

void TAskForRangeF::pickDate(int &date, QLineEdit *box)
{
    // The date and its box change only when PickDate answers true; a cancelled pick leaves both as
    // they were.
    if (!PickDate(date, false))
        return;
    box->setText(DateBoxText(date));
}

bool AskDateRange(int &DateFrom, int &DateTo)
{
    TAskForRangeF dialog(QApplication::activeWindow());
    if (ShowModalDialog(dialog) != mrOk)
        return false;
    // The period is taken from the int fields, which only FormBeforeOpen and pickDate set, not
    // from the boxes' text.
    DateFrom = dialog.DateFrom;
    DateTo = dialog.DateTo;
    return true;
}
