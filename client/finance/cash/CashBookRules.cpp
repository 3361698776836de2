/*
 * Holds the cash book's rules apart from its window: the day's query text, the users query, day
 * stepping, the totals summed over the loaded rows and their display texts, and what Delete does
 * with a voucher. The screen loads a day with CashBookSql, sums it with SumCashBook from a
 * previous balance, and writes its labels with CashBookTotalsText.
 */
#include "client/finance/cash/CashBookRules.h"

#include "foundation/utils/IntDates.h"
#include "foundation/utils/SqlText.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumberFormat.h"

#include <QDate>

QString CashBookSql(int day, int user)
{
    QString filter;
    // The vouchers that move cash: every type but the leveling.
    AddCriteria(QStringLiteral("Vouchers.Voucher_type<>%1 and Vouchers.Voucher_type<%2")
                    .arg(VoucherType::Leveling)
                    .arg(VoucherType::Draw + 1),
                filter, true);
    AddCriteria(QStringLiteral("Vouchers.Voucher_date=") + QString::number(day), filter, true);
    AddCriteria(QStringLiteral("Vouchers.Pay_method=%1").arg(PayMethod::Cash), filter, true);
    // A user of 0 or below leaves out the user filter, so the cash vouchers of every user show.
    if (user > 0)
        AddCriteria(QStringLiteral("Vouchers.User_id=") + QString::number(user), filter, true);
    return QStringLiteral("SELECT Vouchers.*, LVType.Name_a AS VoucherTypeNameA, LVType.Name_e AS VoucherTypeNameE, "
                          "Centers.name_a, Centers.name_e, secUsers.User_name FROM ( ( Vouchers LEFT JOIN LVType ON "
                          "Vouchers.Voucher_type = LVType.Item_id ) LEFT JOIN Centers ON Vouchers.Center_id = "
                          "Centers.Center_id  ) LEFT JOIN secUsers ON Vouchers.User_id = secUsers.User_id   Where ")
           + filter + QStringLiteral(" ORDER BY Vouchers.Voucher_date DESC, Vouchers.Voucher_id DESC");
}

QString CashBookUsersSql()
{
    return QStringLiteral("Select User_id, User_name From secUsers Where (user_id > 0)and (Parent_ID>0)");
}

int StepDay(int day, int days)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    SplitIntDate(day, year, month, dayOfMonth);
    const QDate date(year, month, dayOfMonth);
    // A value that does not split into a real date, such as 0, comes back unchanged, so stepping
    // from it does nothing.
    if (!date.isValid())
        return day;
    const QDate stepped = date.addDays(days);
    // addDays carries over month and year ends, so one day past a month's last day gives the next
    // month's first.
    return MakeIntDate(stepped.year(), stepped.month(), stepped.day());
}

CashBookTotals SumCashBook(const DataSet &day, Money previous)
{
    CashBookTotals totals;
    totals.previous = previous;
    // hasRows counts deleted rows too, so a day holding only deleted vouchers still takes the
    // filled branch of CashBookTotalsText, with zero sums.
    totals.hasRows = !day.isEmpty();
    const Field &credits = day.fieldByName(QStringLiteral("Credits"));
    const Field &debits = day.fieldByName(QStringLiteral("Debits"));
    const Field &deleted = day.fieldByName(QStringLiteral("Deleted"));
    for (int row = 0; row < day.recordCount(); ++row) {
        const DataSet::RowScope scope(day, row);
        if (deleted.asBoolean())
            continue;
        totals.credits += credits.asMoney();
        totals.debits += debits.asMoney();
    }
    return totals;
}

QString CashAmountText(Money amount)
{
    return FormatFloat(CashAmountFormat, amount);
}

CashBookTexts CashBookTotalsText(const CashBookTotals &totals)
{
    const auto text = [](Money amount) { return CashAmountText(amount); };
    CashBookTexts texts;
    texts.previous = text(totals.previous);
    if (!totals.hasRows) {
        // Without rows the credit, debit and net texts stay empty, and the current cash repeats
        // the previous balance.
        texts.current = texts.previous;
        return texts;
    }
    texts.credits = text(totals.credits);
    texts.debits = text(totals.debits);
    texts.net = text(totals.net());
    texts.current = text(totals.current());
    return texts;
}

VoucherDeletion VoucherDeletionOf(int type, int orderId, const RightCheck &hasRight)
{
    const QString key = VoucherScreenKey(type);
    // A type that has no voucher screen key cannot be deleted here.
    if (key.isEmpty())
        return VoucherDeletion::Refuse;
    // For a collect or outlay voucher, a negative order (a reservation) is refused even when the
    // user holds the Delete right.
    if (PaysForOrder(type) && (orderId < 0 || !hasRight(key, QStringLiteral("Delete"))))
        return VoucherDeletion::RefuseAsReservation;
    if (!PaysForOrder(type) && !hasRight(key, QStringLiteral("Delete")))
        return VoucherDeletion::Refuse;
    return VoucherDeletion::Ask;
}
