/*
 * Checks the dues filters, builds the dues query, and reads a listed row's dues and the voucher
 * that settles them. The order number check reuses the order list's rule by copying only the order
 * number into its filters. The query selects billed orders whose Credits differ from Total_Cost,
 * with a Paid_units subquery. OrderDues subtracts Paid_units from the cost, and DuesVoucherFor
 * turns the sign of the result into a voucher kind.
 */
#include "client/finance/dues/DuesRules.h"

#include "client/core/ListSql.h"
#include "client/orders/lists/OrderListRules.h"
#include "foundation/utils/SqlText.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

int DuesFilterRefusal(const DuesFilters &filters)
{
    // Only the order number is checked, and any refusal from the order list's rule maps to this
    // list's single message.
    OrderListFilters typed;
    typed.orderId = filters.orderId;
    return OrderListFilterRefusal(typed) == 0 ? 0 : DuesMessage::OrderNumber;
}

QString DeliveredOrdersDuesSql(const DuesFilters &filters, bool arabic)
{
    QString filter = QStringLiteral("Where %1 And (O.Total_Cost<>O.Credits) ")
                         .arg(BilledOrderCondition(QStringLiteral("Order_StatusID")));
    // A blank box, or one holding only spaces, adds no condition. The name is matched against the
    // Arabic or the English column.
    if (!filters.centerName.trimmed().isEmpty())
        AddCriteria(NameCondition(arabic ? QStringLiteral("C.Name_a") : QStringLiteral("C.Name_e"), filters.centerName),
                    filter, true);
    // The text is converted with toLongLong, so the query gets digits and never the typed text. A
    // text that fails to parse would become 0.
    if (!filters.orderId.trimmed().isEmpty())
        AddCriteria(QStringLiteral("O.Order_id =") + QString::number(filters.orderId.trimmed().toLongLong()), filter,
                    true);
    // Each amount is rounded to four decimals before the sum, so the sum is exact.
    const QString paid =
        QStringLiteral(
            "(Select COALESCE(SUM(CAST(ROUND(COALESCE(V.Credits, 0) * 10000) AS INTEGER) - "
            "CAST(ROUND(COALESCE(V.Debits, 0) * 10000) AS INTEGER)), 0) From Vouchers V "
            "Where (V.Pay_method=%1) And (V.Center_id=O.Center_id) And (V.Order_id=O.Order_id) And (V.Deleted=0) "
            "and %2) As Paid_units")
            .arg(PayMethod::Cash)
            .arg(OrderPayingVoucherCondition(QStringLiteral("V.")));
    return QStringLiteral("Select O.Order_id, C.Center_id, C.Name_a,C.Name_e, O.Total_Cost, O.Credits, ") + paid
           + QStringLiteral("  from Orders as O left join Centers As C ON (O.center_id=C.Center_id) ") + filter;
}

Money OrderDues(const DataSet &list)
{
    // Paid_units is read back through Money::fromUnits in the same ten-thousandths. For example, a
    // cost of 150 and Paid_units of 1000000 (100.0000) leave 50.
    return list.fieldByName(QStringLiteral("Total_Cost")).asMoney()
           - Money::fromUnits(list.fieldByName(QStringLiteral("Paid_units")).asLargeInt());
}

DuesVoucher DuesVoucherFor(Money dues)
{
    // Only the sign decides: an amount still owed gives a collect voucher, and an overpayment
    // gives an outlay voucher.
    if (dues > Money())
        return DuesVoucher::Collect;
    if (dues < Money())
        return DuesVoucher::Outlay;
    return DuesVoucher::None;
}
