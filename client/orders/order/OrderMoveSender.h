#pragma once

#include "client/orders/order/OrderMoveStep.h"

#include <functional>

// Sends a step through its server call; true when it was taken. A refused step showed its
// reason; an order that another user moved meanwhile said so, and reload shows it again.
bool SendOrderMove(const OrderMoveStep &step, const std::function<void()> &reload);
