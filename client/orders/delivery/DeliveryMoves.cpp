#include "client/orders/delivery/DeliveryMoves.h"

#include "client/core/OrderStatus.h"
#include "client/orders/delivery/DeliveryOrderRules.h"
#include "client/orders/workorders/ApprovalWorkOrderRules.h"

namespace OrderMoves {

OrderMoveStep SaveDelivery(int orderId, int loadedStatus, const std::optional<Money> &total, Money paid)
{
    return {orderId, loadedStatus, DeliverySaveSql(orderId, total, paid), 0, QString()};
}

OrderMoveStep Deliver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                      const std::optional<Money> &total, Money paid)
{
    return {orderId, loadedStatus, DeliveredSql(orderId, stamp, driverId, userId, total, paid), OrderStatus::Closed,
            QString()};
}

OrderMoveStep CallDriver(int orderId, int loadedStatus, ServerStamp stamp, int driverId, int userId,
                         const std::optional<Money> &total, Money paid)
{
    return {orderId, loadedStatus,
            DeliveryStepSql(TransType::DeliveryDriverCalled, orderId, stamp, driverId, userId)
                + DeliverySaveSql(orderId, total, paid),
            0, QString()};
}

OrderMoveStep MarkHeldDelivered(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus, HeldDeliveredSql(orderId), 0, QString()};
}

OrderMoveStep DeliveryBack(int orderId, int loadedStatus, int previousStatus)
{
    return {orderId, loadedStatus, BackSql(orderId, previousStatus), 0, QString()};
}

OrderMoveStep AttachVoucher(int orderId, int loadedStatus, int voucherId, const std::optional<Money> &total, Money paid)
{
    return {orderId, loadedStatus, OrderVoucherSql(orderId, voucherId) + DeliverySaveSql(orderId, total, paid), 0,
            QString()};
}

} // namespace OrderMoves
