#include "server/remote/BooksService.h"

#include "foundation/common/CashRefusals.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/PostingTransaction.h"
#include "server/remote/RemoteError.h"
#include "server/remote/StatementValues.h"

namespace {

// The rows of CashDays (the cash of each day, kept by the vouchers' triggers) that hold a
// user's cash: the user's own, or for 0 and below the whole box's.
int CashBox(int user)
{
    return user > 0 ? user : 0;
}

// The cash of the box's days that pass the date test, its date bound to ?1.
Money CashOf(db::Connection &connection, const QString &dateTest, int date, int user)
{
    db::Statement sum(connection, QStringLiteral("SELECT COALESCE(SUM(Units), 0) FROM CashDays WHERE User_id = ?2 AND ") +
                                      dateTest);
    sum.bind({date, CashBox(user)});
    sum.next();
    return Money::fromUnits(sum.toInt64(0));
}

// A refused cash change: false, or the refusal as the call's error when the caller asked for one.
bool RefuseCash(bool raise, int code)
{
    if (!raise)
        return false;
    const QString text = CashRefusalInBothLanguages(code);
    WriteLogLine(EnglishLineOf(text));
    throw RemoteError(code, text);
}

} // namespace

Money BooksService::UserCashAmount(int vUser_ID, int ADate)
{
    return CashOf(*m_connection.connection(), QStringLiteral("Voucher_date <= ?1"), ADate, vUser_ID);
}

Money BooksService::PreviousCashAmount(int ADate, int vUser_ID)
{
    return CashOf(*m_connection.connection(), QStringLiteral("Voucher_date < ?1"), ADate, vUser_ID);
}

Money BooksService::DayCashAmountForOthers(int vUser_ID, int ADate)
{
    if (vUser_ID <= 0)
        return Money();
    db::Connection &connection = *m_connection.connection();
    return CashOf(connection, QStringLiteral("Voucher_date = ?1"), ADate, 0) -
           CashOf(connection, QStringLiteral("Voucher_date = ?1"), ADate, vUser_ID);
}

bool BooksService::ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate,
                                      Money OldValue, int voucherType, bool AllowRaiseError)
{
    if (!MovesCash(voucherType))
        return false;
    const int direction = BringsCashIn(voucherType) ? 1 : -1;
    if (NewVoucherDate == 0 && OldVoucherDate == 0)
        return true;

    // The change as at most two effects on the cash, the first at the earlier date. A later
    // day can only fall below zero when money leaves the cash from the first date on.
    const Money added = NewValue * direction;
    const Money taken = -(OldValue * direction);
    int firstDate = 0;
    int secondDate = 0;
    Money first, second;
    bool reached = true;
    bool later = true;
    if (OldVoucherDate == 0) {
        firstDate = NewVoucherDate;
        first = added;
        later = direction < 0;
    } else if (NewVoucherDate == 0) {
        firstDate = OldVoucherDate;
        first = taken;
        later = direction > 0;
    } else {
        if (NewVoucherDate == OldVoucherDate && NewValue == OldValue)
            return true;
        reached = false;
        if (OldVoucherDate < NewVoucherDate) {
            firstDate = OldVoucherDate;
            first = taken;
            secondDate = NewVoucherDate;
            second = added;
        } else {
            firstDate = NewVoucherDate;
            first = added;
            secondDate = OldVoucherDate;
            second = taken;
        }
    }

    Money balance = UserCashAmount(UserID, firstDate) + first;
    if (!reached && firstDate == secondDate) {
        balance += second;
        reached = true;
        later = first + second <= Money();
    }
    if (balance < Money())
        return RefuseCash(AllowRaiseError, CashBelowZeroCode);
    if (!later)
        return true;

    db::Statement days(*m_connection.connection(),
                       QStringLiteral("SELECT Voucher_date, Units FROM CashDays WHERE User_id = ?2 "
                                      "AND Voucher_date > ?1 ORDER BY Voucher_date"));
    days.bind({firstDate, CashBox(UserID)});
    while (days.next()) {
        if (!reached && days.toInt64(0) >= secondDate) {
            balance += second;
            reached = true;
            later = first + second < Money();
        }
        balance += Money::fromUnits(days.toInt64(1));
        if (balance < Money())
            return RefuseCash(AllowRaiseError, CashBelowZeroLaterCode);
        if (!later)
            return true;
    }
    // Money moved to a day after the last voucher counts there too.
    if (!reached && balance + second < Money())
        return RefuseCash(AllowRaiseError, CashBelowZeroLaterCode);
    return true;
}
