#include "server/remote/TMethodAdmin.h"

#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/PostingTransaction.h"
#include "server/remote/StatementValues.h"

#include <optional>

namespace {

// Vouchers paid in cash, not deleted, of a type that moves the cash box.
QString CashVoucherTest()
{
    return QStringLiteral("Pay_method = 0 AND Deleted = 0 AND Voucher_type IN (0, 1, 3, 4)");
}

// The user is bound to ?2; 0 or below stands for every user.
QString UserTest()
{
    return QStringLiteral("(?2 <= 0 OR User_id = ?2)");
}

// Credits minus debits in ten-thousandths. Each amount is rounded to four decimals before it is
// summed, so the sum is exact whatever binary doubles the columns hold.
QString CashUnits()
{
    return QStringLiteral("COALESCE(SUM(CAST(ROUND(COALESCE(Credits, 0) * 10000) AS INTEGER) - "
                          "CAST(ROUND(COALESCE(Debits, 0) * 10000) AS INTEGER)), 0)");
}

// The cash of the vouchers that pass the test, its date bound to ?1 and its user to ?2.
Money CashOf(db::Connection &connection, const QString &test, int date, int user)
{
    db::Statement sum(connection,
                      QStringLiteral("SELECT ") + CashUnits() + QStringLiteral(" FROM Vouchers WHERE ") +
                          CashVoucherTest() + QStringLiteral(" AND ") + test);
    sum.bind({date, user});
    sum.next();
    return Money::fromUnits(sum.toInt64(0));
}

QString CashBelowZeroText()
{
    return BiDiText(QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر"),
                    QStringLiteral("This procedure can not be completed. cash ledger will be less than zero"));
}

QString CashBelowZeroLaterText()
{
    return BiDiText(QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر فى أحد الأيام المقبلة"),
                    QStringLiteral("This procedure can not be completed. cash ledger will be less than zero on "
                                   "one of the future days"));
}

// A refused cash change: false, or the text as the call's error when the caller asked for one.
bool RefuseCash(bool raise, const QString &text)
{
    if (!raise)
        return false;
    WriteLogLine(text);
    throw AppError(text);
}

QString WithNumber(QString text, const QString &number)
{
    const qsizetype at = text.indexOf(u'@');
    return at < 0 ? text : text.replace(at, 1, number);
}

struct VoucherRow {
    int date = 0;
    int centre = 0;
    Money debits, credits;
    bool cash = false;
    bool deleted = false;
    int user = 0;
};

// The voucher of that key; none when there is no such row.
std::optional<VoucherRow> ReadVoucher(db::Connection &connection, int type, int id)
{
    db::Statement voucher(connection, QStringLiteral("SELECT Voucher_date, Center_id, Debits, Credits, Pay_method, "
                                                     "Deleted, User_id FROM Vouchers "
                                                     "WHERE Voucher_type = ?1 AND Voucher_id = ?2"));
    voucher.bind({type, id});
    if (!voucher.next())
        return std::nullopt;
    VoucherRow row;
    row.deleted = !voucher.isNull(5) && voucher.toInt64(5) != 0;
    if (row.deleted)
        return row;
    row.date = RequiredInt(voucher, 0);
    row.centre = voucher.isNull(1) ? 0 : RequiredInt(voucher, 1);
    row.debits = MoneyColumn(voucher, 2);
    row.credits = MoneyColumn(voucher, 3);
    row.cash = type != 2 && !voucher.isNull(4) && voucher.toInt64(4) == 0;
    if (row.cash)
        row.user = RequiredInt(voucher, 6);
    return row;
}

} // namespace

Money TMethodAdmin::UserCashAmount(int vUser_ID, int ADate)
{
    return CashOf(*Conn.connection(), QStringLiteral("Voucher_date <= ?1 AND ") + UserTest(), ADate, vUser_ID);
}

Money TMethodAdmin::PreviousCashAmount(int ADate, int vUser_ID)
{
    return CashOf(*Conn.connection(), QStringLiteral("Voucher_date < ?1 AND ") + UserTest(), ADate, vUser_ID);
}

Money TMethodAdmin::DayCashAmountForOthers(int vUser_ID, int ADate)
{
    if (vUser_ID <= 0)
        return Money();
    return CashOf(*Conn.connection(), QStringLiteral("Voucher_date = ?1 AND User_id <> ?2"), ADate, vUser_ID);
}

bool TMethodAdmin::ValidateCashLedger(int UserID, int NewVoucherDate, Money NewValue, int OldVoucherDate,
                                      Money OldValue, int VoucherType, bool AllowRaiseError)
{
    int direction = 0;
    switch (VoucherType) {
    case 0:
    case 3:
        direction = 1;
        break;
    case 1:
    case 4:
        direction = -1;
        break;
    default:
        return false;
    }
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
        return RefuseCash(AllowRaiseError, CashBelowZeroText());
    if (!later)
        return true;

    db::Statement days(*Conn.connection(),
                       QStringLiteral("SELECT Voucher_date, ") + CashUnits() + QStringLiteral(" FROM Vouchers WHERE ") +
                           CashVoucherTest() + QStringLiteral(" AND Voucher_date > ?1 AND ") + UserTest() +
                           QStringLiteral(" GROUP BY Voucher_date ORDER BY Voucher_date"));
    days.bind({firstDate, UserID});
    while (days.next()) {
        if (!reached && days.toInt64(0) >= secondDate) {
            balance += second;
            reached = true;
            later = first + second < Money();
        }
        balance += Money::fromUnits(days.toInt64(1));
        if (balance < Money())
            return RefuseCash(AllowRaiseError, CashBelowZeroLaterText());
        if (!later)
            return true;
    }
    // Money moved to a day after the last voucher counts there too.
    if (!reached && balance + second < Money())
        return RefuseCash(AllowRaiseError, CashBelowZeroLaterText());
    return true;
}

bool TMethodAdmin::DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm)
{
    if (Voucher_id <= 0 || Voucher_type < 0 || Voucher_type > 4)
        return false;
    const auto connection = Conn.connection();
    if (vConfirm) {
        // The client asks before it calls: the question is kept in the log and counts as yes.
        db::Statement type(*connection, QStringLiteral("SELECT ") +
                                            BiDiText(QStringLiteral("Name_a"), QStringLiteral("Name_e")) +
                                            QStringLiteral(" FROM LVType WHERE Item_Id = ?1"));
        type.bind(1, Voucher_type);
        const QString name = type.next() ? type.toText(0) : QString();
        WriteLogLine(WithNumber(BiDiText(QStringLiteral("سيتم إلغاء السند (@)."),
                                         QStringLiteral("Attempt to delete voucher (@).")),
                                name + u' ' + QString::number(Voucher_id)));
    }

    // The check, both reversals and the mark stand or fall together, so a retry after a
    // failure never reverses a ledger twice.
    PostingTransaction transaction(*connection);
    std::optional<VoucherRow> voucher;
    try {
        voucher = ReadVoucher(*connection, Voucher_type, Voucher_id);
    } catch (const db::DbError &failure) {
        WriteLogLine(QStringLiteral("DeleteVoucher: ") + failure.message());
        return false;
    }
    if (!voucher) {
        const QString text = WithNumber(BiDiText(QStringLiteral("السند رقم (@) غير موجود."),
                                                 QStringLiteral("Voucher number (@) not found.")),
                                        QString::number(Voucher_id));
        WriteLogLine(text);
        throw AppError(text);
    }
    if (voucher->deleted)
        return false;

    if (voucher->cash)
        ValidateCashLedger(voucher->user, 0, Money(), voucher->date,
                           Voucher_type == 0 || Voucher_type == 3 ? voucher->credits : voucher->debits, Voucher_type,
                           true);
    if (voucher->centre > 0 && !UpdateCustLedger(voucher->centre, voucher->date, -voucher->debits, -voucher->credits))
        return false;
    // The cash box took the voucher's credits as money in and its debits as money out.
    if (voucher->cash && !UpdateCashLedger(voucher->date, -voucher->credits, -voucher->debits))
        return false;
    connection->execute(QStringLiteral("UPDATE Vouchers SET Deleted = 1 WHERE Voucher_type = ?1 AND Voucher_id = ?2"),
                        {Voucher_type, Voucher_id});
    transaction.commit();
    return true;
}
