#pragma once

#include "foundation/vocabulary/OrderCodes.h"

#include <array>
#include <cstddef>

// The steps that the laboratory's screens take with an order, and the states of the order from
// which each screen may take them. The client offers a step's button by these rules and the
// server refuses a step by the same rules, read from the stored order.
namespace OrderSteps {

// What decides which steps an order allows.
struct OrderState {
    int status = 0;     // Order_StatusId
    int prevStatus = 0; // PrevOrder_StatusId
    bool held = false;  // Is_Holded
    int holdType = 0;   // HoldedType_id
    bool denied = false;

    friend constexpr bool operator==(const OrderState &, const OrderState &) = default;
};

// The laboratory's work on an order at its stage is its assignee's (Orders.ToUser_id): a stage
// list opens an order for him alone, whatever his other rights.
constexpr bool IsAssignee(int assignee, int userId)
{
    return userId != 0 && assignee == userId;
}

// A code that waits for the approval of a laboratory stage: 7 to 21 odd, and 27.
constexpr bool IsStageApproval(int code)
{
    return (code >= OrderStatus::ModelApproved && code <= OrderStatus::Empress2Approved && code % 2 == 1)
           || code == OrderStatus::Ceramist2Approved;
}

// The codes of the approval list: the job order's approval and every stage's.
constexpr bool IsOnApprovalList(int code)
{
    return code == OrderStatus::JobOrderApproved || IsStageApproval(code);
}
constexpr int ApprovalListSize()
{
    int size = 0;
    for (int code = OrderStatus::Import; code <= OrderStatus::Ceramist2Approved; ++code)
        size += IsOnApprovalList(code) ? 1 : 0;
    return size;
}
// The same codes in number order, up to the largest code (27).
inline constexpr std::array<int, ApprovalListSize()> ApprovalListCodes = [] {
    std::array<int, ApprovalListSize()> codes{};
    std::size_t next = 0;
    for (int code = OrderStatus::Import; code <= OrderStatus::Ceramist2Approved; ++code) {
        if (IsOnApprovalList(code))
            codes[next++] = code;
    }
    return codes;
}();

// The code that waits for a stage's approval; 0 for a code that is no stage.
constexpr int ApprovalOfStage(int stage)
{
    return OrderStatus::IsLabStage(stage) ? stage + 1 : 0;
}
// The stage whose approval the code waits for (7 gives 6); 0 for a code that waits for none.
constexpr int StageOfApproval(int code)
{
    return IsStageApproval(code) ? code - 1 : 0;
}

// The approval work order acts on an order that awaits approval: not denied, registered up to its
// job order's approval or done with a laboratory stage. An order at a stage is the laboratory's,
// a denied or delivered one the delivery's.
constexpr bool AwaitsApproval(const OrderState &order)
{
    return !order.denied && order.status != OrderStatus::Denied
           && (order.status <= OrderStatus::JobOrderApproved || IsStageApproval(order.status));
}
// Holding and denial are offered before the CAD/CAM stage (the next stage at most the model's
// approval); denial also at the model's approval. Neither is taken for a held order.
constexpr bool HoldOffered(int nextStatus)
{
    return nextStatus <= OrderStatus::ModelApproved;
}
constexpr bool DenialOffered(const OrderState &order, int nextStatus)
{
    return HoldOffered(nextStatus) || order.status == OrderStatus::ModelApproved;
}
constexpr bool MayHoldAtApproval(const OrderState &order, int nextStatus)
{
    return AwaitsApproval(order) && !order.held && HoldOffered(nextStatus);
}
constexpr bool MayDeny(const OrderState &order, int nextStatus)
{
    return AwaitsApproval(order) && !order.held && DenialOffered(order, nextStatus);
}
// Approval refuses an order held for delivery: its hold is cancelled first.
constexpr bool HeldForDelivery(const OrderState &order)
{
    return order.held && order.holdType == HoldedType::ForDelivery;
}
constexpr bool MayApprove(const OrderState &order)
{
    return AwaitsApproval(order) && !HeldForDelivery(order);
}
constexpr bool MaySendBackFromApproval(const OrderState &order)
{
    return AwaitsApproval(order) && order.status > OrderStatus::JobOrderApproved;
}

// The laboratory asks for its stage's approval (with the teeth's remarks) while the order is at
// the stage and not held; a held order is handed over to approval instead.
constexpr bool MayRequestStageApproval(const OrderState &order)
{
    return OrderStatus::IsLabStage(order.status) && !order.held;
}
constexpr bool MayHandHeldToApproval(const OrderState &order)
{
    return order.held;
}

// Approval moves an order on to a laboratory stage or to delivery (22). Denied, held and closed
// (23 to 25) are reached by their own steps, which write their marks, reason and history.
constexpr bool IsNextStage(int nextStatus)
{
    return OrderStatus::IsLabStage(nextStatus) || nextStatus == OrderStatus::Delivery;
}

// Saving a tooth on the preparation work order approves the job order: the order goes to status
// 5, back from a later status too. A save without a tooth keeps the status.
constexpr OrderState StateAfterPreparation(OrderState loaded, int toothId)
{
    if (toothId != 0)
        loaded.status = OrderStatus::JobOrderApproved;
    return loaded;
}

// The delivery order acts on an order that waits for delivery, is denied, held or delivered,
// never on one still at the reception (3 or 4).
constexpr bool AtDelivery(const OrderState &order)
{
    return !OrderStatus::IsReceived(order.status)
           && (OrderStatus::IsAtDelivery(order.status) || order.held || order.denied);
}
// A held or denied order gets no invoice: its costs are neither shown nor computed, and it is
// not paid for.
constexpr bool GetsInvoice(const OrderState &order)
{
    return !order.held && !order.denied;
}
// A delivered order that is neither held nor denied: only printed (which saves its total).
constexpr bool DeliveryDone(const OrderState &order)
{
    return order.status == OrderStatus::Closed && GetsInvoice(order);
}
constexpr bool MaySaveDelivery(const OrderState &order)
{
    return AtDelivery(order);
}
constexpr bool MayCallDeliveryDriver(const OrderState &order)
{
    return AtDelivery(order) && !DeliveryDone(order);
}
constexpr bool MayDeliver(const OrderState &order)
{
    return AtDelivery(order) && !order.held && order.status >= OrderStatus::Delivery
           && order.status <= OrderStatus::Holded;
}
constexpr bool MayPay(const OrderState &order)
{
    return AtDelivery(order) && GetsInvoice(order) && !DeliveryDone(order);
}
constexpr bool MayMarkHeldDelivered(const OrderState &order)
{
    return AtDelivery(order) && order.held;
}
// Back to the previous status: a held or denied order always, any other while both its status
// and its previous one are past the job order's approval.
constexpr bool MaySendBackFromDelivery(const OrderState &order)
{
    return AtDelivery(order) && !DeliveryDone(order)
           && (order.held || order.denied
               || (order.status > OrderStatus::JobOrderApproved && order.prevStatus > OrderStatus::JobOrderApproved));
}

} // namespace OrderSteps
