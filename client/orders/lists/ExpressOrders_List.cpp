/*
 * Express orders list: its form comes from its design, and its opener gives ShowOrderList a
 * factory for this class.
 */
#include "client/orders/lists/ExpressOrders_List.h"

TExpressOrdersList::TExpressOrdersList(QWidget *parent) : TOrderListForm(ExpressOrdersListDesign(), parent)
{
}

void OpenExpressOrdersList()
{
    ShowOrderList(ExpressOrdersListDesign(), [] { return new TExpressOrdersList; });
}
