#pragma once

#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Money.h"
#include "platform/dataset/NumberFormat.h"

#include <QString>

#include <functional>

class DataSet;

// What the cash book shows of one day and one user, without a window.

// The cash book's messages.
namespace CashBookMessage {
inline constexpr int DeleteQuestion = 2; // DeleteVoucherQuestion (VoucherRefusals.h)
inline constexpr int AllUsers = 3;
inline constexpr int ReservationVoucher = 4; // a voucher of a reservation is not deleted here
} // namespace CashBookMessage

// The cash vouchers of the day (yyyymmdd), of the user or, for a user of 0, of every user,
// deleted ones included, the latest first; with their type, centre and user names.
QString CashBookSql(int day, int user);
// The users the cash book can show: the accounts, not the groups; ids and names only.
QString CashBookUsersSql();
// The day that many calendar days away; a day that is no date stays as it is.
int StepDay(int day, int days);

// The cash before the day and the day's movements of the rows that are not deleted.
struct CashBookTotals
{
    Money previous;
    Money credits;
    Money debits;
    bool hasRows = false;

    Money net() const { return credits - debits; }
    Money current() const { return previous + net(); }
};
// Sums the rows of the day's list (Credits, Debits, Deleted) without moving its cursor.
CashBookTotals SumCashBook(const DataSet &day, Money previous);

// Cash amounts as the cash book, its totals and the cash vouchers show them: as every amount is
// shown (MoneyDisplayFormat), so that the rows add up to the totals as shown, except that the
// zero section, an empty quoted text, keeps 0 blank: 1234 as "1,234.00", 0.5 as "0.50".
inline const QString CashAmountFormat = MoneyDisplayFormat + QStringLiteral(";;''");
QString CashAmountText(Money amount);

// The totals as the cash book writes them (CashAmountText); a day without rows leaves its
// movements empty and shows the previous balance as current.
struct CashBookTexts
{
    QString previous, credits, debits, net, current;
    friend bool operator==(const CashBookTexts &, const CashBookTexts &) = default;
};
CashBookTexts CashBookTotalsText(const CashBookTotals &totals);

// The user's right on a screen key ("Edit", "Delete").
using RightCheck = std::function<bool(const QString &screenKey, const QString &action)>;
enum class VoucherDeletion {
    Ask,                 // ask the user, then delete
    RefuseAsReservation, // show message 4
    Refuse,              // stop without a message
};
// What the Delete button does with the voucher: a collect or outlay voucher of a reservation
// (negative order), or one the user may not delete, is refused with message 4; a deposit or
// draw the user may not delete is refused silently.
VoucherDeletion VoucherDeletionOf(int type, int orderId, const RightCheck &hasRight);
