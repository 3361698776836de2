/*
 * Defines the metal orders list window, whose orders open in the lab work order screen, and its
 * opener.
 */
#include "client/orders/MetalOrders_List.h"

#include "client/orders/LabWork_Order.h"

TMetalOrdersList::TMetalOrdersList(QWidget *parent) : TOrderListForm(MetalOrdersListDesign(), parent)
{
    setOrderOpener(OpenLabWorkOrder);
}

void OpenMetalOrdersList()
{
    ShowOrderList(MetalOrdersListDesign(), [] { return new TMetalOrdersList; });
}
