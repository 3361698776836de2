/*
 * Binds the reception screen to the new-order design and opens it, after the design's "Open" right
 * holds and no screen of its form name is open.
 */
#include "client/orders/reception/New_Order.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/uiutils/FormActivation.h"

TNewOrder::TNewOrder(int orderId, QWidget *parent) : TReceptionForm(NewOrderDesign(), orderId, parent) {}

void OpenNewOrder(int orderId)
{
    if (!HasPermission(NewOrderDesign().screenKey, QStringLiteral("Open")))
        return;
    if (ActivateFormIfOpen(NewOrderDesign().formName))
        return;
    ShowScreen(new TNewOrder(orderId));
}
