#pragma once

#include "client/orders/order/OrderMoveStep.h"

#include <functional>

// Sends a move through the server's MoveOrder; true when it moved. An order found at another
// status shows movedMessage and calls reload; a refused move showed the server's error.
bool SendOrderMove(const OrderMoveStep &step, const QString &movedMessage, const std::function<void()> &reload);
