/*
 * First ceramic list: its form comes from its design, and its opener gives ShowOrderList a factory
 * for this class.
 */
#include "client/orders/lists/Ceramic1Orders_List.h"

TCeramic1OrdersList::TCeramic1OrdersList(QWidget *parent) : TOrderListForm(Ceramic1OrdersListDesign(), parent)
{
}

void OpenCeramic1OrdersList()
{
    ShowOrderList(Ceramic1OrdersListDesign(), [] { return new TCeramic1OrdersList; });
}
