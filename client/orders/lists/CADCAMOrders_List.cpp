/*
 * CAD/CAM orders list: its form comes from the CAD/CAM design, and its opener gives ShowOrderList
 * a factory for this class.
 */
#include "client/orders/lists/CADCAMOrders_List.h"

TCADCAMOrdersList::TCADCAMOrdersList(QWidget *parent) : TOrderListForm(CADCAMOrdersListDesign(), parent)
{
}

void OpenCADCAMOrdersList()
{
    ShowOrderList(CADCAMOrdersListDesign(), [] { return new TCADCAMOrdersList; });
}
