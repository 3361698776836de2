/*
 * Checks the program's built-in order-status table against the Orders_Status rows that the served
 * database seeds, along with its helpers for names, lab stages and approvals. Each seeded code
 * must be found with the same Arabic and English names. The row count must also equal the number
 * of built-in codes, so a code present on only one side fails here.
 */
#include "client/core/OrderStatus.h"

#include "platform/db/Statement.h"
#include "tests/client/core/ServedDataFixture.h"
#include "tests/foundation/controls/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(OrderStatus, TheTableNamesEveryCodeAsTheDatabaseSeedsThem)
{
    ServedData served;
    db::Statement rows(
        *served.connection().connection(),
        QStringLiteral("SELECT Order_StatusId, name_a, name_e FROM Orders_Status ORDER BY Order_StatusId"));
    int count = 0;
    while (rows.next()) {
        ++count;
        const TOrderStatusInfo *info = FindOrderStatus(rows.value(0).toInt());
        ASSERT_NE(info, nullptr) << rows.value(0).toInt();
        EXPECT_EQ(QString::fromUtf8(info->NameA), rows.value(1).toString()) << info->Code;
        EXPECT_EQ(QString::fromUtf8(info->NameE), rows.value(2).toString()) << info->Code;
    }
    EXPECT_EQ(count, int(OrderStatusCodes().size()));
}

TEST(OrderStatus, NamesFollowTheInterfaceLanguageAndAnUnknownCodeHasNone)
{
    // The seeded English name has two spaces, and the expected text keeps them.
    EXPECT_EQ(OrderStatusName(OrderStatus::Empress), "Empress  order");
    EXPECT_EQ(OrderStatusName(0), "");
    EXPECT_EQ(OrderStatusName(28), "");
    ApplicationDirection arabic(Qt::RightToLeft);
    EXPECT_EQ(OrderStatusName(OrderStatus::Empress2), " امر عمل الامبريس 2");
    EXPECT_EQ(OrderStatusName(-2), "");
}

TEST(OrderStatus, StagesTheirApprovalsAndLists)
{
    const struct {
        int code;
        bool stage;
        int approval;   // ApprovalStatusOf
        int approvedOf; // StageOfApprovalStatus
    } cases[] = {
        {-1, false, 0, 0},  {1, false, 0, 0},  {5, false, 0, 0},  {6, true, 7, 0},    {7, false, 0, 6},
        {8, true, 9, 0},    {10, true, 11, 0}, {12, true, 13, 0}, {14, true, 15, 0},  {16, true, 17, 0},
        {17, false, 0, 16}, {18, true, 19, 0}, {20, true, 21, 0}, {21, false, 0, 20}, {22, false, 0, 0},
        {23, false, 0, 0},  {25, false, 0, 0}, {26, true, 27, 0}, {27, false, 0, 26}, {28, false, 0, 0},
    };
    // Each lab stage s has the approval status s + 1 that maps back to it: 6 answers 7, and
    // StageOfApprovalStatus(7) answers 6. Among these codes, only stages carry a StageList.
    for (const auto &c : cases) {
        EXPECT_EQ(OrderStatus::IsLabStage(c.code), c.stage) << c.code;
        EXPECT_EQ(ApprovalStatusOf(c.code), c.approval) << c.code;
        EXPECT_EQ(StageOfApprovalStatus(c.code), c.approvedOf) << c.code;
        const TOrderStatusInfo *info = FindOrderStatus(c.code);
        EXPECT_EQ(info && info->StageList != nullptr, c.stage) << c.code;
    }
}

} // namespace
