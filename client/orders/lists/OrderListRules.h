#pragma once

#include "client/orders/lists/OrderListDesign.h"

#include <QString>

#include <optional>
#include <utility>

class ScreenLookups;

// The designs of the order lists, the SQL that a list and its filters send, the texts it
// calculates for every row and the checks before it opens an order.

// The lists of the laboratory's stages, then the held, approval, delivery and returned lists.
OrderListDesign ModelOrdersListDesign();
OrderListDesign CADCAMOrdersListDesign();
OrderListDesign WaxOrdersListDesign();
OrderListDesign MetalOrdersListDesign();
OrderListDesign ExpressOrdersListDesign();
OrderListDesign Ceramic1OrdersListDesign();
OrderListDesign Wax2OrdersListDesign();
OrderListDesign Empress2OrdersListDesign();
OrderListDesign Ceramic2OrdersListDesign();
OrderListDesign HoldedOrdersListDesign();
OrderListDesign ApprovalOrdersListDesign();
OrderListDesign DeliveryOrdersListDesign();
OrderListDesign ReturnOrdersListDesign();
// The order search: every status, narrowed by the filters and a chosen status.
OrderListDesign SearchOrdersListDesign();
// All of the above, in this order.
QList<OrderListDesign> OrderListDesigns();

// The filters as the user typed and picked them. A date is Gregorian yyyymmdd, 0 for none.
struct OrderListFilters
{
    QString orderId{};
    QString receiveId{};
    QString centerName{};
    QString doctorName{};
    QString patientName{};
    int date = 0; // the received date, or the registration date of a registered-orders list
    int deliveryDate = 0;
    std::optional<int> status{}; // the chosen status of a list with the status filter
};

// The messages of the lists.
inline constexpr int OrderNumberMessage = 1;   // the order number is no number
inline constexpr int NoOrderRightMessage = 2;  // the order is not the user's
inline constexpr int NoTaskRightMessage = 3;   // the rights refusal

// "column Like '%typed%'" with the typed name quoted and "*" matching any text, as every list's
// name filter matches.
QString NameCondition(const QString &column, const QString &typed);
// 0, or the message that refuses the filters: an order number that is no whole number.
int OrderListFilterRefusal(const OrderListFilters &filters);
// The select of the lists: every order with its centre, doctor and status names, its delivery
// date and, by the query, its latest received dates or its latest registration date
// ("Orderdate", joined as A); the extra columns after the order's own.
QString OrderSelectText(OrderListQuery query, const QStringList &extraColumns = {});
// Adds one condition per filter that is not blank: the order number, the receive number and the
// centre, doctor and patient name patterns (Arabic columns when arabic is set, else English;
// "*" matches any text). The dates are not looked at. The filters must pass
// OrderListFilterRefusal.
void AddOrderFilters(QString &filter, const OrderListFilters &filters, bool arabic);
// The list's query: the select, the filter start, one condition per filter that is not blank
// and the order by delivery date. Names match the Arabic columns when arabic is set, else the
// English ones; "*" in a name matches any text. The order search adds the status condition: the
// chosen status, else, while the order number and the patient name are both empty (not even a
// blank typed), the orders not yet delivered. The filters must pass OrderListFilterRefusal.
QString OrderListSql(const OrderListDesign &design, const OrderListFilters &filters, bool arabic, int currentUserId);

// The screen key of the screen in which the list opens an order of that status; empty: none.
QString OrderListOpens(const OrderListDesign &design, int status);

// The received date as the grid shows it: from the driver, else at the laboratory, else empty.
QString ReceivedDateText(int receivedDate, int receivedLabDate);
// The font colour that stays readable on a row's due-date colour: white on the dark ones (red,
// green, blue), the given font colour on the light ones.
WinColor::Value ReadableFontColor(WinColor::Value cellColor, WinColor::Value fontColor);
// The names of a status in both languages, Arabic first, as its Orders_Status row holds them;
// empty for a code that has none (0 included).
std::pair<QString, QString> StatusNames(ScreenLookups &lookups, int code);

// 0 when the user may open the order from the list, else the message that refuses it. Asks
// the server for the order's assignee only where the list opens orders for that user alone.
int OpenOrderRefusal(const OrderListDesign &design, int orderId, int currentUserId, ScreenLookups &lookups);

// Which of the returned-orders list's buttons the row of that status leaves enabled.
struct ReturnedOrderButtons
{
    bool openOrder = true;
    bool newOrder = true;
};
ReturnedOrderButtons ReturnedOrderButtonsFor(int status);
