#include "client/orders/delivery/DeliveryOrderRules.h"

#include "client/core/ListSql.h"
#include "client/core/OrderStatus.h"
#include "client/orders/order/OrderRowFields.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/NumberFormat.h"

namespace {

QString OrderFilter(int orderId)
{
    return QStringLiteral(" Where Order_id = ") + QString::number(orderId) + QLatin1Char(';');
}

bool ReadyToGo(int status)
{
    return status == OrderStatus::Delivery || status == OrderStatus::Denied || status == OrderStatus::Holded;
}

} // namespace

QString DeliveryOrderSql(int orderId)
{
    return QStringLiteral("Select Order_id , Center_id , Doctor_id , Received_id , Delivery_date , Patient_name_a , "
                          "Patient_name_e , Patient_Phone , Patient_Age , Dental_StatusId , Remarks , "
                          "Order_StatusId , PrevOrder_StatusId , Is_Holded , Is_Denied, DeniedReason, Total_Cost , "
                          "GumCount, ShoulderCount, GoldWeight, EmaxType, User_id From Orders Where (Order_id = ")
           + QString::number(orderId) + QStringLiteral(") ");
}

DeliveryOrderState DeliveryOrderStateOf(const DataSet &order)
{
    return {IntOf(order, "Order_id"),           IntOf(order, "Center_id"), IntOf(order, "Order_StatusId"),
            IntOf(order, "PrevOrder_StatusId"), BitOf(order, "Is_Holded"), BitOf(order, "Is_Denied")};
}

DeliveryButtons DeliveryButtonsOf(const DeliveryOrderState &state)
{
    DeliveryButtons buttons;
    buttons.save = buttons.print = buttons.driverCalled = buttons.details = buttons.prevStatus = true;
    if (state.held) {
        buttons.heldShown = buttons.heldEnabled = true;
    } else if (state.denied) {
        buttons.rejectedShown = true;
        buttons.delivered = ReadyToGo(state.status);
    } else {
        buttons.costs = true;
        buttons.payment = true;
        buttons.delivered = ReadyToGo(state.status);
        buttons.prevStatus =
            state.status > OrderStatus::JobOrderApproved && state.prevStatus > OrderStatus::JobOrderApproved;
        if (state.status == OrderStatus::Closed) {
            buttons.details = buttons.save = buttons.payment = buttons.driverCalled = false;
            buttons.prevStatus = buttons.prevStatusShown = false;
        }
    }
    // An order still at the reception: nothing but Close.
    if (state.status == OrderStatus::InLab || state.status == OrderStatus::Received) {
        buttons.payment = buttons.delivered = buttons.driverCalled = buttons.heldEnabled = false;
        buttons.save = buttons.print = buttons.prevStatus = false;
    }
    return buttons;
}

bool DriverCallOffered(const DeliveryOrderState &state, int chosenDriver)
{
    return DeliveryButtonsOf(state).driverCalled && (state.calledDriver == 0 || chosenDriver != state.calledDriver);
}

QString OrderCashVoucherCriteria(int orderId)
{
    return QStringLiteral("(Pay_method=%1) And (Order_id=%2) And (Deleted=0) and %3 ")
        .arg(PayMethod::Cash)
        .arg(orderId)
        .arg(OrderPayingVoucherCondition(QString()));
}

QString DeliverySaveSql(int orderId, const std::optional<Money> &total, Money paid)
{
    const QString totalSet =
        total ? QStringLiteral("Total_Cost = ") + total->toString() + QStringLiteral(", ") : QString();
    return QStringLiteral("Update Orders Set ") + totalSet + QStringLiteral("Credits = ") + paid.toString()
           + OrderFilter(orderId);
}

QString DeliveryStepSql(int transType, int orderId, ServerStamp stamp, int driverId, int userId)
{
    return QStringLiteral("Update Order_details Set Trans_time = %3, Trans_date = %4, Driver2_id = %5, User_id = %6 "
                          "Where (Order_id = %2) And (TransType = %1);"
                          "Insert into Order_details (TransType, TransID, Order_id, Trans_time, Trans_date, "
                          "Driver2_id, User_id) Select %1, (Select Coalesce(Max(TransID), 0) + 1 From Order_details "
                          "Where Order_id = %2), "
                          "%2, %3, %4, %5, %6 Where Not Exists (Select 1 From Order_details Where (Order_id = %2) "
                          "And (TransType = %1));")
        .arg(transType)
        .arg(orderId)
        .arg(stamp.time)
        .arg(stamp.date)
        .arg(driverId)
        .arg(userId);
}

int DriverCalledRefusal(int driverId)
{
    return driverId > 0 ? 0 : DeliveryMessage::DriverMissing;
}

QString DeliveredSql(int orderId, ServerStamp stamp, int driverId, int userId, const std::optional<Money> &total,
                     Money paid)
{
    return DeliveryStepSql(TransType::Delivered, orderId, stamp, driverId, userId)
           + QStringLiteral("Update Orders Set Order_StatusId = %1").arg(OrderStatus::Closed) + OrderFilter(orderId)
           + DeliverySaveSql(orderId, total, paid);
}

QString HeldDeliveredSql(int orderId)
{
    return QStringLiteral("Update Orders Set Is_Holded = 1, HoldedType_id = %1").arg(HoldedType::Delivered)
           + OrderFilter(orderId);
}

int DeliveryBackRefusal(int previousStatus)
{
    return previousStatus > 0 ? 0 : DeliveryMessage::NoPreviousStatus;
}

QString OrderVoucherSql(int orderId, int voucherId)
{
    if (voucherId <= 0)
        return {};
    return QStringLiteral("Update Orders Set Voucher_ID = ") + QString::number(voucherId) + OrderFilter(orderId);
}

QString DeliveryAmountText(Money amount)
{
    return MoneyDisplayText(amount);
}

QString DeliveryDriverCriteria(int orderId)
{
    return QStringLiteral("(Order_id = %1) AND (TransType in (%2,%3))")
        .arg(orderId)
        .arg(TransType::DeliveryDriverCalled)
        .arg(TransType::Delivered);
}

QString DriverCallCriteria(int orderId)
{
    return QStringLiteral("(Order_id = %1) AND (TransType = %2)").arg(orderId).arg(TransType::DeliveryDriverCalled);
}
