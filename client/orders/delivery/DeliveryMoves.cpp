/*
 * Builds the delivery screen's order steps. Each step pairs the order id and the state the window
 * loaded with a lambda that calls the matching admin method when the step is sent. The lambdas
 * capture by value, so a step keeps the values it was built with. Deliver, CallDriver and
 * DeliveryBack pass on the acting user's id supplied by the sender; the other steps ignore it.
 */
#include "client/orders/delivery/DeliveryMoves.h"

namespace OrderMoves {

OrderMoveStep SaveDelivery(int orderId, const OrderSteps::OrderState &loaded)
{
    // The loaded state travels with both the step and the call, so the server receives the state
    // the window read.
    return {orderId, loaded, [=](TMethodAdminClient &admin, int) { return admin.SaveDelivery(orderId, loaded); }};
}

OrderMoveStep Deliver(int orderId, const OrderSteps::OrderState &loaded, int driverId)
{
    return {orderId, loaded, [=](TMethodAdminClient &admin, int userId) {
                return admin.DeliverOrder(orderId, loaded, driverId, userId);
            }};
}

OrderMoveStep CallDriver(int orderId, const OrderSteps::OrderState &loaded, int driverId)
{
    return {orderId, loaded, [=](TMethodAdminClient &admin, int userId) {
                return admin.CallDeliveryDriver(orderId, loaded, driverId, userId);
            }};
}

OrderMoveStep MarkHeldDelivered(int orderId, const OrderSteps::OrderState &loaded)
{
    return {orderId, loaded,
            [=](TMethodAdminClient &admin, int) { return admin.MarkHeldOrderDelivered(orderId, loaded); }};
}

OrderMoveStep DeliveryBack(int orderId, const OrderSteps::OrderState &loaded)
{
    return {orderId, loaded,
            [=](TMethodAdminClient &admin, int userId) { return admin.SendDeliveryBack(orderId, loaded, userId); }};
}

OrderMoveStep AttachVoucher(int orderId, const OrderSteps::OrderState &loaded, int voucherId)
{
    return {orderId, loaded,
            [=](TMethodAdminClient &admin, int) { return admin.AttachOrderVoucher(orderId, loaded, voucherId); }};
}

} // namespace OrderMoves
