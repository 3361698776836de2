#pragma once

#include "client/orders/workorders/ApprovalWorkOrderRules.h"
#include "client/orders/delivery/DeliveryOrderRules.h"
#include "client/orders/workorders/LabWorkOrderRules.h"

#include <QString>

#include <optional>

// One move of an order from the status its window loaded: the ';'-separated statements that
// change the order and its own rows and, for a history status above 0, the history row written
// with the remarks. The server runs a move in one step, only while the order is still at the
// loaded status, and lets its statements touch that order alone.
struct OrderMoveStep {
    int orderId = 0;
    int loadedStatus = 0;
    QString statements;
    int historyStatus = 0;
    QString remarks;

    bool operator==(const OrderMoveStep &) const = default;
};

// The moves of the work-order screens, each built from the values the screen read or the user typed.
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

// The delivery: the save of its total and paid amount, the delivery that closes the order, the
// driver's call, a held order marked as delivered, the way back without a history row, and the
// payment's voucher written into the order with the save.
OrderMoveStep SaveDelivery(int orderId, int loadedStatus, const std::optional<Money> &total, Money paid);
OrderMoveStep Deliver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                      const std::optional<Money> &total, Money paid);
OrderMoveStep CallDriver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                         const std::optional<Money> &total, Money paid);
OrderMoveStep MarkHeldDelivered(int orderId, int loadedStatus);
OrderMoveStep DeliveryBack(int orderId, int loadedStatus, int previousStatus);
OrderMoveStep AttachVoucher(int orderId, int loadedStatus, int voucherId, const std::optional<Money> &total,
                            Money paid);

} // namespace OrderMoves
