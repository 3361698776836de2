#pragma once

#include "client/finance/vouchers/VoucherDesign.h"
#include "platform/core/Money.h"

#include <QList>
#include <QString>

#include <optional>

class ScreenLookups;

class DataSet;

// The voucher dialogs' rules, without widgets: the default amount, the checks of a save, which
// cheque and card controls a pay method shows, and whether a stored voucher may be changed.

// An integer column of the voucher's current row; 0 when empty.
int VoucherInt(const DataSet &voucher, const char *name);

// One stored voucher as it counts towards an order's paid total.
struct VoucherMovement {
    int type = 0;
    int orderId = 0;
    int centreId = 0;
    int payMethod = PayMethod::Cash;
    bool deleted = false;
    Money debits;
    Money credits;
};

// The vouchers of the order with the columns VoucherMovementOf reads.
QString OrderVouchersSql(int orderId);
// The current row of a dataset opened on OrderVouchersSql.
VoucherMovement VoucherMovementOf(const DataSet &vouchers);

// What the centre has paid for the order in cash: its collect vouchers less its outlay
// vouchers, counting only those paid in cash, not deleted, of this order and this centre.
Money OrderCashPaid(const QList<VoucherMovement> &vouchers, int orderId, int centreId);

// The amount a new voucher starts with, never below 0: on the credit side what remains due on
// the order (total less cash paid), on the debit side what was paid beyond the total.
Money DefaultVoucherAmount(AmountSide side, Money orderTotal, Money cashPaid);

// The user's cash in whole units, a half to the even unit: a draw of it empties the cash.
Money WholeUnitsHalfEven(Money amount);
// The amount a voucher takes out of the user's cash: for a design that draws the shown balance,
// the cash exactly when the typed amount is the cash as shown; otherwise the typed amount.
Money DrawnAmount(const VoucherDesign &design, Money typed, Money cash);

// The check of the voucher's row before it is saved: 0 when it may be saved, else the message
// to refuse with (an amount not above 0 or above LargestAmount, a cheque without number,
// maturity date or bank, a card without type or number). An empty Pay_method becomes cash first.
int VoucherSaveRefusal(const VoucherDesign &design, DataSet &voucher);

// Which of the cheque and card controls a pay method shows, and the messages that caption the
// number and the bank or card type (0: the form's own caption).
struct PayMethodControls {
    bool number = false;
    bool maturityDate = false;
    bool bank = false;
    bool cardType = false;
    int numberCaption = 0;
    int bankCaption = 0;
};
// Nothing for a pay method that the design's type does not take: the controls stay as they are.
std::optional<PayMethodControls> PayMethodControlsFor(const VoucherDesign &design, int payMethod);

// A voucher marked deleted is shown, never changed.
bool VoucherIsReadOnly(const DataSet &voucher);

// "Voucher no. n does not exist." in the interface language.
QString VoucherMissingText(int voucherId);

// The template of the voucher's print for that pay method: one for each way the type is paid
// (PayMethodsOf), "<report>-<n>" with n counting them from 1 ("441-3" for a card), or the
// report's number alone for a type paid only one way ("443"); empty for a way the type is not
// paid.
QString VoucherTemplate(const VoucherDesign &design, int payMethod);
// The print's row: the voucher with its centre's names, its card's names and its user's name.
QString VoucherPrintSql(const VoucherDesign &design, int voucherId);

// The next number of a voucher of the type, a hint: the server numbers the voucher it stores.
int NextVoucherId(ScreenLookups &lookups, int type);
// The voucher of the type and number (0: none, for a new one).
QString VoucherSql(int type, int voucherId);
// The pay methods that a voucher of the type takes (PayMethodsOf), in number order.
QString PayMethodsSql(int type);
// The card types in number order.
QString CardTypesSql();
// The order's total cost, and its dues: the total less what the order records as paid.
Money OrderTotalCost(ScreenLookups &lookups, int orderId);
Money OrderDues(ScreenLookups &lookups, int orderId);
