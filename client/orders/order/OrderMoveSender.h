#pragma once

#include "client/orders/order/OrderMoveStep.h"

#include <functional>

// Sends a step through its server call; true when it was taken. An order found at another
// status shows movedMessage and calls reload; a refused step showed the server's error.
bool SendOrderMove(const OrderMoveStep &step, const QString &movedMessage, const std::function<void()> &reload);
