/*
 * Builds the returned-orders list window from its design and shows it through ShowOrderList.
 */
#include "client/orders/lists/ReturnOrders_List.h"

TReturnOrdersList::TReturnOrdersList(QWidget *parent) : TOrderListForm(ReturnOrdersListDesign(), parent)
{
}

void OpenReturnOrdersList()
{
    ShowOrderList(ReturnOrdersListDesign(), [] { return new TReturnOrdersList; });
}
