#pragma once

#include "client/orders/order/DeliveryCosts.h"
#include "foundation/vocabulary/OrderSteps.h"
#include "platform/core/Money.h"

#include <QString>

#include <optional>

class DataSet;

// The delivery order's rules: the order it loads, what each loaded state shows and allows and
// the checks of its actions. Every action is a step of the order on the server from the state
// the window loaded, so a stale window writes nothing.

// The order's row as the window loads it.
QString DeliveryOrderSql(int orderId);

// What the window read at load.
struct DeliveryOrderState {
    int orderId = 0;
    int centreId = 0;
    OrderSteps::OrderState order; // the state the steps start from
    int calledDriver = 0;         // the delivery driver of the order's driver call; 0 before a call
};
DeliveryOrderState DeliveryOrderStateOf(const DataSet &order);

// How the window stands at load. Close is always enabled.
struct DeliveryButtons {
    bool payment = false;
    bool delivered = false;
    bool driverCalled = false;
    bool heldShown = false; // "Delivery holded", for a held order
    bool heldEnabled = false;
    bool save = false;
    bool print = false;
    bool prevStatus = false;
    bool prevStatusShown = true;
    bool details = false; // the details panel and New driver
    bool rejectedShown = false;
    bool costs = false; // the invoice summary is computed and shown
    friend bool operator==(const DeliveryButtons &, const DeliveryButtons &) = default;
};
DeliveryButtons DeliveryButtonsOf(const DeliveryOrderState &state);
// Driver Called, where the state allows it, once the chosen driver (0: none) is not the one
// already called: a call made is not made again, another driver may still be called.
bool DriverCallOffered(const DeliveryOrderState &state, int chosenDriver);

// An amount of the invoice summary as every amount is shown (MoneyDisplayText), as the delivery
// print writes it too.
QString DeliveryAmountText(Money amount);

// The screen's message numbers.
namespace DeliveryMessage {
inline constexpr int ExitWithoutSaving = 3;
inline constexpr int HeldDelivered = 5;
inline constexpr int ConfirmDelivery = 6;
inline constexpr int DriverMissing = 7;
inline constexpr int ConfirmBack = 8;
inline constexpr int BackDone = 9;
inline constexpr int NoPreviousStatus = 10;
} // namespace DeliveryMessage

// The criteria of the order's steps that name its delivery driver: the driver's call and the delivery.
QString DeliveryDriverCriteria(int orderId);
// The criteria of the order's driver call.
QString DriverCallCriteria(int orderId);

// The driver's call needs a driver (0: none).
int DriverCalledRefusal(int driverId);

// The way back needs a previous status (0: none).
int DeliveryBackRefusal(int previousStatus);
