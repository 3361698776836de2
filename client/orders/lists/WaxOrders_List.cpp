/*
 * Builds the first-wax-stage orders list from its design and shows it through ShowOrderList.
 */
#include "client/orders/lists/WaxOrders_List.h"

TWaxOrdersList::TWaxOrdersList(QWidget *parent) : TOrderListForm(WaxOrdersListDesign(), parent)
{
}

void OpenWaxOrdersList()
{
    ShowOrderList(WaxOrdersListDesign(), [] { return new TWaxOrdersList; });
}
