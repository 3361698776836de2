/*
 * Builds the order moves of the lab and approval screens. Each OrderMoveStep carries the order id,
 * the order state the screen loaded, and a deferred call on TMethodAdminClient that receives the
 * acting user's id when it runs. Every lambda captures by value ([=]), so the texts and entries
 * are fixed when the step is built, and later edits on the screen do not change a step already
 * made. Remarks and entry values are turned into the form they are sent in here, before capture,
 * not when the call runs.
 */
#include "client/orders/workorders/OrderMoves.h"

namespace OrderMoves {

std::optional<OrderMoveStep> LabToothRemarks(int orderId, const OrderSteps::OrderState &loaded,
                                             const TeethRemarks &remarks)
{
    // An empty remarks text means there is nothing to write, so no step is made and the caller
    // gets std::nullopt, which it must test for.
    const QString text = TeethRemarksText(remarks);
    if (text.isEmpty())
        return std::nullopt;
    // The user id the step is run with is ignored here, because SaveTeethRemarks takes none.
    return OrderMoveStep{orderId, loaded,
                         [=](TMethodAdminClient &admin, int) { return admin.SaveTeethRemarks(orderId, loaded, text); }};
}

OrderMoveStep LabApprovalRequest(int orderId, const OrderSteps::OrderState &loaded, const TeethRemarks &remarks,
                                 const QString &message)
{
    // Unlike LabToothRemarks, an empty remarks text still gives a step: the approval request is
    // built whatever the remarks are.
    const QString text = TeethRemarksText(remarks);
    return {orderId, loaded, [=](TMethodAdminClient &admin, int userId) {
                return admin.RequestStageApproval(orderId, loaded, text, message, userId);
            }};
}

OrderMoveStep LabCancelHold(int orderId, const OrderSteps::OrderState &loaded)
{
    return {orderId, loaded,
            [=](TMethodAdminClient &admin, int) { return admin.HandHeldOrderToApproval(orderId, loaded); }};
}

OrderMoveStep SaveEntries(const ApprovalOrderState &state, const ApprovalEntries &entries, const ToothSave &tooth)
{
    const ApprovalValues values = ApprovalValuesOf(entries);
    const int orderId = state.orderId;
    const QString toothValues = ToothValuesText(tooth);
    // The closure copies orderId, state.order, the converted values and the whole tooth, so the
    // step does not depend on the screen's state after it is built.
    return {orderId, state.order, [=](TMethodAdminClient &admin, int userId) {
                return admin.SaveApprovalEntries(orderId, state.order, values.gumCount, values.shoulderCount,
                                                 values.goldWeight, values.emaxType, values.remarks, tooth.tooth,
                                                 toothValues, tooth.remarks, userId);
            }};
}

OrderMoveStep Approve(const ApprovalOrderState &state, int technicianId, const ApprovalEntries &entries,
                      const QString &message)
{
    const ApprovalValues values = ApprovalValuesOf(entries);
    return {state.orderId, state.order, [=](TMethodAdminClient &admin, int userId) {
                // The order moves to state.nextStatus, as it was in the state when the step was
                // built, together with the chosen technician and the entry values.
                return admin.ApproveOrder(state.orderId, state.order, state.nextStatus, technicianId, values.gumCount,
                                          values.shoulderCount, values.goldWeight, values.emaxType, values.remarks,
                                          message, userId);
            }};
}

OrderMoveStep HoldForDelivery(int orderId, const OrderSteps::OrderState &loaded)
{
    return {orderId, loaded,
            [=](TMethodAdminClient &admin, int) { return admin.HoldOrderForDelivery(orderId, loaded); }};
}

OrderMoveStep Deny(int orderId, const OrderSteps::OrderState &loaded, const QString &reason)
{
    // The reason is passed on as given; no check on an empty reason is made here.
    return {orderId, loaded,
            [=](TMethodAdminClient &admin, int userId) { return admin.DenyOrder(orderId, loaded, reason, userId); }};
}

OrderMoveStep SendBack(int orderId, const OrderSteps::OrderState &loaded, const QString &message)
{
    return {orderId, loaded, [=](TMethodAdminClient &admin, int userId) {
                return admin.SendOrderBack(orderId, loaded, message, userId);
            }};
}

} // namespace OrderMoves
