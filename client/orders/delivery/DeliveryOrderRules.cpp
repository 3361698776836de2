/*
 * Turns a loaded order row into the delivery window's state and derives from it which buttons show
 * and are enabled, which actions are refused, and the criteria that find the driver steps.
 * DeliveryButtonsOf is the one place the button set is decided; DriverCallOffered reuses it. Each
 * refusal function answers 0 to go on or a DeliveryMessage number for the window to show.
 */
#include "client/orders/delivery/DeliveryOrderRules.h"

#include "client/orders/order/OrderRowFields.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumberFormat.h"

QString DeliveryOrderSql(int orderId)
{
    // The order id is formatted into the text as a number. The columns cover what OrderStateOf and
    // the window's labels read.
    return QStringLiteral("Select Order_id , Center_id , Doctor_id , Received_id , Delivery_date , Patient_name_a , "
                          "Patient_name_e , Patient_Phone , Patient_Age , Dental_StatusId , Remarks , "
                          "Order_StatusId , PrevOrder_StatusId , Is_Holded , HoldedType_id , Is_Denied, DeniedReason, "
                          "Total_Cost , "
                          "GumCount, ShoulderCount, GoldWeight, EmaxType, User_id From Orders Where (Order_id = ")
           + QString::number(orderId) + QStringLiteral(") ");
}

DeliveryOrderState DeliveryOrderStateOf(const DataSet &order)
{
    // calledDriver stays 0 here; the window fills it afterwards from the driver call step.
    return {IntOf(order, "Order_id"), IntOf(order, "Center_id"), OrderStateOf(order)};
}

DeliveryButtons DeliveryButtonsOf(const DeliveryOrderState &state)
{
    using namespace OrderSteps;
    const OrderState &order = state.order;
    DeliveryButtons buttons;
    buttons.payment = MayPay(order);
    buttons.delivered = MayDeliver(order);
    buttons.driverCalled = MayCallDeliveryDriver(order);
    buttons.heldShown = order.held;
    buttons.heldEnabled = MayMarkHeldDelivered(order);
    // A delivered order is printed, which saves its total, but not saved by itself.
    buttons.print = MaySaveDelivery(order);
    // Example: for a delivered order that may still be saved, print is true and save is false,
    // because DeliveryDone holds.
    buttons.save = buttons.print && !DeliveryDone(order);
    buttons.details = !DeliveryDone(order);
    buttons.prevStatus = MaySendBackFromDelivery(order);
    buttons.prevStatusShown = !DeliveryDone(order);
    // The rejection is shown only for a denied order that is not held.
    buttons.rejectedShown = !order.held && order.denied;
    buttons.costs = GetsInvoice(order);
    return buttons;
}

bool DriverCallOffered(const DeliveryOrderState &state, int chosenDriver)
{
    // Example: a call was made with driver 5. Choosing 5 again is not offered, while choosing 7
    // is. Before any call every choice is offered when the state allows it, including 0, which
    // CallDriver then refuses.
    return DeliveryButtonsOf(state).driverCalled && (state.calledDriver == 0 || chosenDriver != state.calledDriver);
}

int DriverCalledRefusal(int driverId)
{
    // Any id of 0 or below is refused with DriverMissing.
    return driverId > 0 ? 0 : DeliveryMessage::DriverMissing;
}

int DeliveryBackRefusal(int previousStatus)
{
    return previousStatus > 0 ? 0 : DeliveryMessage::NoPreviousStatus;
}

QString DeliveryAmountText(Money amount)
{
    return MoneyDisplayText(amount);
}

QString DeliveryDriverCriteria(int orderId)
{
    // Matches both transition types that record a driver, so the driver is found whether it was
    // only called or has already delivered.
    return QStringLiteral("(Order_id = %1) AND (TransType in (%2,%3))")
        .arg(orderId)
        .arg(TransType::DeliveryDriverCalled)
        .arg(TransType::Delivered);
}

QString DriverCallCriteria(int orderId)
{
    return QStringLiteral("(Order_id = %1) AND (TransType = %2)").arg(orderId).arg(TransType::DeliveryDriverCalled);
}
