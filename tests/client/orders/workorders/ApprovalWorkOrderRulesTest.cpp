/*
 * Tests the rules behind the approval work order without a server or a window. They check which
 * buttons a loaded order state offers, how a dataset row becomes that state, how a history row's
 * hint is built, which refusal number each check gives, and how typed entries become the values
 * sent to the server. Each test builds its input directly, either through the State helper or a
 * small in-memory DataSet, and compares one free function's result with expected values, mostly
 * from a table of cases.
 */
#include "client/orders/workorders/ApprovalWorkOrderRules.h"

#include "client/orders/chart/TeethChartRules.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

namespace {

// Any order number will do; it is copied into each state so that the loaded-state test can compare
// it.
constexpr int OrderId = 310;
// A non-zero technician: 0 stands for no technician chosen and is refused with TechnicianMissing.
constexpr int Technician = 7;
// Apostrophes, semicolons and a comment marker in one text, used to show that texts reach the
// values exactly as typed.
const QString Hostile = QStringLiteral("it's'; Drop Table Orders; --");

// Builds a loaded state whose previous status is always 0. The hold type is kept only when the
// order is held, as a loaded unheld order would carry 0. For example, State(5, 6, true) gives
// {310, {5, 0, true, ForApproval, false}, 6}.
ApprovalOrderState State(int status, int nextStatus, bool held = false, bool denied = false,
                         int holdType = HoldedType::ForApproval)
{
    return {OrderId, {status, 0, held, held ? holdType : 0, denied}, nextStatus};
}

} // namespace

// The moves are offered only while the order waits for approval: an order sent back to a lab
// stage is the laboratory's, a denied one the delivery's.
TEST(ApprovalWorkOrderRules, ButtonsFollowTheLoadedState)
{
    // Each row pairs a state with the six flags ApprovalButtonsOf should return, plus a label
    // naming the case when it fails.
    const struct {
        ApprovalOrderState state;
        ApprovalButtons buttons; // hold shown, enabled; deny shown, enabled; back enabled; approve enabled
        const char *what;
    } cases[] = {
        {State(5, 6), {true, true, true, true, false, true}, "a job order approved: no way back"},
        {State(7, 8), {false, false, true, true, true, true}, "model approved: denial without hold"},
        {State(9, 10), {false, false, false, false, true, true}, "past the model: neither hold nor denial"},
        {State(5, 6, true), {true, false, true, false, false, true}, "held: hold and denial disabled"},
        {State(5, 6, true, false, HoldedType::ForDelivery),
         {true, false, true, false, false, true},
         "held for delivery: approval says to cancel the hold"},
        {State(7, 6, false, true), {true, false, true, false, false, false}, "denied: no move at all"},
        {State(23, 0), {true, false, true, false, false, false}, "at the denied status: no move at all"},
        {State(4, 6), {true, true, true, true, false, true}, "before approval: no way back"},
        {State(6, 8), {false, false, false, false, false, false}, "sent back to the model stage: the lab's"},
        {State(26, 22), {false, false, false, false, false, false}, "at the ceramist 2 stage: the lab's"},
        {State(27, 22), {false, false, false, false, true, true}, "ceramist 2 approved"},
        {State(22, 0), {true, false, true, false, false, false}, "ready for delivery: the delivery's"},
        {State(25, 0), {true, false, true, false, false, false}, "closed: the delivery's"},
    };
    // The label is streamed after the comparison so that a failing row names its own case.
    for (const auto &c : cases)
        EXPECT_EQ(ApprovalButtonsOf(c.state), c.buttons) << c.what;
}

// The state that the steps send back is the whole state the server checks.
TEST(ApprovalWorkOrderRules, LoadedStateReadsBitsAsNonZeroAndNullsAsNothing)
{
    // Only integer fields are created, and Is_Denied is never set, so its null must read as false.
    DataSet order;
    for (const char *name :
         {"Order_id", "Order_StatusId", "PrevOrder_StatusId", "Is_Holded", "HoldedType_id", "Is_Denied"})
        order.createField<IntegerField>(QLatin1String(name));
    order.open();
    order.append();
    order.fieldByName(QStringLiteral("Order_id")).setAsVariant(OrderId);
    order.fieldByName(QStringLiteral("Order_StatusId")).setAsVariant(9);
    order.fieldByName(QStringLiteral("PrevOrder_StatusId")).setAsVariant(8);
    // A bit stored as -1 must read as held, because any non-zero value counts.
    order.fieldByName(QStringLiteral("Is_Holded")).setAsVariant(-1);
    order.fieldByName(QStringLiteral("HoldedType_id")).setAsVariant(HoldedType::ForDelivery);
    order.post();
    // The next status is passed in and not read from the row, so the state's nextStatus is 10
    // whatever the set holds.
    const ApprovalOrderState state = ApprovalOrderStateOf(order, 10);
    EXPECT_EQ(state.orderId, OrderId);
    EXPECT_EQ(state.order, (OrderSteps::OrderState{9, 8, true, HoldedType::ForDelivery, false}));
    EXPECT_EQ(state.nextStatus, 10);
}

TEST(ApprovalWorkOrderRules, AHistoryStepsHintNamesItsStatusInTheLanguageAndItsMessage)
{
    DataSet step;
    for (const char *name : {"Name_a", "Name_e", "MsgRemarks"})
        step.createField<StringField>(QLatin1String(name), 100);
    step.open();
    step.append();
    step.fieldByName(QStringLiteral("Name_a")).setAsVariant(QStringLiteral("امر عمل الشمع"));
    step.fieldByName(QStringLiteral("Name_e")).setAsVariant(QStringLiteral("Wax order"));
    step.fieldByName(QStringLiteral("MsgRemarks")).setAsVariant(QStringLiteral("Margins checked"));
    step.post();
    // The flag picks the name column, true for Name_a and false for Name_e, and " - " joins it to
    // the step's message.
    EXPECT_EQ(HistoryStepHint(step, false), "Wax order - Margins checked");
    EXPECT_EQ(HistoryStepHint(step, true), QStringLiteral("امر عمل الشمع - Margins checked"));
}

TEST(ApprovalWorkOrderRules, ChecksComeBeforeAnythingIsWritten)
{
    // The fields run as three amounts, then the Emax type, then a text, matching the values at the
    // end of this file; "2" is a valid first amount.
    const ApprovalEntries entries{QStringLiteral("2"), QString(), QString(), QString(), QString()};
    const ApprovalEntries badCount{QStringLiteral("2x"), QString(), QString(), QString(), QString()};
    // One half above the 1000000000 that the last test accepts, so the range check refuses it.
    const ApprovalEntries tooLarge{QString(), QStringLiteral("1000000000.5"), QString(), QString(), QString()};
    const ApprovalEntries negative{QString(), QString(), QStringLiteral("-1"), QString(), QString()};
    const struct {
        ApprovalOrderState state;
        int technician;
        ApprovalEntries entries;
        // 0 means the approval is accepted; any other value is the ApprovalMessage the user would
        // see.
        int refusal;
    } cases[] = {
        {State(9, 10), Technician, entries, 0},
        {State(9, 10, true, false, HoldedType::ForDelivery), Technician, entries, ApprovalMessage::CancelHoldFirst},
        {State(9, 10, true, false, HoldedType::ForApproval), Technician, entries, 0},
        {State(9, 0), Technician, entries, ApprovalMessage::NoNextStage},
        {State(9, 11), Technician, entries, ApprovalMessage::NoNextStage},
        // The delivery section works at 22 to 25, but approval goes on to delivery only: denied,
        // held and closed are their own steps'.
        {State(21, 22), Technician, entries, 0},
        {State(21, 23), Technician, entries, ApprovalMessage::NoNextStage},
        {State(21, 24), Technician, entries, ApprovalMessage::NoNextStage},
        {State(21, 25), Technician, entries, ApprovalMessage::NoNextStage},
        {State(9, 10), 0, entries, ApprovalMessage::TechnicianMissing},
        {State(9, 10), Technician, badCount, ApprovalMessage::InvalidCount},
        {State(9, 10), Technician, tooLarge, ApprovalMessage::InvalidCount},
        {State(9, 10), Technician, negative, ApprovalMessage::InvalidCount},
        {State(27, 22), Technician, entries, 0},
    };
    // The state's status and next status are streamed so that a failing row can be told apart from
    // the others.
    for (const auto &c : cases)
        EXPECT_EQ(ApprovalRefusal(c.state, c.technician, c.entries), c.refusal)
            << c.state.order.status << " -> " << c.state.nextStatus;

    // A reason made only of spaces and a newline counts as missing.
    EXPECT_EQ(DenialRefusal(QStringLiteral("  \n")), ApprovalMessage::DeniedReasonMissing);
    EXPECT_EQ(DenialRefusal(QStringLiteral("Cracked")), 0);
    EXPECT_EQ(BackRefusal(QString()), ApprovalMessage::MessageMissing);
    EXPECT_EQ(BackRefusal(QStringLiteral("Redo the margin")), 0);
    // 0 means there is no previous status, so going back is refused instead of setting status 0.
    EXPECT_EQ(PreviousStatusRefusal(0), ApprovalMessage::NoPreviousStatus);
    EXPECT_EQ(PreviousStatusRefusal(8), 0);
}

TEST(ApprovalWorkOrderRules, ChartRefusalsTakeTheScreensNumbers)
{
    // The chart's own refusal numbers are mapped onto the approval screen's messages, and 0 stays
    // 0.
    EXPECT_EQ(ApprovalToothRefusal(SaddleRelationRefusal), ApprovalMessage::SaddleContactMissing);
    EXPECT_EQ(ApprovalToothRefusal(1), ApprovalMessage::ToothDataMissing);
    EXPECT_EQ(ApprovalToothRefusal(2), ApprovalMessage::InvalidTooth);
    EXPECT_EQ(ApprovalToothRefusal(0), 0);
}

// What the server takes: the counts as exact amounts, a blank one as 0, the Emax type trimmed and
// the texts as typed.
TEST(ApprovalWorkOrderRules, EntriesTravelAsAmountsAndTextsAsTyped)
{
    const ApprovalEntries typed{QString(), QStringLiteral(" 3 "), QStringLiteral("12.25"),
                                QStringLiteral(" ") + Hostile + QStringLiteral(" "), Hostile};
    // A blank amount becomes an empty Money, " 3 " is trimmed to 3, and the Emax type loses its
    // surrounding spaces to equal Hostile.
    EXPECT_EQ(ApprovalValuesOf(typed),
              (ApprovalValues{Money(), Money::fromInteger(3), Money::fromString("12.25"), Hostile, Hostile}));
    // This is the top of the accepted range: the same value plus a half is refused above.
    EXPECT_EQ(ApprovalEntriesRefusal({QStringLiteral("1000000000"), QString(), QString(), QString(), QString()}), 0)
        << "the largest amount the books take";
}
