/*
 * Defines the approval orders list window, whose orders open in the approval work order screen,
 * and its opener.
 */
#include "client/orders/ApprovalOrders_List.h"

#include "client/orders/ApprovalWork_Order.h"

TApprovalOrdersList::TApprovalOrdersList(QWidget *parent) : TOrderListForm(ApprovalOrdersListDesign(), parent)
{
    setOrderOpener(OpenApprovalWorkOrder);
}

void OpenApprovalOrdersList()
{
    ShowOrderList(ApprovalOrdersListDesign(), [] { return new TApprovalOrdersList; });
}
