#include "client/orders/order/OrderMoveSender.h"

#include "client/core/ClientSession.h"
#include "foundation/uiutils/MessageBoxes.h"

bool SendOrderMove(const OrderMoveStep &step, const QString &movedMessage, const std::function<void()> &reload)
{
    switch (RemoteOrderStep(CurrentSession().data(), step.loadedStatus, step.send)) {
    case OrderMove::Done:
        return true;
    case OrderMove::Elsewhere:
        ShowError(movedMessage);
        reload();
        return false;
    case OrderMove::Refused:
        return false;
    }
    return false;
}
