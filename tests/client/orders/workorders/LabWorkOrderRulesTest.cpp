#include "client/orders/workorders/LabWorkOrderRules.h"

#include "foundation/vocabulary/OrderSteps.h"

#include <QList>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Every status code: the nine lab stages request approval into their own approval status; any
// other status is refused before anything is sent.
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
            EXPECT_EQ(OrderSteps::ApprovalOfStage(status), 0);
            continue;
        }
        EXPECT_EQ(ApprovalRequestRefusal(status), 0);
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
    for (const QString &item : TeethRemarksText(typed).split(u';')) {
        const QStringList fields = item.split(u':');
        ASSERT_EQ(fields.size(), 2) << item.toStdString();
        received.append({fields.at(0).toInt(), QUrl::fromPercentEncoding(fields.at(1).toLatin1())});
    }
    EXPECT_EQ(received, (QList<std::pair<int, QString>>{{11, typed.value(11)}, {21, typed.value(21)}}));
    EXPECT_EQ(TeethRemarksText({{0, QStringLiteral("none")}, {21, QStringLiteral(" ")}}), QString());
}

TEST(LabWorkOrderRules, AHeldOrderOffersCancelHolded)
{
    EXPECT_EQ(LabWorkActionOf(true), LabWorkAction::CancelHolded);
    EXPECT_EQ(LabWorkActionOf(false), LabWorkAction::RequestApproval);
}

} // namespace
