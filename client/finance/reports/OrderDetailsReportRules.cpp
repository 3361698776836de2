/*
 * Builds the order details query from the orders list report's shared filter, joining each order
 * to its Work_Order rows and the tooth tables.
 */
#include "client/finance/reports/OrderDetailsReportRules.h"

#include "client/orders/chart/ToothRowSql.h"
#include "client/orders/lists/OrderListRules.h"
#include "foundation/utils/SqlText.h"

QString OrderDetailsReportSql(const OrdersListReportFilters &filters, bool arabic)
{
    QString filter = OrdersReportFilter(filters, arabic);
    // The material and the work type filter the joined tooth rows directly, so only matching teeth
    // are listed. The list report instead keeps whole orders that have any matching row.
    if (filters.material)
        AddCriteria(QStringLiteral("WO.Material_id=%1").arg(*filters.material), filter, true);
    if (filters.workType)
        AddCriteria(QStringLiteral("WO.Work_Type=%1").arg(*filters.workType), filter, true);
    return OrderSelectText(OrderListQuery::Registered, {ToothColumns()})
           + QStringLiteral(" Join Work_Order WO ON (WO.Order_id=O.Order_id) ") + ToothJoins() + QLatin1Char(' ')
           + filter + QStringLiteral(" ORDER BY O.Order_id, WO.Tooth_id ");
}
