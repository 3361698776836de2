/*
 * Defines the held orders list window, whose orders open in the lab work order screen, and its
 * opener.
 */
#include "client/orders/HoldedOrders_List.h"

#include "client/orders/LabWork_Order.h"

THoldedOrdersList::THoldedOrdersList(QWidget *parent) : TOrderListForm(HoldedOrdersListDesign(), parent)
{
    setOrderOpener(OpenLabWorkOrder);
}

void OpenHoldedOrdersList()
{
    ShowOrderList(HoldedOrdersListDesign(), [] { return new THoldedOrdersList; });
}
