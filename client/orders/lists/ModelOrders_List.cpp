/*
 * Model orders list: its form comes from its design, and its opener gives ShowOrderList a factory
 * for this class.
 */
#include "client/orders/lists/ModelOrders_List.h"

TModelOrdersList::TModelOrdersList(QWidget *parent) : TOrderListForm(ModelOrdersListDesign(), parent)
{
}

void OpenModelOrdersList()
{
    ShowOrderList(ModelOrdersListDesign(), [] { return new TModelOrdersList; });
}
