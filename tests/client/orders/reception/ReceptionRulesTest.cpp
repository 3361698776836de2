#include "client/orders/reception/ReceptionRules.h"

#include "client/core/OrderStatus.h"
#include "tests/client/core/FakeScreenLookups.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Button = ReceptionButton;

const ReceptionDesign &NewOrder = NewOrderDesign();
const ReceptionDesign &ReturnOrder = ReturnOrderDesign();

ReceptionChoice Chosen(int center, int driver, const QString &received)
{
    return {.centerId = center, .doctorId = 0, .driverId = driver, .returnTypeId = 0, .receivedId = received};
}

TEST(ReceptionButtons, EachButtonRefusesWhatItLacks)
{
    struct Case {
        const ReceptionDesign *design;
        Button button;
        ReceptionChoice choice;
        int refusal;
    };
    const Case cases[] = {
        {&NewOrder, Button::Save, Chosen(0, 0, ""), CenterNameMessage},
        {&NewOrder, Button::Save, Chosen(3, 0, ""), 0},
        {&NewOrder, Button::DriverCalled, Chosen(3, 0, ""), DriverNameMessage},
        {&NewOrder, Button::DriverCalled, Chosen(0, 5, ""), CenterNameMessage},
        {&NewOrder, Button::DriverCalled, Chosen(3, 5, ""), 0},
        {&NewOrder, Button::OrderReceived, Chosen(3, 0, "12"), DriverNameMessage},
        {&NewOrder, Button::OrderReceived, Chosen(3, 5, "  "), ReceivedNumberMessage},
        {&NewOrder, Button::OrderReceived, Chosen(0, 5, "12"), CenterNameMessage},
        {&NewOrder, Button::OrderReceived, Chosen(3, 5, "12"), 0},
        {&NewOrder, Button::LabReceived, Chosen(3, 5, "12"), DriverWithLabMessage},
        {&NewOrder, Button::LabReceived, Chosen(3, 0, ""), ReceivedNumberMessage},
        {&NewOrder, Button::LabReceived, Chosen(0, 0, "12"), CenterNameMessage},
        {&NewOrder, Button::LabReceived, Chosen(3, 0, "12"), 0},
        {&ReturnOrder, Button::Save, Chosen(0, 0, ""), 0},
        {&ReturnOrder, Button::DriverCalled, Chosen(0, 0, ""), 0},
        {&ReturnOrder, Button::LabReceived, Chosen(0, 5, ""), 0},
        {&ReturnOrder, Button::OrderReceived, Chosen(0, 0, ""), ReceivedNumberMessage},
        {&ReturnOrder, Button::OrderReceived, Chosen(0, 0, "R 9"), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReceptionRefusal(*c.design, c.button, c.choice), c.refusal)
            << c.design->formName.toStdString() << " button " << int(c.button) << " centre " << c.choice.centerId
            << " driver " << c.choice.driverId << " number '" << c.choice.receivedId.toStdString() << "'";
    EXPECT_EQ(NewDoctorRefusal(0), CenterNameMessage);
    EXPECT_EQ(NewDoctorRefusal(3), 0);
}

TEST(ReceptionSteps, ASaveWritesTheMarkedStepsWithTheirStatusAndHistory)
{
    using namespace OrderStatus;
    const ReceptionStepWrite registered{TransType::Registered, 0, false};
    struct Case {
        const char *what;
        const ReceptionDesign *design;
        ReceptionMarks marks;
        bool inserted;
        QList<ReceptionStepWrite> writes;
    };
    const Case cases[] = {
        {"new order, plain save", &NewOrder, {}, true, {registered}},
        {"new order, driver called", &NewOrder, {.driverCalled = true}, true, {registered, {2, Export, true}}},
        {"new order, lab received", &NewOrder, {.labReceived = true}, true, {registered, {3, InLab, true}}},
        {"new order, driver called and received", &NewOrder, {.driverCalled = true, .orderReceived = true}, true,
         {registered, {2, Export, true}, {4, Received, true}}},
        {"stored order, plain save", &NewOrder, {}, false, {}},
        {"stored order, save after the driver call", &NewOrder, {.driverCalled = true}, false, {{2, Export, true}}},
        {"stored order, lab reception wins over the call", &NewOrder, {.driverCalled = true, .labReceived = true}, false,
         {{3, InLab, true}}},
        {"stored order, received from the driver", &NewOrder, {.driverCalled = true, .orderReceived = true}, false,
         {{2, Export, true}, {4, Received, true}}},
        {"return order, driver called", &ReturnOrder, {.driverCalled = true}, true, {registered, {2, Export, false}}},
        {"return order, lab received writes no row", &ReturnOrder, {.labReceived = true}, true,
         {registered, {0, InLab, false}}},
        {"stored return order, received", &ReturnOrder, {.orderReceived = true}, false, {{4, Received, false}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReceptionStepWrites(*c.design, c.marks, c.inserted), c.writes) << c.what;
}

TEST(ReceptionSteps, AReceivedOrderOpensWithItsStepsLocked)
{
    struct Case {
        const char *what;
        const ReceptionDesign *design;
        int status;
        bool lockingStep;
        bool called;
        ReceptionOpenState state;
    };
    const Case cases[] = {
        {"registered", &NewOrder, 1, false, false, {true, true, false, false, false}},
        {"driver called", &NewOrder, 2, false, true, {true, false, false, false, false}},
        {"received in the lab", &NewOrder, 3, true, false, {false, false, true, true, false}},
        {"received from the driver", &NewOrder, 4, true, true, {false, false, true, true, false}},
        {"return order, driver called", &ReturnOrder, 2, false, true, {true, true, false, false, false}},
        {"return order, received in the lab", &ReturnOrder, 3, false, false, {false, false, false, false, false}},
        {"return order, received from the driver", &ReturnOrder, 4, true, true, {false, false, false, true, true}},
    };
    for (const Case &c : cases) {
        const ReceptionOpenState state = ReceptionStateOnOpen(*c.design, c.status, c.lockingStep, c.called);
        EXPECT_EQ(state.stepsEnabled, c.state.stepsEnabled) << c.what;
        EXPECT_EQ(state.driverCalledEnabled, c.state.driverCalledEnabled) << c.what;
        EXPECT_EQ(state.patientWorkOrderShown, c.state.patientWorkOrderShown) << c.what;
        EXPECT_EQ(state.detailsLocked, c.state.detailsLocked) << c.what;
        EXPECT_EQ(state.centerLocked, c.state.centerLocked) << c.what;
    }
}

// A received number is pasted past the digit filter: it stays one literal, capped at the
// column's 15 characters, and an empty one is stored as a single blank.
TEST(ReceptionStatements, TheReceivedNumberStaysOneCappedLiteral)
{
    struct Case {
        QString typed;
        QString literal;
    };
    const Case cases[] = {
        {"", "' '"},
        {"4711", "'4711'"},
        {"O'Brien", "'O''Brien'"},
        {"1'); Delete From Orders; --", "'1''); Delete Fro'"},
        {"12345678901234567890", "'123456789012345'"},
    };
    ReceptionChoice choice{.centerId = 3, .doctorId = 9, .driverId = 5, .returnTypeId = 2, .receivedId = {}};
    for (const Case &c : cases) {
        choice.receivedId = c.typed;
        EXPECT_EQ(OrderInsertSql(NewOrder, choice, 7),
                  "Insert into Orders (Order_id, Center_id, Doctor_id, Received_id, Order_StatusId, User_id) Values (?1, "
                  "3, 9, " + c.literal + ", 1, 7)")
            << c.typed.toStdString();
        EXPECT_EQ(OrderUpdateSql(1207, choice),
                  "Update Orders set Center_id = 3, Doctor_id = 9, Received_id = " + c.literal + " Where Order_id = 1207")
            << c.typed.toStdString();
    }
    choice.receivedId = "8";
    EXPECT_EQ(OrderInsertSql(ReturnOrder, choice, 7),
              "Insert into Orders (Order_id, Center_id, Doctor_id, Received_id, Order_StatusId, ReturnType_id, User_id)"
              " Values (?1, 3, 9, '8', 1, 2, 7)");
    EXPECT_EQ(OrderStatusSql(1207, OrderStatus::Received), "Update Orders Set Order_StatusId = 4 Where Order_id = 1207");
    EXPECT_EQ(LockingStepsCriteria(1207), "(Order_id = 1207) And ((TransType = 3) Or (TransType = 4))");
}

// Notes each write of a save as a line and refuses the one numbered refuseAt (1 the first).
class WriteLog : public ReceptionWriter
{
public:
    explicit WriteLog(int refuseAt = 0) : m_refuseAt(refuseAt) {}

    QStringList lines;

    int InsertOrder(const QString &sql) override { return write(sql) ? 1207 : 0; }
    bool Exec(const QString &sql) override { return write(sql); }
    bool SaveStep(int transType, int orderId, ServerStamp stamp, int driverId) override
    {
        return write(QStringLiteral("step %1 of %2 at %3 %4 driver %5")
                         .arg(transType)
                         .arg(orderId)
                         .arg(stamp.date)
                         .arg(stamp.time)
                         .arg(driverId));
    }
    void AddHistory(int orderId, int status, int userId) override
    {
        write(QStringLiteral("history %1 of %2 by %3").arg(status).arg(orderId).arg(userId));
    }

private:
    bool write(const QString &line)
    {
        lines.append(line);
        return lines.size() != m_refuseAt;
    }

    int m_refuseAt;
};

ReceptionOrder CalledNewOrder()
{
    ReceptionOrder order;
    order.marks.driverCalled = true;
    order.registered = {20261213, 930};
    order.called = {20261213, 945};
    return order;
}

const ReceptionChoice Driver5{.centerId = 3, .doctorId = 9, .driverId = 5, .returnTypeId = 0, .receivedId = "12"};

TEST(ReceptionSave, ANewOrderIsInsertedThenEachStepWithItsStampStatusAndHistory)
{
    ReceptionOrder order = CalledNewOrder();
    FakeScreenLookups lookups;
    WriteLog log;
    EXPECT_TRUE(SaveReception(NewOrder, order, Driver5, 7, lookups, log));
    EXPECT_EQ(log.lines, QStringList({OrderInsertSql(NewOrder, Driver5, 7), "step 1 of 1207 at 20261213 930 driver 5",
                                      "step 2 of 1207 at 20261213 945 driver 5",
                                      OrderStatusSql(1207, OrderStatus::Export), "history 2 of 1207 by 7"}));
    EXPECT_TRUE(order.stored);
    EXPECT_EQ(order.orderId, 1207);
    EXPECT_TRUE(lookups.asked().isEmpty()) << "a new order has no steps to look up";
}

TEST(ReceptionSave, AStoredOrderIsUpdatedUnlessReceivedFromTheDriver)
{
    ReceptionOrder order{.orderId = 88, .stored = true};
    order.marks.orderReceived = true;
    order.received = {20261214, 1010};
    {
        FakeScreenLookups lookups;
        lookups.answerCount("Order_details", ReceivedFromDriverCriteria(88), 0);
        WriteLog log;
        EXPECT_TRUE(SaveReception(ReturnOrder, order, Driver5, 7, lookups, log));
        EXPECT_EQ(log.lines, QStringList({OrderUpdateSql(88, Driver5), "step 4 of 88 at 20261214 1010 driver 5",
                                          OrderStatusSql(88, OrderStatus::Received)}))
            << "a return order writes no history";
    }
    FakeScreenLookups lookups;
    lookups.answerCount("Order_details", ReceivedFromDriverCriteria(88), 1);
    WriteLog log;
    EXPECT_TRUE(SaveReception(ReturnOrder, order, Driver5, 7, lookups, log));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(" | ").toStdString();
}

TEST(ReceptionLookups, AnOpenedOrderShowsItsDriverAndWhetherAStepLocksIt)
{
    FakeScreenLookups lookups;
    lookups.answerNextId("Orders", "Order_id", {}, 1208);
    lookups.answerLookup("Order_details", "Driver_id", OrderDriverCriteria(88), 5);
    lookups.answerCount("Order_details", LockingStepsCriteria(88), 1);
    lookups.answerCount("Order_details", LockingStepsCriteria(89), 0);
    EXPECT_EQ(NextOrderNumber(lookups), 1208);
    EXPECT_EQ(OrderDriverOf(lookups, 88), 5);
    EXPECT_TRUE(HasLockingStep(lookups, 88));
    EXPECT_FALSE(HasLockingStep(lookups, 89));
}

// The first refused write ends the save: nothing after it is sent, what came before stays.
TEST(ReceptionSave, TheFirstRefusedWriteEndsTheSave)
{
    struct Case {
        int refuseAt;
        int linesSent;
        bool stored;
    };
    const Case cases[] = {
        {1, 1, false}, // the insert: the order stays new
        {2, 2, true},  // the registration row
        {3, 3, true},  // the driver call's row: no status, no history
        {4, 4, true},  // the status: no history
    };
    for (const Case &c : cases) {
        ReceptionOrder order = CalledNewOrder();
        FakeScreenLookups lookups;
        WriteLog log(c.refuseAt);
        EXPECT_FALSE(SaveReception(NewOrder, order, Driver5, 7, lookups, log)) << "refused at " << c.refuseAt;
        EXPECT_EQ(log.lines.size(), c.linesSent) << "refused at " << c.refuseAt;
        EXPECT_EQ(order.stored, c.stored) << "refused at " << c.refuseAt;
    }
}

} // namespace
