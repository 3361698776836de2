/*
 * Saves and deletes the books' vouchers for BooksService, and keeps the centre's ledger, the cash
 * ledger and each order's paid total in step with them. A stored row is read into a VoucherRow,
 * and Post adds its movement with sign 1 or takes it back with sign -1. An edit takes back the
 * stored posting and adds the entered one; a delete only takes it back and marks the row. A
 * voucher that moves cash first passes ValidateCashLedger with its new and old date and amount.
 * Each call's work runs in one transaction, committed last, after RewriteOrderCredits has copied
 * the order's paid total into Orders.Credits.
 */
#include "server/remote/BooksService.h"

#include "foundation/common/MoneyBounds.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/utils/DateChecks.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/dataset/NumberFormat.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/NextNumber.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/LedgerPostings.h"
#include "server/remote/OrderRefusals.h"
#include "server/remote/PostingTransaction.h"
#include "server/remote/StatementValues.h"

#include <optional>

namespace {

// One stored or entered voucher as the ledgers see it. Centre, order and user are 0 where there is
// none, and cash is true only for a type that moves cash paid in cash.
struct VoucherRow {
    int date = 0;
    int centre = 0;
    int order = 0;
    Money debits, credits;
    bool cash = false;
    bool deleted = false;
    int user = 0;

    // The amount by which the voucher moves its user's cash, before its direction.
    Money cashAmount(int type) const { return BringsCashIn(type) ? credits : debits; }
};

// The voucher of that key; none when there is no such row.
std::optional<VoucherRow> ReadVoucher(db::Connection &connection, int type, int id)
{
    // The indexes read below follow this column order: 4 is Pay_method, 5 Deleted, 6 User_id and 7
    // Order_id.
    db::Statement voucher(connection, QStringLiteral("SELECT Voucher_date, Center_id, Debits, Credits, Pay_method, "
                                                     "Deleted, User_id, Order_id FROM Vouchers "
                                                     "WHERE Voucher_type = ?1 AND Voucher_id = ?2"));
    voucher.bind({type, id});
    if (!voucher.next())
        return std::nullopt;
    VoucherRow row;
    // A NULL Deleted counts as not deleted. A deleted row is answered with only that flag set, and
    // both DeleteVoucher and SaveVoucher stop on it before reading any other field.
    row.deleted = !voucher.isNull(5) && voucher.toInt64(5) != 0;
    if (row.deleted)
        return row;
    row.date = RequiredInt(voucher, 0);
    // A voucher without a centre reads as centre 0, which Post skips for the centre's ledger.
    row.centre = voucher.isNull(1) ? 0 : RequiredInt(voucher, 1);
    row.debits = MoneyColumn(voucher, 2);
    row.credits = MoneyColumn(voucher, 3);
    // Only a type that moves cash and was paid in cash posts to the cash ledger; a NULL pay method
    // is not cash.
    row.cash = MovesCash(type) && !voucher.isNull(4) && voucher.toInt64(4) == PayMethod::Cash;
    // A cash voucher's user is read with RequiredInt, since ValidateCashLedger checks that user's
    // cash. For any other voucher a NULL user reads as 0.
    row.user = row.cash ? RequiredInt(voucher, 6) : (voucher.isNull(6) ? 0 : RequiredInt(voucher, 6));
    row.order = voucher.isNull(7) ? 0 : RequiredInt(voucher, 7);
    return row;
}

QString VoucherNotFoundText(int id)
{
    return InBothLanguages(QStringLiteral("Voucher number (%1) not found."),
                           QStringLiteral("السند رقم (%1) غير موجود."))
        .arg(id);
}

} // namespace

// Sets the order's Credits to the paid total that OrderCashPaid holds for it. An order key of 0 or
// less, as on a voucher without an order, changes nothing.
void RewriteOrderCredits(db::Connection &connection, int order)
{
    if (order <= 0)
        return;
    // COALESCE makes an order with no OrderCashPaid row answer 0 units instead of NULL.
    const qint64 units =
        connection
            .scalar(QStringLiteral("SELECT COALESCE((SELECT Units FROM OrderCashPaid WHERE Order_id = ?1), 0)"),
                    {order})
            .toLongLong();
    const Money paid = Money::fromUnits(units);
    // A total that the books cannot keep throws before Orders is touched, and the caller's commit
    // is then never reached.
    if (!IsKeptTotal(paid))
        throw AppError(
            InBothLanguages(QStringLiteral("The paid amount of order %1 would be %2, more than %3, the largest "
                                           "total that the books keep; nothing was stored."),
                            QStringLiteral("كان المبلغ المسدد للطلب %1 سيصبح %2، وهو أكثر من %3، أكبر "
                                           "إجمالي تحفظه الحسابات؛ لم يُحفظ شيء."))
                .arg(order)
                .arg(MoneyDisplayText(paid), MoneyDisplayText(LargestTotal)));
    // Credits is written as a double, and only after the exact total has passed the check above.
    connection.execute(QStringLiteral("UPDATE Orders SET Credits = ?1 WHERE Order_id = ?2"), {paid.toDouble(), order});
}

namespace {

// The screens' text; an amount above the largest one also names it.
QString IncorrectAmountText(Money amount)
{
    // An amount above LargestAmount gets the refusal that names the limit. Any other amount
    // refused by IsEnteredAmount gets the plain one.
    return (amount > LargestAmount ? AmountOverLimitRefusal() : IncorrectAmountRefusal()).inBothLanguages();
}

// What a client may not save, whatever its screen checked.
void CheckVoucherEntry(const VoucherEntry &voucher)
{
    const int type = voucher.Voucher_type;
    if (!MovesCash(type))
        throw AppError(InBothLanguages(QStringLiteral("Vouchers of type %1 are not saved by this method."),
                                       QStringLiteral("لا تحفظ هذه الطريقة سندات من النوع %1."))
                           .arg(type));
    // 0 asks for a new voucher and a positive number names a stored one, so only negatives are
    // refused here.
    if (voucher.Voucher_id < 0)
        throw AppError(InBothLanguages(QStringLiteral("The voucher number %1 is not valid."),
                                       QStringLiteral("رقم السند %1 غير صحيح."))
                           .arg(voucher.Voucher_id));
    // A voucher that brings cash in carries its amount in Credits, the others in Debits, and the
    // other column must be exactly zero. For example, 100 brought in arrives as Credits 100,
    // Debits 0.
    if ((BringsCashIn(type) ? voucher.Debits : voucher.Credits) != Money())
        throw AppError(BringsCashIn(type)
                           ? InBothLanguages(QStringLiteral("This voucher carries its amount in Credits only."),
                                             QStringLiteral("يحمل هذا السند مبلغه في الدائن (Credits) وحده."))
                           : InBothLanguages(QStringLiteral("This voucher carries its amount in Debits only."),
                                             QStringLiteral("يحمل هذا السند مبلغه في المدين (Debits) وحده.")));
    const Money amount = BringsCashIn(type) ? voucher.Credits : voucher.Debits;
    if (!IsEnteredAmount(amount))
        throw AppError(IncorrectAmountText(amount));
    if (!TakesPayMethod(type, voucher.Pay_method))
        throw AppError(InBothLanguages(QStringLiteral("The pay method %1 is not valid for this voucher."),
                                       QStringLiteral("طريقة السداد %1 لا تصلح لهذا السند."))
                           .arg(voucher.Pay_method));
    // The voucher's date picker gives a day of the Hijri setting's calendar.
    RequireDate(VoucherDateName(), voucher.Voucher_date, DateNeed::Required, DateCalendars::GregorianOrHijri);
    RequireDate({QStringLiteral("the cheque's date"), QStringLiteral("تاريخ الشيك")}, voucher.Check_date,
                DateNeed::Optional, DateCalendars::GregorianOrHijri);
    // A voucher that pays for an order needs both keys positive; CheckVoucherOrder then checks
    // that they match the stored order.
    if (PaysForOrder(type) && (voucher.Order_id <= 0 || voucher.Center_id <= 0))
        throw AppError(OrderNumberMissingRefusal().inBothLanguages());
    if (!PaysForOrder(type) && (voucher.Order_id != 0 || voucher.Center_id != 0))
        throw AppError(InBothLanguages(QStringLiteral("A deposit or a draw belongs to no order and no centre."),
                                       QStringLiteral("لا ينتمي الإيداع ولا السحب إلى طلب ولا إلى عميل.")));
}

// A collect or outlay voucher pays for an order that exists, and books on the order's centre.
void CheckVoucherOrder(db::Connection &connection, const VoucherEntry &voucher)
{
    // Deposits and draws have no order to check, because CheckVoucherEntry has already required
    // their keys to be 0.
    if (!PaysForOrder(voucher.Voucher_type))
        return;
    db::Statement order(connection, QStringLiteral("SELECT Center_id FROM Orders WHERE Order_id = ?1"));
    order.bind(1, voucher.Order_id);
    if (!order.next())
        RefuseMissingOrder(voucher.Order_id);
    // An order with a NULL centre reads as 0. That never matches, because an order voucher has
    // already been required to have a positive centre.
    const int centre = order.isNull(0) ? 0 : RequiredInt(order, 0);
    if (centre != voucher.Center_id)
        throw AppError(InBothLanguages(QStringLiteral("The voucher's centre %1 is not the centre %2 of the order %3."),
                                       QStringLiteral("عميل السند %1 ليس العميل %2 صاحب الطلب %3."))
                           .arg(voucher.Center_id)
                           .arg(centre)
                           .arg(voucher.Order_id));
}

// Adds the voucher's movement, or takes it back (sign -1), in the centre's and the cash ledgers.
void Post(db::Connection &connection, const VoucherRow &row, int sign)
{
    // A failure of either posting is logged and rethrown as one AppError in both languages. The
    // caller's transaction is then not committed.
    try {
        if (row.centre > 0)
            PostCustLedger(connection, row.centre, row.date, row.debits * sign, row.credits * sign);
        // The cash ledger is given the credits before the debits, the reverse of the centre's
        // ledger. With sign -1, a voucher of Credits 100 posts -100 to each ledger.
        if (row.cash)
            PostCashLedger(connection, row.date, row.credits * sign, row.debits * sign);
    } catch (const std::exception &failure) {
        const QString reason = QString::fromUtf8(failure.what());
        WriteLogLine(QStringLiteral("Posting a voucher: ") + EnglishLineOf(reason));
        throw AppError(
            InBothLanguages(QStringLiteral("The voucher could not be posted to the ledgers: ") + EnglishLineOf(reason),
                            QStringLiteral("تعذر ترحيل السند إلى الحسابات: ") + ArabicLineOf(reason)));
    }
}

} // namespace

bool BooksService::DeleteVoucher(int Voucher_type, int Voucher_id, bool vConfirm)
{
    // An invalid key or type answers false before any database work, with nothing kept or logged.
    if (Voucher_id <= 0 || !IsVoucherType(Voucher_type))
        return false;
    const auto connection = m_connection.connection();
    if (vConfirm) {
        // The client asks before it calls: the question is kept in the log and counts as yes.
        db::Statement type(*connection, QStringLiteral("SELECT ")
                                            + BiDiText(QStringLiteral("Name_e"), QStringLiteral("Name_a"))
                                            + QStringLiteral(" FROM LVType WHERE Item_Id = ?1"));
        type.bind(1, Voucher_type);
        const QString name = type.next() ? type.toText(0) : QString();
        // The question is only written to the log; nothing here waits for an answer.
        WriteLogLine(DeleteVoucherQuestionText(DeleteVoucherQuestion().shown(), name, Voucher_id));
    }

    // The check, both reversals, the mark and the order's paid total stand or fall together, so
    // a retry after a failure never reverses a ledger twice.
    PostingTransaction transaction(*connection);
    // The row is read after the transaction begins, so this check and the mark below belong to the
    // same transaction.
    const std::optional<VoucherRow> voucher = ReadVoucher(*connection, Voucher_type, Voucher_id);
    if (!voucher) {
        const QString text = VoucherNotFoundText(Voucher_id);
        WriteLogLine(EnglishLineOf(text));
        throw AppError(text);
    }
    // A voucher that is already deleted answers false without touching the ledgers, so a repeated
    // delete never takes a posting back twice.
    if (voucher->deleted)
        return false;

    // Removing a cash voucher is checked as an edit to nothing: new date 0 and a zero amount, with
    // the old date and amount taken from the row.
    if (voucher->cash)
        ValidateCashLedger(voucher->user, 0, Money(), voucher->date, voucher->cashAmount(Voucher_type), Voucher_type,
                           true);
    // Takes back exactly what the stored row posted, using the stored date and amounts rather than
    // anything from the client.
    Post(*connection, *voucher, -1);
    connection->execute(QStringLiteral("UPDATE Vouchers SET Deleted = 1 WHERE Voucher_type = ?1 AND Voucher_id = ?2"),
                        {Voucher_type, Voucher_id});
    // Runs after the mark, so the order's total is read from OrderCashPaid with this voucher
    // already marked deleted.
    if (PaysForOrder(Voucher_type))
        RewriteOrderCredits(*connection, voucher->order);
    transaction.commit();
    return true;
}

int BooksService::SaveVoucher(const VoucherEntry &Voucher, int PUserID)
{
    // The entry's own rules are checked before a connection or transaction is taken.
    CheckVoucherEntry(Voucher);
    const int type = Voucher.Voucher_type;
    const auto connection = m_connection.connection();
    db::Transaction transaction(*connection);

    std::optional<VoucherRow> stored;
    // A positive number edits the stored voucher of that type. A missing or deleted one is refused
    // rather than saved anew.
    if (Voucher.Voucher_id > 0) {
        stored = ReadVoucher(*connection, type, Voucher.Voucher_id);
        if (!stored)
            throw AppError(VoucherNotFoundText(Voucher.Voucher_id));
        if (stored->deleted)
            throw AppError(DeletedVoucherRefusal().inBothLanguages());
    }
    CheckVoucherOrder(*connection, Voucher);
    VoucherRow entered;
    entered.date = Voucher.Voucher_date;
    entered.centre = Voucher.Center_id;
    entered.order = Voucher.Order_id;
    entered.debits = Voucher.Debits;
    entered.credits = Voucher.Credits;
    // CheckVoucherEntry has already required a type that moves cash, so the pay method alone
    // decides whether the cash ledger moves.
    entered.cash = Voucher.Pay_method == PayMethod::Cash;
    // An edit keeps the voucher's first user, so its cash stays with that user; only a new voucher
    // takes the caller's.
    entered.user = stored ? stored->user : PUserID;

    const bool storedCash = stored && stored->cash;
    // The cash check runs when either the old or the new form is cash, so a switch between cash
    // and cheque also moves the user's cash. For example, editing a cash voucher from 100 to 150
    // checks new 150 on the new date against old 100 on the old date.
    if (entered.cash || storedCash) {
        if (entered.user <= 0)
            throw AppError(
                InBothLanguages(QStringLiteral("The voucher %1 has no user."), QStringLiteral("لا مستخدم للسند %1."))
                    .arg(Voucher.Voucher_id));
        ValidateCashLedger(entered.user, entered.cash ? entered.date : 0,
                           entered.cash ? entered.cashAmount(type) : Money(), storedCash ? stored->date : 0,
                           storedCash ? stored->cashAmount(type) : Money(), type, true);
    }
    // The stored posting is taken back before the entered one is added, so each ledger moves by
    // the difference: Credits 100 edited to 150 nets +50.
    if (stored)
        Post(*connection, *stored, -1);

    // These twelve values are bound to ?1 through ?12 in both statements below, with the money
    // columns as doubles.
    const QVariantList values{Voucher.Voucher_date, Voucher.Voucher_time,      Voucher.Center_id,
                              Voucher.Order_id,     Voucher.Debits.toDouble(), Voucher.Credits.toDouble(),
                              Voucher.Pay_method,   Voucher.Check_id,          Voucher.Check_date,
                              Voucher.Check_bank,   Voucher.Card_type,         Voucher.Remarks};
    int id = Voucher.Voucher_id;
    if (stored) {
        QVariantList keyed = values;
        keyed << type << id;
        connection->execute(QStringLiteral("UPDATE Vouchers SET Voucher_date = ?1, Voucher_time = ?2, "
                                           "Center_id = ?3, Order_id = ?4, Debits = ?5, Credits = ?6, "
                                           "Pay_method = ?7, Check_id = ?8, Check_date = ?9, Check_bank = ?10, "
                                           "Card_type = ?11, Remarks = ?12 "
                                           "WHERE Voucher_type = ?13 AND Voucher_id = ?14"),
                            keyed);
    } else {
        // A new voucher's number comes from NextNumber over the rows of its own type, so each type
        // numbers its vouchers separately.
        id = int(NextNumber(*connection, QStringLiteral("Vouchers"), QStringLiteral("Voucher_id"),
                            QStringLiteral("Voucher_type = ?1"), {type}));
        QVariantList keyed = values;
        // Only an insert binds the user and Deleted 0; an update leaves both columns as they were
        // stored.
        keyed << type << id << entered.user;
        connection->execute(QStringLiteral("INSERT INTO Vouchers (Voucher_date, Voucher_time, Center_id, "
                                           "Order_id, Debits, Credits, Pay_method, Check_id, Check_date, "
                                           "Check_bank, Card_type, Remarks, Voucher_type, Voucher_id, User_id, "
                                           "Deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                                           "?12, ?13, ?14, ?15, 0)"),
                            keyed);
    }
    // The entered voucher is posted only after its row has been written under its final number.
    Post(*connection, entered, 1);

    if (PaysForOrder(type)) {
        RewriteOrderCredits(*connection, entered.order);
        // A voucher moved to another order also rewrites the old order's total, or that order
        // would keep counting it.
        if (stored && stored->order != entered.order)
            RewriteOrderCredits(*connection, stored->order);
    }
    transaction.commit();
    return id;
}
