/*
 * Approval orders list: its form comes from the approval design, and its opener gives
 * ShowOrderList a factory for this class.
 */
#include "client/orders/lists/ApprovalOrders_List.h"

TApprovalOrdersList::TApprovalOrdersList(QWidget *parent) : TOrderListForm(ApprovalOrdersListDesign(), parent)
{
}

void OpenApprovalOrdersList()
{
    ShowOrderList(ApprovalOrdersListDesign(), [] { return new TApprovalOrdersList; });
}
