#pragma once

#include "client/orders/order/OrderMoveStep.h"

// The steps of the delivery order, each built from the values the screen read or the user chose.
namespace OrderMoves {

// The delivery: the save of its total and paid amount (both computed by the server), the
// delivery that closes the order with the chosen driver (0: none), the driver's call, a held
// order marked as delivered, the way back, and the payment's voucher written into the order with
// the save.
OrderMoveStep SaveDelivery(int orderId, const OrderSteps::OrderState &loaded);
OrderMoveStep Deliver(int orderId, const OrderSteps::OrderState &loaded, int driverId);
OrderMoveStep CallDriver(int orderId, const OrderSteps::OrderState &loaded, int driverId);
OrderMoveStep MarkHeldDelivered(int orderId, const OrderSteps::OrderState &loaded);
OrderMoveStep DeliveryBack(int orderId, const OrderSteps::OrderState &loaded);
OrderMoveStep AttachVoucher(int orderId, const OrderSteps::OrderState &loaded, int voucherId);

} // namespace OrderMoves
