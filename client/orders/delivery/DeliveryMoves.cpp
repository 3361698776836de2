#include "client/orders/delivery/DeliveryMoves.h"

namespace OrderMoves {

OrderMoveStep SaveDelivery(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus,
            [=](TMethodAdminClient &admin, int) { return admin.SaveDelivery(orderId, loadedStatus); }};
}

OrderMoveStep Deliver(int orderId, int loadedStatus, int driverId)
{
    return {orderId, loadedStatus, [=](TMethodAdminClient &admin, int userId) {
                return admin.DeliverOrder(orderId, loadedStatus, driverId, userId);
            }};
}

OrderMoveStep CallDriver(int orderId, int loadedStatus, int driverId)
{
    return {orderId, loadedStatus, [=](TMethodAdminClient &admin, int userId) {
                return admin.CallDeliveryDriver(orderId, loadedStatus, driverId, userId);
            }};
}

OrderMoveStep MarkHeldDelivered(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus,
            [=](TMethodAdminClient &admin, int) { return admin.MarkHeldOrderDelivered(orderId, loadedStatus); }};
}

OrderMoveStep DeliveryBack(int orderId, int loadedStatus)
{
    return {orderId, loadedStatus, [=](TMethodAdminClient &admin, int userId) {
                return admin.SendDeliveryBack(orderId, loadedStatus, userId);
            }};
}

OrderMoveStep AttachVoucher(int orderId, int loadedStatus, int voucherId)
{
    return {orderId, loadedStatus,
            [=](TMethodAdminClient &admin, int) { return admin.AttachOrderVoucher(orderId, loadedStatus, voucherId); }};
}

} // namespace OrderMoves
