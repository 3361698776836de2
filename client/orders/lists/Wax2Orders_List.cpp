/*
 * Builds the second-wax-stage orders list from its design and shows it through ShowOrderList.
 */
#include "client/orders/lists/Wax2Orders_List.h"

TWax2OrdersList::TWax2OrdersList(QWidget *parent) : TOrderListForm(Wax2OrdersListDesign(), parent)
{
}

void OpenWax2OrdersList()
{
    ShowOrderList(Wax2OrdersListDesign(), [] { return new TWax2OrdersList; });
}
