/*
 * Delivery orders list: its form comes from its design, and its opener gives ShowOrderList a
 * factory for this class.
 */
#include "client/orders/lists/DeliveryOrders_List.h"

TDeliveryOrdersList::TDeliveryOrdersList(QWidget *parent) : TOrderListForm(DeliveryOrdersListDesign(), parent)
{
}

void OpenDeliveryOrdersList()
{
    ShowOrderList(DeliveryOrdersListDesign(), [] { return new TDeliveryOrdersList; });
}
