/*
 * Defines the delivery orders list window, whose orders open in the delivery order screen, and its
 * opener.
 */
#include "client/orders/DeliveryOrders_List.h"

#include "client/orders/Delivery_Order.h"

TDeliveryOrdersList::TDeliveryOrdersList(QWidget *parent) : TOrderListForm(DeliveryOrdersListDesign(), parent)
{
    setOrderOpener(OpenDeliveryOrder);
}

void OpenDeliveryOrdersList()
{
    ShowOrderList(DeliveryOrdersListDesign(), [] { return new TDeliveryOrdersList; });
}
