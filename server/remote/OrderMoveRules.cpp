/*
 * Reads an order's stored state inside the caller's transaction and throws the refusals that the
 * moves and saves of an order share. StoredStatus and StoredOrderAt refuse an order that has no
 * row. StoredOrderAt also refuses one whose status, previous status, hold, hold type or denial
 * differs from what the caller loaded. RequireAssignee and RequireStep log the refusal against the
 * session's user, when SessionWriteRules has a current one, and then throw a RemoteError with a
 * code the client can tell apart.
 */
#include "server/remote/OrderMoveRules.h"

#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/Statement.h"
#include "server/remote/OrderRefusals.h"
#include "server/remote/RemoteError.h"
#include "server/remote/SessionWriteRules.h"

int StoredStatus(db::Connection &connection, int orderId)
{
    // ifnull turns a NULL status into 0, so only a missing row gives an invalid result and the
    // missing-order refusal.
    const QVariant status =
        connection.scalar(QStringLiteral("SELECT ifnull(Order_StatusId, 0) FROM Orders WHERE Order_id = ?1"),
                          {orderId});
    if (!status.isValid())
        RefuseMissingOrder(orderId);
    return status.toInt();
}

OrderSteps::OrderState StoredOrderAt(db::Connection &connection, int orderId, const OrderSteps::OrderState &loaded)
{
    db::Statement order(connection, QStringLiteral("SELECT Order_StatusId, PrevOrder_StatusId, Is_Holded, "
                                                   "HoldedType_id, Is_Denied FROM Orders WHERE Order_id = ?1"));
    order.bind(1, orderId);
    // NULL columns read as 0, so a NULL hold or denial counts as false.
    const auto number = [&order](int column) { return order.isNull(column) ? 0 : order.toInt64(column); };
    // Unlike StoredStatus, a row whose Order_StatusId is NULL is refused here as a missing order.
    if (!order.next() || order.isNull(0))
        RefuseMissingOrder(orderId);
    const OrderSteps::OrderState stored{int(number(0)), int(number(1)), number(2) != 0, int(number(3)), number(4) != 0};
    // A difference in any one of the five fields refuses the whole call, so the caller must pass
    // the state exactly as its window read it.
    if (stored != loaded)
        RefuseMovedOrder(orderId);
    return stored;
}

void RequireAssignee(db::Connection &connection, int orderId)
{
    SessionWriteRules *rules = SessionWriteRules::current();
    // When there are no current session rules or no session user, user 0 is checked against the
    // assignee.
    const int user = rules ? rules->sessionUser().value_or(0) : 0;
    const int assignee =
        connection.scalar(QStringLiteral("SELECT ifnull(ToUser_id, 0) FROM Orders WHERE Order_id = ?1"), {orderId})
            .toInt();
    if (OrderSteps::IsAssignee(assignee, user))
        return;
    const QString text = InBothLanguages(QStringLiteral("Order %1 is assigned to another technician: only he works "
                                                        "on it at its stage."),
                                         QStringLiteral("الطلب %1 محول لفني آخر: هو وحده يعمل عليه في مرحلته."))
                             .arg(orderId);
    LogRefusal(user, text);
    throw RemoteError(OrderMoveNoRightErrorCode, text);
}

void RequireStep(bool allowed, int orderId, int status, const QString &stepE, const QString &stepA)
{
    if (allowed)
        return;
    // The placeholders are numbered across both texts: after InBothLanguages, stepE fills %1
    // (English only), orderId fills %2 and status fills %3 in both texts, and stepA fills the
    // Arabic %4.
    const QString text = InBothLanguages(QStringLiteral("No screen may %1 order %2 at status %3."),
                                         QStringLiteral("لا تسمح أي شاشة %4 الطلب %2 في الحالة %3."))
                             .arg(stepE)
                             .arg(orderId)
                             .arg(status)
                             .arg(stepA);
    if (SessionWriteRules *rules = SessionWriteRules::current())
        LogRefusal(rules->sessionUser().value_or(0), text);
    throw RemoteError(OrderMoveNotAStepErrorCode, text);
}
