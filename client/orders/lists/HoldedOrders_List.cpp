/*
 * Held orders list: its form comes from its design, and its opener gives ShowOrderList a factory
 * for this class.
 */
#include "client/orders/lists/HoldedOrders_List.h"

THoldedOrdersList::THoldedOrdersList(QWidget *parent) : TOrderListForm(HoldedOrdersListDesign(), parent)
{
}

void OpenHoldedOrdersList()
{
    ShowOrderList(HoldedOrdersListDesign(), [] { return new THoldedOrdersList; });
}
