/*
 * Defines the CAD/CAM orders list window, whose orders open in the lab work order screen, and its
 * opener.
 */
#include "client/orders/CADCAMOrders_List.h"

#include "client/orders/LabWork_Order.h"

TCADCAMOrdersList::TCADCAMOrdersList(QWidget *parent) : TOrderListForm(CADCAMOrdersListDesign(), parent)
{
    setOrderOpener(OpenLabWorkOrder);
}

void OpenCADCAMOrdersList()
{
    ShowOrderList(CADCAMOrdersListDesign(), [] { return new TCADCAMOrdersList; });
}
