#pragma once

#include "client/core/RemoteData.h"
#include "client/orders/order/OrderMoveStep.h"
#include "client/orders/workorders/ApprovalWorkOrderRules.h"
#include "client/orders/workorders/LabWorkOrderRules.h"

#include <QString>

#include <optional>

// The steps of the lab and approval screens, each built from the values the screen read or the
// user typed.
namespace OrderMoves {

// The lab stage: the teeth's technician remarks alone (nothing when none is to be written), the
// request of the stage's approval with them, and a held order handed over to approval.
std::optional<OrderMoveStep> LabToothRemarks(int orderId, const OrderSteps::OrderState &loaded, const TeethRemarks &remarks);
OrderMoveStep LabApprovalRequest(int orderId, const OrderSteps::OrderState &loaded, const TeethRemarks &remarks, const QString &message);
OrderMoveStep LabCancelHold(int orderId, const OrderSteps::OrderState &loaded);

// The approval: the save of a tooth with the order's entries, the approval to the next stage shown
// with the technician and the history message, the hold for delivery, the denial with its reason
// and the way back to the previous status with its message.
OrderMoveStep SaveEntries(const ApprovalOrderState &state, const ApprovalEntries &entries, const ToothSave &tooth);
OrderMoveStep Approve(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries,
                      const QString &message);
OrderMoveStep HoldForDelivery(int orderId, const OrderSteps::OrderState &loaded);
OrderMoveStep Deny(int orderId, const OrderSteps::OrderState &loaded, const QString &reason);
OrderMoveStep SendBack(int orderId, const OrderSteps::OrderState &loaded, const QString &message);

} // namespace OrderMoves
