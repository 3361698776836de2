/*
 * Tests the delivery order's pure rules: which buttons a loaded state shows and enables, when
 * Driver Called is offered for the chosen driver, the exact Money sum of the three costs, and the
 * refusal codes of the driver's call and the way back. State builds a loaded state for order 410
 * from a status, a previous status, a hold and a denial, and each table of cases compares the
 * whole result of one rule.
 */
#include "client/orders/delivery/DeliveryOrderRules.h"

#include "foundation/vocabulary/OrderCodes.h"

#include <gtest/gtest.h>

namespace {

// The order id each built state carries.
constexpr int OrderId = 410;
// The driver that the call cases choose or find already called.
constexpr int Driver = 6;

// The previous status defaults to 0, which the cases treat as no way back.
DeliveryOrderState State(int status, int prevStatus = 0, bool held = false, bool denied = false)
{
    // A held state always carries the ForDelivery hold type, and an unheld one carries 0.
    return {OrderId, 41, {status, prevStatus, held, held ? HoldedType::ForDelivery : 0, denied}};
}

} // namespace

TEST(DeliveryOrderRules, ButtonsFollowTheLoadedState)
{
    // Fields: payment, delivered, driverCalled, heldShown, heldEnabled, save, print, prevStatus,
    // prevStatusShown, details, rejectedShown, costs.
    const struct {
        DeliveryOrderState state;
        DeliveryButtons buttons;
        const char *what;
    } cases[] = {
        {State(22, 21), {true, true, true, false, false, true, true, true, true, true, false, true}, "ready to go"},
        {State(24, 22), {true, true, true, false, false, true, true, true, true, true, false, true}, "status 24"},
        {State(22, 5),
         {true, true, true, false, false, true, true, false, true, true, false, true},
         "previous status 5: no way back"},
        {State(13, 12),
         {false, false, false, false, false, false, false, false, true, true, false, true},
         "still in the lab: nothing of the delivery's from here"},
        {State(25, 22),
         {false, false, false, false, false, false, true, false, false, false, false, true},
         "delivered: print and close"},
        {State(22, 21, true),
         {false, false, true, true, true, true, true, true, true, true, false, false},
         "held: marked as delivered, no payment, no costs"},
        {State(13, 2, true),
         {false, false, true, true, true, true, true, true, true, true, false, false},
         "held: the way back whatever the statuses"},
        {State(23, 2, false, true),
         {false, true, true, false, false, true, true, true, true, true, true, false},
         "denied: rejected shown, delivered allowed"},
        {State(9, 8, false, true),
         {false, false, true, false, false, true, true, true, true, true, true, false},
         "denied in the lab: not delivered"},
        {State(3),
         {false, false, false, false, false, false, false, false, true, true, false, true},
         "received in the lab: only Close"},
        {State(4, 0, true),
         {false, false, false, true, false, false, false, false, true, true, false, false},
         "received and held: only Close"},
    };
    // The whole button set is compared, so one wrong flag names the case in its message.
    for (const auto &c : cases)
        EXPECT_EQ(DeliveryButtonsOf(c.state), c.buttons) << c.what;
}

// A call made is not made again for the same driver; another driver may still be called, and
// an order whose state allows no call offers none.
TEST(DeliveryOrderRules, DriverCalledIsOfferedUntilTheChosenDriverIsCalled)
{
    // The state after a call to the given driver; 0 means no call was made.
    const auto called = [](int status, int driver) {
        DeliveryOrderState state = State(status);
        state.calledDriver = driver;
        return state;
    };
    const struct {
        DeliveryOrderState state;
        int chosen;
        bool offered;
        const char *what;
    } cases[] = {
        {called(22, 0), 0, true, "no call yet, no driver: the click names the missing driver"},
        {called(22, 0), Driver, true, "no call yet"},
        {called(22, Driver), Driver, false, "the chosen driver is called"},
        {called(22, Driver), Driver + 1, true, "another driver"},
        {called(22, Driver), 0, true, "no driver chosen after a call"},
        {called(25, 0), Driver, false, "a delivered order"},
        {called(4, 0), Driver, false, "an order at the reception"},
    };
    // The call is offered when the status allows it and the chosen driver differs from the one
    // called; choosing none still offers it, so the click can refuse by naming the missing driver.
    for (const auto &c : cases)
        EXPECT_EQ(DriverCallOffered(c.state, c.chosen), c.offered) << c.what;
}

TEST(DeliveryOrderRules, TheTotalIsTheExactSumOfTheThreeAmounts)
{
    const struct {
        const char *materials;
        const char *early;
        const char *labTests;
        const char *total;
    } cases[] = {
        {"0.0001", "0.0001", "0.0001", "0.0003"},
        {"1234.5", "120", "0.1", "1354.6000"},
        {"0.1", "0.2", "0", "0.3000"},
        {"900000000000", "99999999999.9999", "0.0001", "1000000000000.0000"},
    };
    // Every amount is parsed from text, so 0.1 + 0.2 must equal exactly 0.3000 and 900000000000 +
    // 99999999999.9999 + 0.0001 exactly 1000000000000.0000.
    for (const auto &c : cases) {
        const DeliveryCosts costs{Money::fromString(c.materials), Money::fromString(c.early),
                                  Money::fromString(c.labTests)};
        EXPECT_EQ(costs.total(), Money::fromString(c.total)) << c.materials << " + " << c.early << " + " << c.labTests;
    }
}

TEST(DeliveryOrderRules, RefusalsOfTheDriversCallAndTheWayBack)
{
    // A missing driver is refused with DriverMissing; any chosen driver gives 0.
    EXPECT_EQ(DriverCalledRefusal(0), DeliveryMessage::DriverMissing);
    EXPECT_EQ(DriverCalledRefusal(Driver), 0);
    // Both 0 and -1 count as no previous status, while 21 passes.
    EXPECT_EQ(DeliveryBackRefusal(0), DeliveryMessage::NoPreviousStatus);
    EXPECT_EQ(DeliveryBackRefusal(-1), DeliveryMessage::NoPreviousStatus);
    EXPECT_EQ(DeliveryBackRefusal(21), 0);
}
