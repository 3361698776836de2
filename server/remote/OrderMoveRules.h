#pragma once

#include "foundation/vocabulary/OrderSteps.h"

#include <QString>

namespace db {
class Connection;
}

// The order's status (0 when it has none); refuses a missing order (OrderMissingErrorCode).
int StoredStatus(db::Connection &connection, int orderId);

// What a step or save of an order starts from, read inside its transaction: the order as stored,
// which must still be in the whole state that the window loaded, its status, previous status,
// hold, hold type and denial (else OrderMovedErrorCode: someone moved it meanwhile, nothing is
// written).
OrderSteps::OrderState StoredOrderAt(db::Connection &connection, int orderId, const OrderSteps::OrderState &loaded);

// Throws the refusal of a laboratory step by a user who is not the order's assignee
// (OrderSteps::IsAssignee against Orders.ToUser_id): OrderMoveNoRightErrorCode, logged with the
// session's user.
void RequireAssignee(db::Connection &connection, int orderId);

// Throws the refusal of a step that its screen does not take from the order's state
// (OrderMoveNotAStepErrorCode), logged with the session's user; the step names what was asked.
void RequireStep(bool allowed, int orderId, int status, const QString &stepE, const QString &stepA);
