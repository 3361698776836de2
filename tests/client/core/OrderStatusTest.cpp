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
    EXPECT_EQ(OrderStatusName(OrderStatus::Empress), "Empress  order");
    EXPECT_EQ(OrderStatusName(0), "");
    EXPECT_EQ(OrderStatusName(28), "");
    ApplicationDirection arabic(Qt::RightToLeft);
    EXPECT_EQ(OrderStatusName(OrderStatus::Empress2), " امر عمل الامبريس 2");
    EXPECT_EQ(OrderStatusName(-2), "");
}

TEST(OrderStatus, StagesTheirApprovalsAndLaboratoryProcedures)
{
    const struct {
        int code;
        bool stage;
        int approval;   // ApprovalStatusOf
        int approvedOf; // StageOfApprovalStatus
        int labProc;
    } cases[] = {
        {-1, false, 0, 0, 0},  {1, false, 0, 0, 0},   {5, false, 0, 0, 0},   {6, true, 7, 0, 1},
        {7, false, 0, 6, 0},   {8, true, 9, 0, 2},    {10, true, 11, 0, 3},  {12, true, 13, 0, 4},
        {14, true, 15, 0, 5},  {16, true, 17, 0, 8},  {17, false, 0, 16, 0}, {18, true, 19, 0, 6},
        {20, true, 21, 0, 7},  {21, false, 0, 20, 0}, {22, false, 0, 0, 10}, {23, false, 0, 0, 10},
        {25, false, 0, 0, 10}, {26, true, 27, 0, 9},  {27, false, 0, 26, 0}, {28, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OrderStatus::IsLabStage(c.code), c.stage) << c.code;
        EXPECT_EQ(ApprovalStatusOf(c.code), c.approval) << c.code;
        EXPECT_EQ(StageOfApprovalStatus(c.code), c.approvedOf) << c.code;
        const TOrderStatusInfo *info = FindOrderStatus(c.code);
        EXPECT_EQ(info ? info->LabProc : 0, c.labProc) << c.code;
        EXPECT_EQ(info && info->StageList != nullptr, c.stage) << c.code;
    }
}

TEST(OrderStatus, ProceduresLeadToTheServersStatuses)
{
    const int expected[][2] = {{1, 6},  {2, 8},  {3, 10}, {4, 12},  {5, 14},  {6, 18},
                               {7, 20}, {8, 16}, {9, 26}, {10, 22}, {11, 11}, {0, 0}};
    for (const auto &[proc, status] : expected)
        EXPECT_EQ(StatusOfLabProc(proc), status) << proc;
}

} // namespace
