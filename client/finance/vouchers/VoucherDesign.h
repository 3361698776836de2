#pragma once

#include "foundation/vocabulary/VoucherTypes.h"

#include <QList>
#include <QString>

// The vouchers are driven by a design per kind of voucher: the collect and outlay vouchers of an
// order (modal dialogs), the cash deposit and draw (child windows of the main window), all shown
// by one form and printed by one print. What differs between them is data, held here.

// Where the voucher's amount is kept: Credits for money received, Debits for money paid out.
enum class AmountSide { Credits, Debits };

// The numbers of a voucher dialog's messages; a design may leave out those it never shows.
namespace VoucherMessage {
enum : int {
    Deleted = 1,
    IncorrectAmount = 2,
    ChequeIncomplete = 3,
    CardIncomplete = 4,
    CardNumberCaption = 5,
    ChequeNumberCaption = 6,
    CardTypeCaption = 7,
    ChequeBankCaption = 8,
    AmountOverLimit = 9,
};
}

// How the date button picks a voucher's date: a Gregorian calendar from the workstation's today
// or from the server's, or the setup's calendar from the date shown. Either way the date is
// stored Gregorian.
enum class DatePick { GregorianFromToday, GregorianFromServerDate, SetupCalendarFromShownDate };

// Where a voucher screen runs: a modal dialog that answers the voucher it saved, or a window in
// the main window's screens area, one per design, brought to the front when opened again.
enum class VoucherWindow { Modal, Child };

// The rows of a voucher screen, top to bottom in the design's order. The deleted mark stands
// beside the first row; PayDetails are the cheque's or card's number, maturity date and bank or
// card type, shown as the pay method asks.
enum class VoucherField {
    OrderNo,
    CentreName,
    OrderDues,
    CentreBalance,
    VoucherNo,
    Date,
    ShownTime,
    EditableTime,
    Amount,
    Remarks,
    PayMethod,
    PayDetails,
};

// A message of the voucher's table, English first as every text pair is written.
struct VoucherText {
    int id = 0;
    QString english;
    QString arabic;
};

struct VoucherDesign {
    int type = 0;     // Voucher_type (rows of LVType)
    QString formName; // the dialog's objectName and ini section
    QString captionA; // the dialog's caption
    QString captionE;
    QString provider; // the dialog's remote dataset
    VoucherWindow window = VoucherWindow::Modal;
    QList<VoucherField> fields;
    QString amountCaptionA; // the amount's caption
    QString amountCaptionE;
    // Adding and changing a voucher also ask the "Add" and "Edit" rights of openKey().
    bool asksAddAndEditRights = false;
    QList<VoucherText> messages;
    // The print: its permission key "Rep_<n>", provider and form name, and its templates
    // (VoucherTemplate).
    int reportNumber = 0;
    QString printTimeField; // the print's calculated text of Voucher_time
    DatePick datePick = DatePick::GregorianFromToday;
    // The voucher's date may also be typed into its box (TypedDate, held to the server's rule);
    // else only picked.
    bool typedDate = false;
    // A draw of the cash as shown, or of the cash rounded to whole units, takes the user's cash
    // exactly, fraction and all.
    bool drawsShownBalance = false;

    // The permission key of the screen ("Open"), which the type decides (VoucherScreenKey).
    QString openKey() const { return QString::fromLatin1(VoucherScreenKey(type)); }
    // A voucher that pays for an order (PaysForOrder): the opener names the order and its centre,
    // a new voucher starts at what the order leaves due (or was paid beyond it), and the order's
    // facts are shown. Otherwise a voucher of the user's own cash, shown beside the amount.
    bool ofOrder() const { return PaysForOrder(type); }
    // The side of the amount, which the type decides (BringsCashIn).
    AmountSide side() const { return BringsCashIn(type) ? AmountSide::Credits : AmountSide::Debits; }
    QString amountField() const
    {
        return side() == AmountSide::Credits ? QStringLiteral("Credits") : QStringLiteral("Debits");
    }

    QString reportKey() const { return QStringLiteral("Rep_") + QString::number(reportNumber); }
};

// The collect voucher: type 0, the amount received in Credits, cash, cheque or credit card,
// printed as report 441.
const VoucherDesign &CollectVoucherDesign();
// The outlay voucher: type 1, the amount paid back to the centre in Debits, cash or cheque,
// printed as report 442.
const VoucherDesign &OutlayVoucherDesign();
// The cash deposit (type 3, Credits) and the cash draw (type 4, Debits): the user's own cash,
// without centre or order, always cash, printed as reports 443 and 444.
const VoucherDesign &CashDepositDesign();
const VoucherDesign &CashDrawDesign();
