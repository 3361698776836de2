/*
 * Defines the model orders list window, whose orders open in the lab work order screen, and its
 * opener.
 */
#include "client/orders/ModelOrders_List.h"

#include "client/orders/LabWork_Order.h"

TModelOrdersList::TModelOrdersList(QWidget *parent) : TOrderListForm(ModelOrdersListDesign(), parent)
{
    setOrderOpener(OpenLabWorkOrder);
}

void OpenModelOrdersList()
{
    ShowOrderList(ModelOrdersListDesign(), [] { return new TModelOrdersList; });
}
