/*
 * Second Empress list: its form comes from its design, and its opener gives ShowOrderList a
 * factory for this class.
 */
#include "client/orders/lists/Empress2Orders_List.h"

TEmpress2OrdersList::TEmpress2OrdersList(QWidget *parent) : TOrderListForm(Empress2OrdersListDesign(), parent)
{
}

void OpenEmpress2OrdersList()
{
    ShowOrderList(Empress2OrdersListDesign(), [] { return new TEmpress2OrdersList; });
}
