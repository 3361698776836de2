/*
 * Defines the express orders list window, whose orders open in the lab work order screen, and its
 * opener.
 */
#include "client/orders/ExpressOrders_List.h"

#include "client/orders/LabWork_Order.h"

TExpressOrdersList::TExpressOrdersList(QWidget *parent) : TOrderListForm(ExpressOrdersListDesign(), parent)
{
    setOrderOpener(OpenLabWorkOrder);
}

void OpenExpressOrdersList()
{
    ShowOrderList(ExpressOrdersListDesign(), [] { return new TExpressOrdersList; });
}
