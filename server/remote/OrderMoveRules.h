#pragma once

#include "foundation/vocabulary/RemoteErrors.h"
#include "platform/db/RowWatch.h"
#include "server/remote/RemoteError.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

// What a move of an order may do, checked inside the move's transaction after its statements
// ran and before its history row is written:
// - its statements change only the order it names and rows that belong to that order (rows of
//   tables with an Order_id column holding that order, before and after);
// - the step is one that a screen makes, and the session's user holds that screen's "Edit"
//   right: delivering (to closed, or holding as delivered) and every move of an order waiting
//   for delivery is the delivery order's, a move from a laboratory stage is the laboratory
//   work order's and may only reach the stage's approval, every other move the approval work
//   order's;
// - a history row records the status the order has moved to, and only when it moved.
// Throws the refusal (RemoteError, with the reason's code below); outside a served call (no
// session) only the first and last rules apply.
struct OrderMove {
    int orderId = 0;
    int fromStatus = 0;
    int historyStatus = 0;
};


// The columns of the watched rows: the order they belong to, then the order's status and hold.
QStringList OrderMoveColumns();
void CheckOrderMove(db::Connection &connection, const OrderMove &move, const QList<db::RowWatch::Change> &changes);

// The screen whose step moves an order from one status to another with the given hold type.
QString OrderMoveScreen(int fromStatus, int toStatus, int holdType);
