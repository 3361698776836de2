#include "client/core/admin/AskForRange.h"

#include "client/core/ClientDates.h"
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

TAskForRangeF::TAskForRangeF(QWidget *parent) : TModalForm(parent), DateFrom(0), DateTo(0)
{
    setObjectName(QStringLiteral("AskForRangeF"));
    setWindowFlag(Qt::FramelessWindowHint);
    Fx = new Tx11Form(this);
    Fx->setObjectName(QStringLiteral("Fx"));
    Fx->setOptions(FoAutoCenter);
    Fx->setCaption_a(QStringLiteral("الفترة"));
    Fx->setCaption_e(QStringLiteral("Date range"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GradientCaptionPanel(this, QStringLiteral("الفترة"), QStringLiteral("Date range")));
    auto *dates = new QGridLayout;
    const auto dateRow = [&](int row, const QString &arabic, const QString &english, Tx11BitBtn *&button, QLineEdit *&box,
                             const QString &buttonName, const QString &boxName) {
        auto *label = new Tx11Label(this);
        label->setCaption_a(arabic);
        label->setCaption_e(english);
        button = BilingualButton(this, buttonName, QStringLiteral("..."), QStringLiteral("..."));
        box = new QLineEdit(this);
        box->setObjectName(boxName);
        box->setReadOnly(true);
        dates->addWidget(label, row, 0);
        dates->addWidget(box, row, 1);
        dates->addWidget(button, row, 2);
    };
    dateRow(0, QStringLiteral("من :"), QStringLiteral("From"), btnDateFrom, xDateFrom, QStringLiteral("btnDateFrom"),
            QStringLiteral("xDateFrom"));
    dateRow(1, QStringLiteral("إلى"), QStringLiteral("To"), BtnDateTo, xDateTo, QStringLiteral("BtnDateTo"), QStringLiteral("xDateTo"));
    layout->addLayout(dates);

    btnOk = BilingualButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), 13, mrOk);
    btnCancel = BilingualButton(this, QStringLiteral("btnCancel"), QStringLiteral("إلغاء"), QStringLiteral("Cancel"), 27, mrCancel);
    layout->addLayout(DialogButtonRow({btnOk, btnCancel}));

    ConnectGuarded(btnDateFrom, &QPushButton::clicked, this, [this] { pickDate(DateFrom, xDateFrom); });
    ConnectGuarded(BtnDateTo, &QPushButton::clicked, this, [this] { pickDate(DateTo, xDateTo); });
    Fx->setBeforeOpen([this](QObject *, bool &) { FormBeforeOpen(); });
    Fx->Loaded();
}

void TAskForRangeF::FormBeforeOpen()
{
    setLayoutDirection(QApplication::layoutDirection());
    DateFrom = TodayIntDate();
    DateTo = DateFrom;
    xDateFrom->setText(DateBoxText(DateFrom));
    xDateTo->setText(DateBoxText(DateTo));
}

void TAskForRangeF::pickDate(int &date, QLineEdit *box)
{
    if (!PickDate(date, false))
        return;
    box->setText(DateBoxText(date));
}

bool AskDateRange(int &DateFrom, int &DateTo)
{
    TAskForRangeF dialog(QApplication::activeWindow());
    if (ShowModalDialog(dialog) != mrOk)
        return false;
    DateFrom = dialog.DateFrom;
    DateTo = dialog.DateTo;
    return true;
}
