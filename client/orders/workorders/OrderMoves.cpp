#include "client/orders/workorders/OrderMoves.h"

namespace OrderMoves {

std::optional<OrderMoveStep> LabToothRemarks(int orderId, int loadedStatus, const TeethRemarks &remarks)
{
    const QString text = TeethRemarksText(remarks);
    if (text.isEmpty())
        return std::nullopt;
    return OrderMoveStep{orderId, loadedStatus, [=](TMethodAdminClient &admin, int) {
                             return admin.SaveTeethRemarks(orderId, loadedStatus, text);
                         }};
}

OrderMoveStep LabApprovalRequest(int orderId, int loadedStatus, const TeethRemarks &remarks, const QString &message)
{
    const QString text = TeethRemarksText(remarks);
    return {orderId, loadedStatus, [=](TMethodAdminClient &admin, int userId) {
                return admin.RequestStageApproval(orderId, loadedStatus, text, message, userId);
            }};
}

OrderMoveStep LabCancelHold(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus,
            [=](TMethodAdminClient &admin, int) { return admin.HandHeldOrderToApproval(orderId, loadedStatus); }};
}

OrderMoveStep SaveEntries(const ApprovalOrderState &state, const ApprovalEntries &entries, const ToothSave &tooth)
{
    const ApprovalValues values = ApprovalValuesOf(entries);
    const int orderId = state.orderId;
    const QString toothValues = ToothValuesText(tooth);
    return {orderId, state.status, [=](TMethodAdminClient &admin, int userId) {
                return admin.SaveApprovalEntries(orderId, values.gumCount, values.shoulderCount, values.goldWeight,
                                                 values.emaxType, values.remarks, tooth.tooth, toothValues,
                                                 tooth.remarks, userId);
            }};
}

OrderMoveStep Approve(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries,
                      const QString &message)
{
    const ApprovalValues values = ApprovalValuesOf(entries);
    return {state.orderId, state.status, [=](TMethodAdminClient &admin, int userId) {
                return admin.ApproveOrder(state.orderId, state.status, state.nextStatus, technicianId, values.gumCount,
                                          values.shoulderCount, values.goldWeight, values.emaxType, values.remarks,
                                          message, userId);
            }};
}

OrderMoveStep HoldForDelivery(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus,
            [=](TMethodAdminClient &admin, int) { return admin.HoldOrderForDelivery(orderId, loadedStatus); }};
}

OrderMoveStep Deny(int orderId, int loadedStatus, const QString &reason)
{
    return {orderId, loadedStatus, [=](TMethodAdminClient &admin, int userId) {
                return admin.DenyOrder(orderId, loadedStatus, reason, userId);
            }};
}

OrderMoveStep SendBack(int orderId, int loadedStatus, const QString &message)
{
    return {orderId, loadedStatus, [=](TMethodAdminClient &admin, int userId) {
                return admin.SendOrderBack(orderId, loadedStatus, message, userId);
            }};
}

} // namespace OrderMoves
