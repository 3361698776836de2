#include "client/orders/workorders/LabWorkOrderRules.h"

#include "foundation/utils/ListArguments.h"
#include "foundation/vocabulary/OrderSteps.h"

#include <QList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every status code: the nine lab stages request approval into their own approval status; any
// other status is refused before anything is sent.
TEST(LabWorkOrderRules, OnlyTheNineLabStagesRequestApproval)
{
    using namespace OrderStatus;
    const QList<std::pair<int, int>> stages =
        {{Model, ModelApproved}, {CadCam, CadCamApproved},     {Wax, WaxApproved},
         {Metal, MetalApproved}, {Empress, EmpressApproved},   {Ceramist1, Ceramist1Approved},
         {Wax2, Wax2Approved},   {Empress2, Empress2Approved}, {Ceramist2, Ceramist2Approved}};
    for (int status = Uncomplete; status <= Ceramist2Approved + 1; ++status) {
        SCOPED_TRACE(status);
        const auto stage = std::find_if(stages.cbegin(), stages.cend(),
                                        [status](const auto &pair) { return pair.first == status; });
        if (stage == stages.cend()) {
            EXPECT_EQ(ApprovalRequestRefusal({status}), NoLabStageMessage);
            EXPECT_EQ(OrderSteps::ApprovalOfStage(status), 0);
            continue;
        }
        EXPECT_EQ(ApprovalRequestRefusal({status}), 0);
        EXPECT_EQ(ApprovalRequestRefusal({status, 0, true, HoldedType::ForApproval}), NoLabStageMessage) << "held";
        EXPECT_EQ(OrderSteps::ApprovalOfStage(status), stage->second);
    }
}

// The teeth's remarks travel in tooth order as "tooth:remarks" items, each text whole whatever
// it holds (the list's own separators included); without a chosen tooth or with blank remarks
// nothing travels for a tooth.
TEST(LabWorkOrderRules, ToothRemarksTravelWholeInToothOrder)
{
    const TeethRemarks typed{{21, QStringLiteral("x'); Delete From Orders; --")},
                             {0, QStringLiteral("typed before a tooth was chosen")},
                             {11, QStringLiteral("لون A2: 50% ;")},
                             {31, QStringLiteral("  \n ")}};
    QList<std::pair<int, QString>> received;
    for (const QStringList &item : SplitListArgument(TeethRemarksText(typed))) {
        ASSERT_EQ(item.size(), 2) << item.join(u':').toStdString();
        received.append({item.at(0).toInt(), item.at(1)});
    }
    EXPECT_EQ(received, (QList<std::pair<int, QString>>{{11, typed.value(11)}, {21, typed.value(21)}}));
    EXPECT_EQ(TeethRemarksText({{0, QStringLiteral("none")}, {21, QStringLiteral(" ")}}), QString());
}

// A held order offers Cancel Holded to every user who opens it; the request of approval is the
// assignee's alone, as the stage lists open an order for him only.
TEST(LabWorkOrderRules, AHeldOrderOffersCancelHoldedAndTheRequestIsTheAssignees)
{
    constexpr int Technician = 12;
    const OrderSteps::OrderState atWax{10, 9};
    const OrderSteps::OrderState held{7, 6, true, HoldedType::ForDelivery};
    const struct {
        OrderSteps::OrderState loaded;
        int assignee;
        int user;
        LabWorkButtons buttons; // cancel holded; request shown, enabled
        const char *what;
    } cases[] = {
        {atWax, Technician, Technician, {false, true, true}, "the assignee asks for approval"},
        {atWax, Technician, Technician + 1, {false, true, false}, "another user sees it read only"},
        {atWax, 0, 0, {false, true, false}, "no assignee, no user"},
        {held, 0, Technician, {true, false, false}, "a held order is handed over by whoever opens it"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LabWorkButtonsOf(c.loaded, c.assignee, c.user), c.buttons) << c.what;
}

} // namespace
