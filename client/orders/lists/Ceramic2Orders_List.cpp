/*
 * Second ceramic list: its form comes from its design, and its opener gives ShowOrderList a
 * factory for this class.
 */
#include "client/orders/lists/Ceramic2Orders_List.h"

TCeramic2OrdersList::TCeramic2OrdersList(QWidget *parent) : TOrderListForm(Ceramic2OrdersListDesign(), parent)
{
}

void OpenCeramic2OrdersList()
{
    ShowOrderList(Ceramic2OrdersListDesign(), [] { return new TCeramic2OrdersList; });
}
