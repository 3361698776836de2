/*
 * Shows the Wax2 order list, whose orders open in the lab work-order screen.
 */
#include "client/orders/Wax2Orders_List.h"

#include "client/orders/LabWork_Order.h"

TWax2OrdersList::TWax2OrdersList(QWidget *parent) : TOrderListForm(Wax2OrdersListDesign(), parent)
{
    setOrderOpener(OpenLabWorkOrder);
}

void OpenWax2OrdersList()
{
    ShowOrderList(Wax2OrdersListDesign(), [] { return new TWax2OrdersList; });
}
