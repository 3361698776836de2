/*
 * Shows the wax order list, whose orders open in the lab work-order screen.
 */
#include "client/orders/WaxOrders_List.h"

#include "client/orders/LabWork_Order.h"

TWaxOrdersList::TWaxOrdersList(QWidget *parent) : TOrderListForm(WaxOrdersListDesign(), parent)
{
    setOrderOpener(OpenLabWorkOrder);
}

void OpenWaxOrdersList()
{
    ShowOrderList(WaxOrdersListDesign(), [] { return new TWaxOrdersList; });
}
