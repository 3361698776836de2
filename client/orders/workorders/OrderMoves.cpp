#include "client/orders/workorders/OrderMoves.h"

#include "client/core/OrderStatus.h"

namespace OrderMoves {

std::optional<OrderMoveStep> LabToothRemarks(int orderId, int loadedStatus, const TeethRemarks &remarks)
{
    const QString statements = TeethRemarksSql(orderId, remarks);
    if (statements.isEmpty())
        return std::nullopt;
    return OrderMoveStep{orderId, loadedStatus, statements, 0, QString()};
}

OrderMoveStep LabApprovalRequest(int orderId, int loadedStatus, const TeethRemarks &remarks, const QString &message)
{
    return {orderId, loadedStatus, ApprovalRequestSql(orderId, loadedStatus, remarks),
            ApprovalStatusOf(loadedStatus), message};
}

OrderMoveStep LabCancelHold(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus, CancelHoldedSql(orderId), 0, QString()};
}

OrderMoveStep Approve(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries,
                      ServerStamp stamp, const QString &message)
{
    return {state.orderId, state.status, ApprovalSql(state, technicianId, entries, stamp), state.nextStatus, message};
}

OrderMoveStep HoldForDelivery(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus, HoldSql(orderId), 0, QString()};
}

OrderMoveStep Deny(int orderId, int loadedStatus, const QString &reason)
{
    return {orderId, loadedStatus, DenialSql(orderId, reason), OrderStatus::Denied, reason};
}

OrderMoveStep SendBack(int orderId, int loadedStatus, int previousStatus, const QString &message)
{
    return {orderId, loadedStatus, BackSql(orderId, previousStatus), previousStatus, message};
}

OrderMoveStep SaveDelivery(int orderId, int loadedStatus, const std::optional<Money> &total, Money paid)
{
    return {orderId, loadedStatus, DeliverySaveSql(orderId, total, paid), 0, QString()};
}

OrderMoveStep Deliver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                      const std::optional<Money> &total, Money paid)
{
    return {orderId, loadedStatus, DeliveredSql(orderId, stamp, driverId, userId, total, paid), OrderStatus::Closed,
            QString()};
}

OrderMoveStep CallDriver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                         const std::optional<Money> &total, Money paid)
{
    return {orderId, loadedStatus,
            DeliveryStepSql(TransType::DeliveryDriverCalled, orderId, stamp, driverId, userId)
                + DeliverySaveSql(orderId, total, paid),
            0, QString()};
}

OrderMoveStep MarkHeldDelivered(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus, HeldDeliveredSql(orderId), 0, QString()};
}

OrderMoveStep DeliveryBack(int orderId, int loadedStatus, int previousStatus)
{
    return {orderId, loadedStatus, BackSql(orderId, previousStatus), 0, QString()};
}

OrderMoveStep AttachVoucher(int orderId, int loadedStatus, int voucherId, const std::optional<Money> &total,
                            Money paid)
{
    return {orderId, loadedStatus, OrderVoucherSql(orderId, voucherId) + DeliverySaveSql(orderId, total, paid), 0,
            QString()};
}

} // namespace OrderMoves
