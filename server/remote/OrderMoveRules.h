#pragma once

#include "foundation/vocabulary/OrderSteps.h"

#include <QString>

namespace db {
class Connection;
}

// What a step of an order starts from, read inside the step's transaction: the order as stored,
// which must still be at the status that the step's window loaded (else OrderMovedErrorCode:
// someone moved it meanwhile, nothing is written).
OrderSteps::OrderState StoredOrderAt(db::Connection &connection, int orderId, int loadedStatus);

// Throws the refusal of a step that its screen does not take from the order's state
// (OrderMoveNotAStepErrorCode), logged with the session's user; the step names what was asked.
void RequireStep(bool allowed, int orderId, int status, const QString &stepE, const QString &stepA);
