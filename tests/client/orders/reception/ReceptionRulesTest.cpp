/*
 * Tests the reception screen's rules as plain functions, with no window involved. The tests cover
 * which button refuses which missing choice, which controls a reopened order enables or locks,
 * what a save sends, how a save updates the order, and how an opened order's driver and locking
 * steps are looked up. NewOrder and ReturnOrder are the two designs the rules run under; Chosen
 * builds the user's choices and Returned turns them into a return order. SaveLog stands in for the
 * writer and FakeScreenLookups for the database queries.
 */
#include "client/orders/reception/ReceptionRules.h"

#include "foundation/vocabulary/OrderCodes.h"
#include "tests/client/core/FakeScreenLookups.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Button = ReceptionButton;

const ReceptionDesign &NewOrder = NewOrderDesign();
const ReceptionDesign &ReturnOrder = ReturnOrderDesign();

ReceptionChoice Chosen(int center, int driver, const QString &received)
{
    // Doctor and return type stay 0; received is the text typed as the received number.
    return {.centerId = center, .doctorId = 0, .driverId = driver, .returnTypeId = 0, .receivedId = received};
}

// A return order is one of a return type.
ReceptionChoice Returned(ReceptionChoice choice)
{
    choice.returnTypeId = 1;
    return choice;
}

TEST(ReceptionButtons, EachButtonRefusesWhatItLacks)
{
    struct Case {
        const ReceptionDesign *design;
        Button button;
        ReceptionChoice choice;
        int refusal;
    };
    // A blank received number counts as missing, and Lab Received refuses a chosen driver with
    // DriverWithLabMessage. A return order passes without a centre, but without a return type,
    // Save and Lab Received refuse with ReturnTypeMessage.
    const Case cases[] = {
        {&NewOrder, Button::Save, Chosen(0, 0, ""), Reception::CenterNameMessage},
        {&NewOrder, Button::Save, Chosen(3, 0, ""), 0},
        {&NewOrder, Button::DriverCalled, Chosen(3, 0, ""), Reception::DriverNameMessage},
        {&NewOrder, Button::DriverCalled, Chosen(0, 5, ""), Reception::CenterNameMessage},
        {&NewOrder, Button::DriverCalled, Chosen(3, 5, ""), 0},
        {&NewOrder, Button::OrderReceived, Chosen(3, 0, "12"), Reception::DriverNameMessage},
        {&NewOrder, Button::OrderReceived, Chosen(3, 5, "  "), Reception::ReceivedNumberMessage},
        {&NewOrder, Button::OrderReceived, Chosen(0, 5, "12"), Reception::CenterNameMessage},
        {&NewOrder, Button::OrderReceived, Chosen(3, 5, "12"), 0},
        {&NewOrder, Button::LabReceived, Chosen(3, 5, "12"), Reception::DriverWithLabMessage},
        {&NewOrder, Button::LabReceived, Chosen(3, 0, ""), Reception::ReceivedNumberMessage},
        {&NewOrder, Button::LabReceived, Chosen(0, 0, "12"), Reception::CenterNameMessage},
        {&NewOrder, Button::LabReceived, Chosen(3, 0, "12"), 0},
        {&ReturnOrder, Button::Save, Returned(Chosen(0, 0, "")), 0},
        {&ReturnOrder, Button::DriverCalled, Returned(Chosen(0, 0, "")), 0},
        {&ReturnOrder, Button::LabReceived, Returned(Chosen(0, 5, "")), 0},
        {&ReturnOrder, Button::OrderReceived, Returned(Chosen(0, 0, "")), Reception::ReceivedNumberMessage},
        {&ReturnOrder, Button::OrderReceived, Returned(Chosen(0, 0, "R 9")), 0},
        {&ReturnOrder, Button::Save, Chosen(0, 0, ""), ReturnTypeMessage},
        {&ReturnOrder, Button::LabReceived, Chosen(3, 0, "R 9"), ReturnTypeMessage},
    };
    // The message names the design, button and choices so that a failing row can be found.
    for (const Case &c : cases)
        EXPECT_EQ(ReceptionRefusal(*c.design, c.button, c.choice), c.refusal)
            << c.design->formName.toStdString() << " button " << int(c.button) << " centre " << c.choice.centerId
            << " driver " << c.choice.driverId << " number '" << c.choice.receivedId.toStdString() << "'";
    // Adding a doctor also needs a centre.
    EXPECT_EQ(NewDoctorRefusal(0), Reception::CenterNameMessage);
    EXPECT_EQ(NewDoctorRefusal(3), 0);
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
    // Each expected state lists its six flags in ReceptionOpenState's member order. lockingStep
    // says whether the order has a lab or driver receipt.
    const Case cases[] = {
        {"registered", &NewOrder, 1, false, false, {true, true, false, false, false, true}},
        {"driver called", &NewOrder, 2, false, true, {true, false, false, false, false, true}},
        {"received in the lab", &NewOrder, 3, true, false, {false, false, true, true, false, true}},
        {"received from the driver", &NewOrder, 4, true, true, {false, false, true, true, false, true}},
        {"at a laboratory stage", &NewOrder, 10, true, true, {false, false, false, true, false, false}},
        {"return order, driver called", &ReturnOrder, 2, false, true, {true, false, false, false, false, true}},
        {"return order, received in the lab", &ReturnOrder, 3, false, false, {false, false, false, false, false, true}},
        {"return order, received from the driver",
         &ReturnOrder,
         4,
         true,
         true,
         {false, false, false, true, true, true}},
        {"closed, opened from the returned orders",
         &ReturnOrder,
         25,
         true,
         true,
         {false, false, false, true, true, false}},
    };
    // Each flag is compared on its own, so a failure names the flag.
    for (const Case &c : cases) {
        const ReceptionOpenState state = ReceptionStateOnOpen(*c.design, c.status, c.lockingStep, c.called);
        EXPECT_EQ(state.stepsEnabled, c.state.stepsEnabled) << c.what;
        EXPECT_EQ(state.driverCalledEnabled, c.state.driverCalledEnabled) << c.what;
        EXPECT_EQ(state.patientWorkOrderShown, c.state.patientWorkOrderShown) << c.what;
        EXPECT_EQ(state.detailsLocked, c.state.detailsLocked) << c.what;
        EXPECT_EQ(state.centerLocked, c.state.centerLocked) << c.what;
        EXPECT_EQ(state.saveEnabled, c.state.saveEnabled) << c.what;
    }
}

// A received number is pasted past the digit filter: it is capped at the column's 15
// characters, and an empty one is stored as a single blank.
TEST(ReceptionValues, TheReceivedNumberIsCappedAndNeverEmpty)
{
    struct Case {
        QString typed;
        QString stored;
    };
    // "" is stored as " ", and longer text keeps only its first 15 characters, whatever they are.
    const Case cases[] = {
        {"", " "},
        {"4711", "4711"},
        {"1'); Delete From Orders; --", "1'); Delete Fro"},
        {"12345678901234567890", "123456789012345"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReceptionValuesOf(NewOrder, {}, Chosen(3, 5, c.typed)).choice.receivedId, c.stored)
            << c.typed.toStdString();
    // The criteria that finds an order's locking steps: its lab and driver receipts.
    EXPECT_EQ(LockingStepsCriteria(1207), QStringLiteral("(Order_id = 1207) And (TransType In (%1,%2))")
                                              .arg(TransType::ReceivedInLab)
                                              .arg(TransType::ReceivedFromDriver));
}

// A save sends the registration stamp while the order is new and every step marked with its
// stamp; the server picks what to write from them.
TEST(ReceptionValues, ASaveSendsTheRegistrationWhileNewAndEveryMarkedStep)
{
    ReceptionOrder order;
    order.registered = {20261213, 930};
    order.called = {20261213, 945};
    order.received = {20261213, 1010};
    order.marks.driverCalled = true;
    order.marks.orderReceived = true;
    // An unstored order sends its registration plus each marked step with its stamp, and the
    // ReturnOrder design sets returnOrder.
    const ReceptionValues fresh = ReceptionValuesOf(ReturnOrder, order, Chosen(3, 5, "12"));
    EXPECT_EQ(fresh.orderId, 0);
    EXPECT_TRUE(fresh.returnOrder);
    EXPECT_EQ(fresh.steps, (QList<ReceptionStep>{{TransType::Registered, {20261213, 930}},
                                                  {TransType::DriverCalled, {20261213, 945}},
                                                  {TransType::ReceivedFromDriver, {20261213, 1010}}}));
    // Once the order is stored, the registration is no longer sent, and the marked lab receipt
    // goes with an empty stamp.
    order.orderId = 88;
    order.stored = true;
    order.marks = {.labReceived = true};
    const ReceptionValues stored = ReceptionValuesOf(NewOrder, order, Chosen(3, 0, "12"));
    EXPECT_EQ(stored.orderId, 88);
    EXPECT_FALSE(stored.returnOrder);
    EXPECT_EQ(stored.steps, (QList<ReceptionStep>{{TransType::ReceivedInLab, {}}}));
}

// Answers each save with the next of its numbers (0: refused) and keeps what was sent.
class SaveLog : public ReceptionWriter
{
public:
    explicit SaveLog(QList<int> answers) : m_answers(std::move(answers)) {}

    QList<ReceptionValues> sent;

    // Records the values, then consumes the next answer in the order given.
    int Save(const ReceptionValues &values) override
    {
        sent.append(values);
        return m_answers.takeFirst();
    }

private:
    QList<int> m_answers;
};

// A new order takes the number the server gave it and is sent as stored afterwards; a refused
// save leaves it new.
TEST(ReceptionSave, ANewOrderKeepsTheServersNumberOnlyOnceSaved)
{
    ReceptionOrder order;
    order.orderId = 1206;
    // The first save is refused and the next two are answered with 1207.
    SaveLog log({0, 1207, 1207});
    EXPECT_FALSE(SaveReception(NewOrder, order, Chosen(3, 5, "12"), log));
    EXPECT_FALSE(order.stored);
    EXPECT_TRUE(SaveReception(NewOrder, order, Chosen(3, 5, "12"), log));
    EXPECT_TRUE(order.stored);
    EXPECT_EQ(order.orderId, 1207);
    EXPECT_TRUE(SaveReception(NewOrder, order, Chosen(3, 5, "12"), log));
    ASSERT_EQ(log.sent.size(), 3);
    // The 1206 set on the order is not sent; the order stays new until the server numbers it.
    EXPECT_EQ(log.sent.at(1).orderId, 0) << "the number shown is only reserved on the screen";
    EXPECT_EQ(log.sent.at(2).orderId, 1207);
    EXPECT_TRUE(log.sent.at(2).steps.isEmpty()) << "the registration is written once";
}

TEST(ReceptionLookups, AnOpenedOrderShowsItsDriverAndWhetherAStepLocksIt)
{
    FakeScreenLookups lookups;
    // Each answer is registered for a table, field and criteria, and the lookup functions must ask
    // with exactly these.
    lookups.answerNextId("Orders", "Order_id", {}, 1208);
    lookups.answerLookup("Order_details", "Driver_id", OrderDriverCriteria(88), 5);
    lookups.answerCount("Order_details", LockingStepsCriteria(88), 1);
    lookups.answerCount("Order_details", LockingStepsCriteria(89), 0);
    EXPECT_EQ(NextOrderNumber(lookups), 1208);
    EXPECT_EQ(OrderDriverOf(lookups, 88), 5);
    // 88 was given one locking step and 89 none.
    EXPECT_TRUE(HasLockingStep(lookups, 88));
    EXPECT_FALSE(HasLockingStep(lookups, 89));
}

} // namespace
