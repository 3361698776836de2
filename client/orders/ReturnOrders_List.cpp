/*
 * Shows the return-order list; an order opened from it goes to the new-return-order screen,
 * through ShowOrderList.
 */
#include "client/orders/ReturnOrders_List.h"

#include "client/orders/ReturnNew_Order.h"

TReturnOrdersList::TReturnOrdersList(QWidget *parent) : TOrderListForm(ReturnOrdersListDesign(), parent)
{
    setOrderOpener(OpenReturnNewOrder);
}

void OpenReturnOrdersList()
{
    ShowOrderList(ReturnOrdersListDesign(), [] { return new TReturnOrdersList; });
}
