#pragma once

#include "client/core/ServerStamp.h"
#include "client/orders/order/OrderMoveStep.h"
#include "platform/core/Money.h"

#include <optional>

// The moves of the delivery order, each built from the values the screen read or the user typed.
namespace OrderMoves {

// The delivery: the save of its total and paid amount, the delivery that closes the order, the
// driver's call, a held order marked as delivered, the way back without a history row, and the
// payment's voucher written into the order with the save.
OrderMoveStep SaveDelivery(int orderId, int loadedStatus, const std::optional<Money> &total, Money paid);
OrderMoveStep Deliver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                      const std::optional<Money> &total, Money paid);
OrderMoveStep CallDriver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                         const std::optional<Money> &total, Money paid);
OrderMoveStep MarkHeldDelivered(int orderId, int loadedStatus);
OrderMoveStep DeliveryBack(int orderId, int loadedStatus, int previousStatus);
OrderMoveStep AttachVoucher(int orderId, int loadedStatus, int voucherId, const std::optional<Money> &total,
                            Money paid);

} // namespace OrderMoves
