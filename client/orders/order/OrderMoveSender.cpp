/*
 * Sends an order step to the server and turns the answer into taken or not taken. It calls reload
 * only when the order had moved elsewhere.
 */
#include "client/orders/order/OrderMoveSender.h"

#include "client/core/ClientSession.h"

bool SendOrderMove(const OrderMoveStep &step, const std::function<void()> &reload)
{
    switch (RemoteOrderStep(CurrentSession().data(), step.loaded.status, step.send)) {
    case OrderMove::Done:
        return true;
    case OrderMove::Elsewhere:
        reload();
        return false;
    case OrderMove::Refused:
        return false;
    }
    // Reached only by an answer outside the three cases; it counts as not taken.
    return false;
}
