/*
 * Checks the orders list report's filters and turns them into SQL. It builds a shared filter of
 * order fields, registration date range and status, which the details report also uses. The list's
 * own query adds a work-row condition on top of that filter.
 */
#include "client/finance/reports/OrdersListReportRules.h"

#include "client/core/ListSql.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/SqlText.h"

int OrdersListReportRefusal(const OrdersListReportFilters &filters)
{
    // Both date texts must parse. An order number refused by the order list's rule gets the
    // report's own message.
    if (!SlashTextToIntDate(filters.fromDate) || !SlashTextToIntDate(filters.toDate))
        return InvalidDateMessage;
    return OrderListFilterRefusal(filters.order) != 0 ? ReportOrderNumberMessage : 0;
}

namespace {

// The orders with a Work_Order row of the material and work type chosen; empty for neither.
QString WorkCondition(std::optional<int> material, std::optional<int> workType)
{
    QString rows;
    if (material)
        rows += QStringLiteral(" And W.Material_id=%1").arg(*material);
    if (workType)
        rows += QStringLiteral(" And W.Work_Type=%1").arg(*workType);
    if (rows.isEmpty())
        return {};
    // An Exists subquery keeps one line per order, however many of its teeth match.
    return QStringLiteral("Exists (Select 1 From Work_Order W Where W.Order_id=O.Order_id") + rows + QLatin1Char(')');
}

} // namespace

QString OrdersReportFilter(const OrdersListReportFilters &filters, bool arabic)
{
    QString filter = QStringLiteral("Where (1=1) ");
    AddOrderFilters(filter, filters.order, arabic);
    // A date text that is blank or fails to parse is passed as 0.
    AddCriteria(IntDateRangeCondition(QStringLiteral("A.Trans_date"), SlashTextToIntDate(filters.fromDate).value_or(0),
                                      SlashTextToIntDate(filters.toDate).value_or(0)),
                filter, true);
    if (filters.status)
        AddCriteria(QStringLiteral("O.Order_statusid=%1").arg(*filters.status), filter, true);
    return filter;
}

QString OrdersListReportSql(const OrdersListReportFilters &filters, bool arabic)
{
    QString filter = OrdersReportFilter(filters, arabic);
    // The work condition is added only here and not in OrdersReportFilter, because the details
    // report filters its teeth directly.
    AddCriteria(WorkCondition(filters.material, filters.workType), filter, true);
    return OrderSelectText(OrderListQuery::Registered) + filter + QStringLiteral(" ORDER BY O.Order_id ");
}
