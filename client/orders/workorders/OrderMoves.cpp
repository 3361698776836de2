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

} // namespace OrderMoves
