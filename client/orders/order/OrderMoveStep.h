#pragma once

#include "client/core/RemoteData.h"
#include "foundation/vocabulary/OrderSteps.h"

// One step of an order from the state its window loaded: the server's call that takes it, built
// from the values the screen read or the user typed. The server takes the step only while the
// order is still in the loaded state, checks it as the screen does and computes the status it
// reaches.
struct OrderMoveStep {
    int orderId = 0;
    OrderSteps::OrderState loaded;
    OrderStepCall send;
};
