#pragma once

#include "client/orders/order/OrderMoveStep.h"

// The steps of the delivery order, each built from the values the screen read or the user chose.
namespace OrderMoves {

// The delivery: the save of its total and paid amount (both computed by the server), the
// delivery that closes the order with the chosen driver (0: none), the driver's call, a held
// order marked as delivered, the way back, and the payment's voucher written into the order with
// the save.
OrderMoveStep SaveDelivery(int orderId, int loadedStatus);
OrderMoveStep Deliver(int orderId, int loadedStatus, int driverId);
OrderMoveStep CallDriver(int orderId, int loadedStatus, int driverId);
OrderMoveStep MarkHeldDelivered(int orderId, int loadedStatus);
OrderMoveStep DeliveryBack(int orderId, int loadedStatus);
OrderMoveStep AttachVoucher(int orderId, int loadedStatus, int voucherId);

} // namespace OrderMoves
