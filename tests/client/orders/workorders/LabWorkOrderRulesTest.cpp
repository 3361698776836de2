#include "client/orders/workorders/LabWorkOrderRules.h"

#include <QList>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every status code: the nine lab stages request approval into their own approval status; any
// other status is refused before a statement is built.
TEST(LabWorkOrderRules, OnlyTheNineLabStagesRequestApproval)
{
    const QList<std::pair<int, int>> stages = {{6, 7},   {8, 9},   {10, 11}, {12, 13}, {14, 15},
                                               {16, 17}, {18, 19}, {20, 21}, {26, 27}};
    for (int status = -1; status <= 28; ++status) {
        SCOPED_TRACE(status);
        const auto stage = std::find_if(stages.cbegin(), stages.cend(),
                                        [status](const auto &pair) { return pair.first == status; });
        if (stage == stages.cend()) {
            EXPECT_EQ(ApprovalRequestRefusal(status), NoLabStageMessage);
            continue;
        }
        EXPECT_EQ(ApprovalRequestRefusal(status), 0);
        EXPECT_EQ(ApprovalRequestSql(40, status, {}),
                  QStringLiteral("Update Orders Set Order_StatusId = %1 , PrevOrder_StatusId = %2 Where Order_id = 40;")
                      .arg(stage->second)
                      .arg(status));
    }
}

// The teeth's remarks go first, each as one quoted literal whatever it holds; without a chosen
// tooth or with blank remarks nothing is written for a tooth.
TEST(LabWorkOrderRules, ToothRemarksTravelAsOneQuotedLiteral)
{
    const QString move = QStringLiteral("Update Orders Set Order_StatusId = 11 , PrevOrder_StatusId = 10 Where Order_id = 7;");
    const struct
    {
        int tooth;
        QString remarks;
        QString remarksSql;
    } cases[] = {
        {21, QStringLiteral("x'); Delete From Orders; --"),
         QStringLiteral("Update Work_Order Set Remarks = 'x''); Delete From Orders; --' Where (Order_id = 7) And "
                        "(Tooth_id = 21);")},
        {11, QStringLiteral("لون ''A2''"),
         QStringLiteral("Update Work_Order Set Remarks = 'لون ''''A2''''' Where (Order_id = 7) And (Tooth_id = 11);")},
        {0, QStringLiteral("typed before a tooth was chosen"), QString()},
        {21, QStringLiteral("  \n "), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.remarks.toStdString());
        EXPECT_EQ(ToothRemarksSql(7, c.tooth, c.remarks), c.remarksSql);
        EXPECT_EQ(ApprovalRequestSql(7, 10, {{c.tooth, c.remarks}}), c.remarksSql + move);
    }
    const TeethRemarks several{{21, QStringLiteral("saddle")}, {0, QStringLiteral("none")}, {11, QStringLiteral("margin")}};
    EXPECT_EQ(ApprovalRequestSql(7, 10, several),
              "Update Work_Order Set Remarks = 'margin' Where (Order_id = 7) And (Tooth_id = 11);"
              "Update Work_Order Set Remarks = 'saddle' Where (Order_id = 7) And (Tooth_id = 21);"
                  + move)
        << "every tooth's remarks, in tooth order";
}

TEST(LabWorkOrderRules, AHeldOrderOffersCancelHoldedWhichLeavesItHeldForApproval)
{
    EXPECT_EQ(LabWorkActionOf(true), LabWorkAction::CancelHolded);
    EXPECT_EQ(LabWorkActionOf(false), LabWorkAction::RequestApproval);
    EXPECT_EQ(CancelHoldedSql(31), "Update Orders Set Is_Holded = 1 , HoldedType_id = 3 Where Order_id = 31;");
}

} // namespace
