#include "client/orders/delivery/DeliveryOrderRules.h"

#include "client/core/OrderStatus.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

namespace {

constexpr int OrderId = 410;
constexpr int Driver = 6;
constexpr int User = 2;
constexpr ServerStamp Stamp{20241203, 1545};

DeliveryOrderState State(int status, int prevStatus = 0, bool held = false, bool denied = false)
{
    return {OrderId, 41, status, prevStatus, held, denied};
}

// The columns that the screen's statements write, in a database of their own, so that each
// statement is run and its effect read. Order 410 has a driver call, order 411 a delivery.
class DeliveryStatementsRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.executeScript(QStringLiteral(
            "CREATE TABLE Orders (Order_id INTEGER PRIMARY KEY, Order_StatusId INTEGER, PrevOrder_StatusId INTEGER, "
            "Is_Holded INTEGER, HoldedType_id INTEGER, Total_Cost REAL, Credits REAL, Voucher_id INTEGER);"
            "CREATE TABLE Order_details (TransType INTEGER, TransID INTEGER, Order_id INTEGER, Trans_time INTEGER, "
            "Trans_date INTEGER, Driver_id INTEGER DEFAULT 0, Driver2_id INTEGER DEFAULT 0, User_id INTEGER, "
            "PRIMARY KEY (TransID, Order_id));"
            "INSERT INTO Orders VALUES (410, 22, 21, 0, 0, 77.5, 10, 3);"
            "INSERT INTO Orders VALUES (411, 22, 21, 0, 0, 5, 5, 4);"
            "INSERT INTO Order_details VALUES (22, 1, 410, 900, 20241201, 0, 5, 1);"
            "INSERT INTO Order_details VALUES (25, 7, 411, 1000, 20241130, 0, 5, 1);"));
    }
    QString order(const QString &columns, int orderId = OrderId)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM Orders WHERE Order_id = ?1").arg(columns), {orderId})
            .toString();
    }
    // The order's steps, type:id:time:date:driver2:user, by type.
    QString steps(int orderId = OrderId)
    {
        return db
            .scalar(QStringLiteral("SELECT group_concat(s, ',') FROM (SELECT TransType || ':' || TransID || ':' || "
                                   "Trans_time || ':' || Trans_date || ':' || Driver2_id || ':' || User_id AS s FROM "
                                   "Order_details WHERE Order_id = ?1 ORDER BY TransType)"),
                    {orderId})
            .toString();
    }

    db::Connection db{QStringLiteral(":memory:")};
};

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
         {true, false, true, false, false, true, true, true, true, true, false, true},
         "still in the lab: not delivered from here"},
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
    for (const auto &c : cases)
        EXPECT_EQ(DeliveryButtonsOf(c.state), c.buttons) << c.what;
}

// A call made is not made again for the same driver; another driver may still be called, and
// an order whose state allows no call offers none.
TEST(DeliveryOrderRules, DriverCalledIsOfferedUntilTheChosenDriverIsCalled)
{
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
    for (const auto &c : cases) {
        const DeliveryCosts costs{Money::fromString(c.materials), Money::fromString(c.early),
                                  Money::fromString(c.labTests)};
        EXPECT_EQ(costs.total(), Money::fromString(c.total)) << c.materials << " + " << c.early << " + " << c.labTests;
    }
}

TEST(DeliveryOrderRules, RefusalsOfTheDriversCallAndTheWayBack)
{
    EXPECT_EQ(DriverCalledRefusal(0), DeliveryMessage::DriverMissing);
    EXPECT_EQ(DriverCalledRefusal(Driver), 0);
    EXPECT_EQ(DeliveryBackRefusal(0), DeliveryMessage::NoPreviousStatus);
    EXPECT_EQ(DeliveryBackRefusal(-1), DeliveryMessage::NoPreviousStatus);
    EXPECT_EQ(DeliveryBackRefusal(21), 0);
}

TEST(DeliveryOrderRules, CashVouchersAreTheOrdersOwnUndeletedCollectAndOutlayVouchers)
{
    EXPECT_EQ(OrderCashVoucherCriteria(OrderId),
              "(Pay_method=0) And (Order_id=410) And (Deleted=0) and (Voucher_type in (0,1)) ");
}

// The save writes money in the C locale with every decimal, the total only when it was computed.
TEST_F(DeliveryStatementsRun, TheSaveWritesExactMoneyAndKeepsAnUncomputedTotal)
{
    const struct {
        std::optional<Money> total;
        const char *paid;
        const char *stored; // Total_Cost|Credits
    } cases[] = {
        {Money::fromString("1234.5"), "0.0001", "1234.5|0.0001"},
        {Money::fromString("987654321.25"), "-30", "987654321.25|-30.0"},
        {std::nullopt, "120", "987654321.25|120.0"}, // the stored total stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        db.executeScript(DeliverySaveSql(OrderId, c.total, Money::fromString(c.paid)));
        EXPECT_EQ(order("Total_Cost || '|' || Credits"), c.stored);
    }
    EXPECT_EQ(order("Total_Cost || '|' || Credits", 411), "5.0|5.0") << "another order is untouched";
}

// The delivery writes its step (added, numbered within its order), status 25 and the save;
// a second delivery rewrites the step.
TEST_F(DeliveryStatementsRun, TheDeliveryWritesItsStepTheStatusAndTheSave)
{
    db.executeScript(DeliveredSql(OrderId, Stamp, Driver, User, Money::fromString("300.125"), Money::fromInteger(120)));
    EXPECT_EQ(steps(), "22:1:900:20241201:5:1,25:2:1545:20241203:6:2");
    EXPECT_EQ(order("Order_StatusId || '|' || PrevOrder_StatusId || '|' || Total_Cost || '|' || Credits"),
              "25|21|300.125|120.0");

    db.executeScript(DeliveredSql(OrderId, {20241204, 830}, 0, 3, std::nullopt, Money()));
    EXPECT_EQ(steps(), "22:1:900:20241201:5:1,25:2:830:20241204:0:3");
    EXPECT_EQ(order("Total_Cost || '|' || Credits"), "300.125|0.0");
    EXPECT_EQ(steps(411), "25:7:1000:20241130:5:1");
}

TEST_F(DeliveryStatementsRun, TheDriversCallRewritesItsStep)
{
    db.executeScript(DeliveryStepSql(TransType::DeliveryDriverCalled, OrderId, Stamp, Driver, User));
    EXPECT_EQ(steps(), "22:1:1545:20241203:6:2");
    db.executeScript(DeliveryStepSql(TransType::DeliveryDriverCalled, 411, Stamp, Driver, User));
    EXPECT_EQ(steps(411), "22:8:1545:20241203:6:2,25:7:1000:20241130:5:1");
}

TEST_F(DeliveryStatementsRun, HeldDeliveredAndTheVoucherNumber)
{
    db.executeScript(HeldDeliveredSql(OrderId));
    EXPECT_EQ(order("Order_StatusId || '|' || Is_Holded || '|' || HoldedType_id"), "22|1|2");

    for (const int unsaved : {0, -1})
        EXPECT_EQ(OrderVoucherSql(OrderId, unsaved), QString()) << unsaved;
    db.executeScript(OrderVoucherSql(OrderId, 17));
    EXPECT_EQ(order("Voucher_id"), "17");
    EXPECT_EQ(order("Voucher_id", 411), "4");
}
