/*
 * Builds the parts the voucher screens share: a filter that drops the decimal point from amount
 * edits, a four-button bar bound to the voucher's data source, a date pick chosen by the voucher
 * design, and the copy of the dataset's current row into the VoucherRow the server stores.
 */
#include "client/orders/vouchers/VoucherParts.h"

#include "client/core/ClientDates.h"
#include "client/core/ScreenParts.h"
#include "client/orders/PatientWorkOrderRules.h"
#include "client/orders/vouchers/VoucherRules.h"
#include "foundation/common/SetupData.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Created in TypeWholeUnits with the watched edit as its parent, so it goes when the edit goes.
class WholeUnitsFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only a key press whose text is "." is swallowed; returning true keeps it from the edit,
        // and every other event goes on as usual.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String("."))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// Converts the caption literals (the Arabic one from UTF-8) and binds the new button to the given
// data source.
Tx11dbSpeedButton *BarButton(QWidget *parent, DataSource *source, const char *name, const char *arabic,
                             const char *english, TxEnabledWhenType enabledWhen, TShortCut hotKey)
{
    Tx11dbSpeedButton *button = DataSpeedButton(parent, QLatin1String(name), QString::fromUtf8(arabic),
                                                QString::fromUtf8(english), enabledWhen, hotKey);
    button->setDataSource(source);
    return button;
}

} // namespace

void TypeWholeUnits(QLineEdit *amount)
{
    amount->installEventFilter(new WholeUnitsFilter(amount));
}

VoucherButtons MakeVoucherButtons(QWidget *parent, DataSource *source)
{
    // Cancel and Close both take Escape; they are told apart by their modes, editing and browsing.
    return {BarButton(parent, source, "btnSave", "تخزين", "Save", txEditing, VirtualKey::F2),
            BarButton(parent, source, "btnCancel", "إهمال", "Cancel", txEditing, VirtualKey::Escape),
            BarButton(parent, source, "btnPrint", "طباعة", "Print", txAllways, VirtualKey::F10),
            BarButton(parent, source, "btnClose", "خروج", "Close", txBrowsing, VirtualKey::Escape)};
}

QHBoxLayout *VoucherButtonRow(const VoucherButtons &buttons)
{
    // Save, Cancel and Print make the first group of the row and Close stands alone in the second.
    return ToolButtonRow({buttons.save, buttons.cancel, buttons.print}, {buttons.close});
}

int PickVoucherDate(const VoucherDesign &design, int shownDate)
{
    // The setup-calendar design converts the shown date into the setup's calendar (Hijri when
    // UseHijriDate), lets the user pick there and converts the pick back to Gregorian.
    if (design.datePick == DatePick::SetupCalendarFromShownDate)
        return GregorianDate(PickDateValue(SetupData()->UseHijriDate, IntDateToSetupCalendar(shownDate)));
    // Every other design starts from today rather than from the shown date; a cancelled pick, or a
    // date that is not positive, gives 0.
    int date = TodayIntDate();
    return PickDate(date, false) && date > 0 ? date : 0;
}

VoucherRow VoucherRowOf(const VoucherDesign &design, int id, const DataSet &voucher)
{
    VoucherRow row;
    row.type = design.type;
    // An id of zero or below is sent as 0, which marks a new voucher.
    row.id = id > 0 ? id : 0;
    row.date = VoucherInt(voucher, "Voucher_date");
    row.time = VoucherInt(voucher, "Voucher_time");
    row.centre = VoucherInt(voucher, "Center_id");
    row.order = VoucherInt(voucher, "Order_id");
    row.debits = voucher.fieldByName(QStringLiteral("Debits")).asMoney();
    row.credits = voucher.fieldByName(QStringLiteral("Credits")).asMoney();
    row.payMethod = VoucherInt(voucher, "Pay_method");
    // The check number and bank are trimmed, while the remarks are sent as typed.
    row.checkId = voucher.fieldByName(QStringLiteral("Check_id")).asString().trimmed();
    row.checkDate = VoucherInt(voucher, "Check_date");
    row.checkBank = voucher.fieldByName(QStringLiteral("Check_bank")).asString().trimmed();
    row.cardType = VoucherInt(voucher, "Card_type");
    row.remarks = voucher.fieldByName(QStringLiteral("Remarks")).asString();
    return row;
}
