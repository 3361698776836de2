/*
 * Builds the return-order reception screen on the shared reception form; all of its behaviour
 * comes from the return design it passes in.
 */
#include "client/orders/reception/ReturnNew_Order.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/uiutils/FormActivation.h"

TReturnNewOrder::TReturnNewOrder(int orderId, QWidget *parent) : TReceptionForm(ReturnOrderDesign(), orderId, parent)
{
}

void OpenReturnNewOrder(int orderId)
{
    // An already open return-order screen is brought forward instead of building a second one.
    if (ActivateFormIfOpen(ReturnOrderDesign().formName))
        return;
    if (!HasPermission(ReturnOrderDesign().screenKey, QStringLiteral("Open")))
        return;
    ShowScreen(new TReturnNewOrder(orderId));
}
