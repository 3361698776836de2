#pragma once

#include "client/orders/lists/OrderListRules.h"

#include <QString>

#include <optional>

// The filters of the orders list report and the query they make, without widgets.

// The report's messages.
inline constexpr int InvalidDateMessage = 1;       // a date box holds no date
inline constexpr int ReportOrderNumberMessage = 2; // the order number is no number

// The filters as typed and chosen. Dates are the texts of the date boxes; a choice left empty
// is none.
struct OrdersListReportFilters
{
    OrderListFilters order{}; // the numbers and names; its dates are not used
    QString fromDate{};
    QString toDate{};
    std::optional<int> status{};
    std::optional<int> material{};
    std::optional<int> workType{};
};

// 0, or the message that refuses the filters: a date that is no date, an order number that is
// no whole number.
int OrdersListReportRefusal(const OrdersListReportFilters &filters);

// The filter text of the order reports: "Where (1=1) " and one condition per filter that is not
// blank, but for the material and the work type, which each report applies to its own rows:
// the order and receive numbers, the names (the Arabic columns when arabic is set, else the
// English ones), the registration date (A.Trans_date) between the dates given (one date limits
// one side) and the status. The filters must pass OrdersListReportRefusal.
QString OrdersReportFilter(const OrdersListReportFilters &filters, bool arabic);

// The report's query: every order with its names, receive number, status, delivery date and
// registration date (Orderdate), limited by the filters that are not blank and ordered by order
// number. The registration date is kept between the dates given (one date limits one side);
// an order without a registration row falls out of every date condition. A material or work
// type lists the orders that have a Work_Order row of it (of both, when both are chosen). Names
// match the Arabic columns when arabic is set, else the English ones. The filters must pass
// OrdersListReportRefusal.
QString OrdersListReportSql(const OrdersListReportFilters &filters, bool arabic);
