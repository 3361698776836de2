/*
 * Metal orders list: its form comes from its design, and its opener gives ShowOrderList a factory
 * for this class.
 */
#include "client/orders/lists/MetalOrders_List.h"

TMetalOrdersList::TMetalOrdersList(QWidget *parent) : TOrderListForm(MetalOrdersListDesign(), parent)
{
}

void OpenMetalOrdersList()
{
    ShowOrderList(MetalOrdersListDesign(), [] { return new TMetalOrdersList; });
}
