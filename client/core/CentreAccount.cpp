/*
 * Builds the SQL text for a centre's account and turns its result into a statement.
 * CustomerMovementsSql unions the centre's billed orders, dated by their delivery steps, with its
 * collect and outlay vouchers. All amounts are scaled by Units to whole ten-thousandths, and
 * StatementMovementsOf reads those rows back into Money through fromUnits. BuildCustomerStatement
 * sorts the movements, folds those before the period into the opening balance and keeps a running
 * balance on each line. The fragments assume the orders are aliased O.
 */
#include "client/core/CentreAccount.h"

#include "client/core/ListSql.h"
#include "client/core/ScreenLookups.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <algorithm>
#include <tuple>

namespace {

// An amount column in ten-thousandths, so that it is summed exactly.
QString Units(const char *column)
{
    // Scaling and rounding before the cast keeps sums exact: 12.3456 becomes 123456, and a NULL
    // amount becomes 0.
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 10000) AS INTEGER)").arg(QLatin1String(column));
}

} // namespace

QString LatestStep(int transType, const char *alias)
{
    // The correlated subquery keeps only the order's highest TransID of that type, so the left
    // join adds at most one row per order. An order without that step gets NULLs under the alias.
    return QStringLiteral(" Left join Order_details %2 ON (%2.Order_id=O.Order_id And %2.TransType=%1 And %2.TransID="
                          "(Select Max(TransID) From Order_details Where Order_id=O.Order_id And TransType=%1))")
        .arg(transType)
        .arg(QLatin1String(alias));
}

QString DeliveryDateSql()
{
    // NULLIF turns a zero date into NULL so that COALESCE passes over it. With H's date 0 and B's
    // date set, B's is used; when all three are empty or zero, the result is 0.
    return QStringLiteral("COALESCE(NULLIF(H.Trans_date, 0), NULLIF(B.Trans_date, 0), NULLIF(O.Delivery_date, 0), 0)");
}

QString DeliveredCondition(int centre, StatementPeriod period, bool from)
{
    QString condition = QStringLiteral(" Where (O.Total_Cost > 0) And (O.Center_id=%1) And %2")
                            .arg(centre)
                            .arg(BilledOrderCondition(QStringLiteral("O.Order_StatusId")));
    // CustomerMovementsSql passes from as false, so earlier deliveries are still returned and can
    // feed the opening balance.
    if (from && period.from > 0)
        condition += QStringLiteral(" And (%1 >= %2)").arg(DeliveryDateSql()).arg(period.from);
    if (period.to > 0)
        condition += QStringLiteral(" And (%1 <= %2)").arg(DeliveryDateSql()).arg(period.to);
    return condition;
}

QString DeliverySteps()
{
    return LatestStep(TransType::DeliveryDriverCalled, "B") + LatestStep(TransType::Delivered, "H");
}

QString CustomerMovementsSql(int centre, StatementPeriod period)
{
    QString vouchers =
        QStringLiteral(" Where (V.Center_id=%1) And %2 And (COALESCE(V.Deleted, 0)=0)")
            .arg(centre)
            .arg(OrderPayingVoucherCondition(QStringLiteral("V.")));
    if (period.to > 0)
        vouchers += QStringLiteral(" And (COALESCE(V.Voucher_date, 0) <= %1)").arg(period.to);
    // The union's column names come from this first select, and the final Order By sorts the rows
    // of both parts together.
    return QStringLiteral("Select %1 As Line_kind, ").arg(int(MovementKind::Delivery)) + DeliveryDateSql()
           + QStringLiteral(" As Line_date, O.Order_id As Doc_no, O.Order_id, ") + Units("O.Total_Cost")
           + QStringLiteral(" As Debit_units, 0 As Credit_units From Orders O") + DeliverySteps()
           + DeliveredCondition(centre, period, false)
           + QStringLiteral(
                 " Union All Select Case When V.Voucher_type=%1 Then %2 Else %3 End, COALESCE(V.Voucher_date, 0),"
                 " V.Voucher_id, V.Order_id, ")
                 .arg(VoucherType::Collect)
                 .arg(int(MovementKind::Collect))
                 .arg(int(MovementKind::Outlay))
           + Units("V.Debits") + QStringLiteral(", ") + Units("V.Credits") + QStringLiteral(" From Vouchers V")
           + vouchers + QStringLiteral(" Order By Line_date, Line_kind, Doc_no");
}

QList<StatementMovement> StatementMovementsOf(DataSet &rows)
{
    QList<StatementMovement> movements;
    for (rows.first(); !rows.eof(); rows.next()) {
        StatementMovement movement;
        movement.kind = MovementKind(rows.fieldByName(QStringLiteral("Line_kind")).asInteger());
        movement.date = int(rows.fieldByName(QStringLiteral("Line_date")).asInteger());
        movement.number = int(rows.fieldByName(QStringLiteral("Doc_no")).asInteger());
        movement.orderId = int(rows.fieldByName(QStringLiteral("Order_id")).asInteger());
        // Units are read as large integers: an amount of 300000 is 3000000000 units, beyond a
        // 32-bit int.
        movement.debits = Money::fromUnits(rows.fieldByName(QStringLiteral("Debit_units")).asLargeInt());
        movement.credits = Money::fromUnits(rows.fieldByName(QStringLiteral("Credit_units")).asLargeInt());
        movements.append(movement);
    }
    return movements;
}

CustomerStatement BuildCustomerStatement(QList<StatementMovement> movements, StatementPeriod period)
{
    // The sort repeats the SQL order of date, kind and number for movements from any source.
    // stable_sort keeps equal keys in their incoming order.
    std::stable_sort(movements.begin(), movements.end(), [](const StatementMovement &a, const StatementMovement &b) {
        return std::tuple(a.date, int(a.kind), a.number) < std::tuple(b.date, int(b.kind), b.number);
    });
    CustomerStatement statement;
    for (const StatementMovement &movement : movements) {
        if (period.to > 0 && movement.date > period.to)
            continue;
        // With from set, an undated movement (date 0) goes into the opening balance. With from 0
        // nothing is earlier, so an undated movement becomes a line.
        if (movement.date < period.from) {
            statement.opening += movement.debits - movement.credits;
            continue;
        }
        statement.debits += movement.debits;
        statement.credits += movement.credits;
        // Running balance: from an opening of 100, a delivery debiting 50 gives 150, then a
        // collect crediting 30 gives 120.
        const Money before = statement.lines.isEmpty() ? statement.opening : statement.lines.last().balance;
        statement.lines.append({movement, before + movement.debits - movement.credits});
    }
    // The closing balance equals the last line's balance, or the opening balance when the period
    // has no lines.
    statement.closing = statement.opening + statement.debits - statement.credits;
    return statement;
}

QString CentreName(ScreenLookups &lookups, int centreId, bool arabic)
{
    return lookups
        .DLookup(QStringLiteral("Centers"), arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                 QStringLiteral("Center_id = %1").arg(centreId))
        .toString();
}
