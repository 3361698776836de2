#pragma once

#include "client/finance/reports/OrdersListReportRules.h"

#include <QString>

// The order details report's query, without widgets: one line per tooth row of the orders that
// the filters of the orders list report find (OrdersReportFilter), with the order's names,
// status and registration date and the tooth's material, work type, colours and relations. The
// material and the work type chosen keep only the teeth of that material and work type. Lines
// are in order number, then tooth, order. The filters must pass OrdersListReportRefusal.
QString OrderDetailsReportSql(const OrdersListReportFilters &filters, bool arabic);
