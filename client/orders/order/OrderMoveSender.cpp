#include "client/orders/order/OrderMoveSender.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "foundation/uiutils/MessageBoxes.h"

bool SendOrderMove(const OrderMoveStep &step, const QString &movedMessage, const std::function<void()> &reload)
{
    switch (RemoteMoveOrder(CurrentSession().data(), step.orderId, step.loadedStatus, step.statements,
                            step.historyStatus, step.remarks)) {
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
