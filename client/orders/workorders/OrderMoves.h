#pragma once

#include "client/orders/order/OrderMoveStep.h"
#include "client/orders/workorders/ApprovalWorkOrderRules.h"
#include "client/orders/workorders/LabWorkOrderRules.h"

#include <QString>

#include <optional>

// The moves of the lab and approval screens, each built from the values the screen read or the user typed.
namespace OrderMoves {

// The lab stage: the teeth's technician remarks alone (nothing when none is to be written), the
// request of the stage's approval, and a held order handed over to approval.
std::optional<OrderMoveStep> LabToothRemarks(int orderId, int loadedStatus, const TeethRemarks &remarks);
OrderMoveStep LabApprovalRequest(int orderId, int loadedStatus, const TeethRemarks &remarks, const QString &message);
OrderMoveStep LabCancelHold(int orderId, int loadedStatus);

// The approval: the approval to the next stage, the hold for delivery, the denial and the way back
// to the previous status, each of the last two with its history row.
OrderMoveStep Approve(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries,
                      ServerStamp stamp, const QString &message);
OrderMoveStep HoldForDelivery(int orderId, int loadedStatus);
OrderMoveStep Deny(int orderId, int loadedStatus, const QString &reason);
OrderMoveStep SendBack(int orderId, int loadedStatus, int previousStatus, const QString &message);

} // namespace OrderMoves
