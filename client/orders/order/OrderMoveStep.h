#pragma once

#include <QString>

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
