#include "client/app/ScreenTable.h"
#include "foundation/vocabulary/ErrorMessageCodes.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/OrderSteps.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "foundation/vocabulary/StockTypes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/TableWriters.h"
#include "tests/support/TempFolder.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace {

QSet<QString> ScreenTableKeys()
{
    QSet<QString> keys;
    for (const ScreenEntry &entry : ScreenTable()) {
        if (*entry.key)
            keys.insert(QString::fromLatin1(entry.key));
    }
    return keys;
}

// Every screen whose rights the server checks a client's write against, with where it is named.
QList<std::pair<QString, QString>> ServerRightsScreens()
{
    QList<std::pair<QString, QString>> named;
    for (const TableWriters &writers : ClientTableWriters()) {
        for (const QStringList *screens : {&writers.add, &writers.edit, &writers.remove}) {
            for (const QString &screen : *screens) {
                if (screen != EveryUser)
                    named.append({screen, QStringLiteral("the writers of %1").arg(writers.table)});
            }
        }
    }
    return named;
}

} // namespace

TEST(Vocabulary, TheScreenTableRegistersEveryScreenKeyAndNoOther)
{
    QSet<QString> vocabulary;
    for (const char *key : ScreenKeys::All)
        vocabulary.insert(QString::fromLatin1(key));
    const QSet<QString> table = ScreenTableKeys();
    EXPECT_EQ(QSet<QString>(vocabulary).subtract(table), QSet<QString>()) << "keys no screen registers";
    EXPECT_EQ(QSet<QString>(table).subtract(vocabulary), QSet<QString>()) << "screens without a named key";
}

TEST(Vocabulary, EveryScreenThatTheServersRightsNameIsInTheClientsScreenTable)
{
    const QSet<QString> table = ScreenTableKeys();
    const auto named = ServerRightsScreens();
    ASSERT_FALSE(named.isEmpty());
    for (const auto &[screen, where] : named)
        EXPECT_TRUE(table.contains(screen)) << screen.toStdString() << ", named by " << where.toStdString();
}

// The codes travel in remote replies: a renumbered one tells a client of another build another reason.
TEST(Vocabulary, RemoteErrorCodesKeepTheirNumbers)
{
    const std::pair<int, int> codes[] = {
        {OrderMovedErrorCode, 9001},
        {OrderMissingErrorCode, 9002},
        {OrderHasVouchersErrorCode, 9003},
        {NoPermissionErrorCode, 9004},
        {OrderMoveNoRightErrorCode, 9004},
        {OrderMoveNotAStepErrorCode, 9005},
        {CashBelowZeroCode, 9007},
        {CashBelowZeroLaterCode, 9008},
    };
    for (const auto &[code, number] : codes)
        EXPECT_EQ(code, number);
}

namespace {

// A database made by the set-up's own code, read by every test of the suite.
class SetUpRows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TempFolder>();
        const QString path = s_folder->filePath(QStringLiteral("Lab.db"));
        createDatabase(path);
        s_db = std::make_unique<db::Connection>(path);
    }
    static void TearDownTestSuite()
    {
        s_db.reset();
        s_folder.reset();
    }

    static std::vector<int> Codes(const char *sql)
    {
        db::Statement rows(*s_db, QString::fromLatin1(sql));
        std::vector<int> codes;
        while (rows.next())
            codes.push_back(rows.value(0).toInt());
        return codes;
    }
    static QString Text(const QString &sql, int key) { return s_db->scalar(sql, {key}).toString(); }

private:
    static inline std::unique_ptr<TempFolder> s_folder;
    static inline std::unique_ptr<db::Connection> s_db;
};

template <std::size_t N>
std::vector<int> Sorted(const int (&codes)[N])
{
    std::vector<int> sorted(std::begin(codes), std::end(codes));
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

// The code tables hold exactly the codes the programs name: a renumbered word, or a seed row
// without its word, shows here.
TEST_F(SetUpRows, CodeTablesHoldExactlyTheNamedCodes)
{
    std::vector<int> sections;
    for (const SectionStage &pair : SectionStages)
        sections.push_back(pair.section);
    std::sort(sections.begin(), sections.end());
    const struct {
        const char *sql;
        std::vector<int> codes;
    } tables[] = {
        {"SELECT Item_id FROM LVType ORDER BY Item_id", Sorted(VoucherType::All)},
        {"SELECT Item_id FROM LPayMethod ORDER BY Item_id", Sorted(PayMethod::All)},
        {"SELECT Proc_id FROM LabProcs ORDER BY Proc_id", sections},
        {"SELECT HoldedType_id FROM HoldedTypes ORDER BY HoldedType_id",
         {HoldedType::ForDelivery, HoldedType::Delivered, HoldedType::ForApproval}},
        // Stock taking has a row but no document.
        {"SELECT Item_id FROM LTType WHERE Name_e <> 'StockTaking' ORDER BY Item_id", {StockType::In, StockType::Out}},
    };
    for (const auto &table : tables)
        EXPECT_EQ(Codes(table.sql), table.codes) << table.sql;
}

// Names pin the numbers: the seeded section and status of each pair are the same department.
TEST_F(SetUpRows, EachLaboratorySectionWorksAtTheStatusOfItsDepartment)
{
    const struct {
        int section;
        const char *sectionName;
        int status;
        const char *statusName;
    } pairs[] = {
        {1, "Model Lab", 6, "Model order"},
        {2, "Cad/Cam Lab", 8, "Cad/cam order"},
        {3, "Wax Lab 1", 10, "Wax order"},
        {4, "Metal Lab", 12, "Metal order"},
        {5, "Empress Lab 1", 14, "Empress  order"},
        {6, "Wax Lab 2", 18, "Wax 2 order"},
        {7, "Empress Lab 2", 20, "Empress 2 order"},
        {8, "Ceramist1 Lab", 16, "Ceramist 1 order"},
        {9, "Ceramist2 Lab", 26, "Ceramist 2 order"},
        {10, "Delivery", 22, "Delivery"},
    };
    ASSERT_EQ(std::size(pairs), std::size(SectionStages));
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.sectionName);
        EXPECT_EQ(StageOfLabSection(pair.section), pair.status);
        EXPECT_EQ(LabSectionOf(pair.status), pair.section);
        EXPECT_EQ(Text(QStringLiteral("SELECT Name_e FROM LabProcs WHERE Proc_id = ?1"), pair.section),
                  QString::fromUtf8(pair.sectionName));
        EXPECT_EQ(Text(QStringLiteral("SELECT name_e FROM Orders_Status WHERE Order_StatusId = ?1"), pair.status),
                  QString::fromUtf8(pair.statusName));
    }
}

// Past the delivery status the order stays with the delivery section; a status that waits for
// approval, or comes before the first stage, is with no section.
TEST(Vocabulary, EveryStatusIsWithTheSectionOfItsStageOrWithNone)
{
    for (int status = OrderStatus::Uncomplete; status <= OrderStatus::Ceramist2Approved + 1; ++status) {
        const int section = LabSectionOf(status);
        if (OrderStatus::IsLabStage(status))
            EXPECT_EQ(StageOfLabSection(section), status) << status;
        else if (status >= OrderStatus::Delivery && status <= OrderStatus::Closed)
            EXPECT_EQ(section, LabSection::Delivery) << status;
        else
            EXPECT_EQ(section, 0) << status;
    }
    EXPECT_EQ(StageOfLabSection(0), 0);
    EXPECT_EQ(StageOfLabSection(LabSection::Delivery + 1), 0);
}

// Each laboratory stage is followed by its one approval code, and each approval code names its stage.
TEST(Vocabulary, EachStageAndItsApprovalNameEachOther)
{
    const struct {
        int code;
        int approval; // ApprovalOfStage
        int stageOf;  // StageOfApproval
    } cases[] = {
        {-1, 0, 0}, {1, 0, 0},  {5, 0, 0},   {6, 7, 0},   {7, 0, 6},   {8, 9, 0},   {10, 11, 0},
        {12, 13, 0}, {14, 15, 0}, {16, 17, 0}, {17, 0, 16}, {18, 19, 0}, {20, 21, 0}, {21, 0, 20},
        {22, 0, 0}, {23, 0, 0}, {25, 0, 0},  {26, 27, 0}, {27, 0, 26}, {28, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(OrderSteps::ApprovalOfStage(c.code), c.approval) << c.code;
        EXPECT_EQ(OrderSteps::StageOfApproval(c.code), c.stageOf) << c.code;
    }
}

// The groups of codes that both programs decide by, over every code: the reception's, the
// received ones, the delivery's, those billed to the centre, where approval may go on to, and
// the approval list's, each of whose orders the approval screen and the server act on.
TEST(Vocabulary, EachStatusFallsInItsGroups)
{
    const auto billed = [](int code) {
        return std::find(std::begin(OrderStatus::BilledCodes), std::end(OrderStatus::BilledCodes), code)
               != std::end(OrderStatus::BilledCodes);
    };
    for (int code = OrderStatus::Uncomplete; code <= OrderStatus::Ceramist2Approved + 1; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(OrderStatus::IsAtReception(code), code >= 1 && code <= 4);
        EXPECT_EQ(OrderStatus::IsReceived(code), code == 3 || code == 4);
        EXPECT_EQ(OrderStatus::IsAtDelivery(code), code >= 22 && code <= 25);
        EXPECT_EQ(billed(code), code == 22 || code == 25);
        EXPECT_EQ(OrderSteps::IsNextStage(code),
                  (code >= 6 && code <= 20 && code % 2 == 0) || code == 22 || code == 26);
        const bool listed =
            std::ranges::find(OrderSteps::ApprovalListCodes, code) != OrderSteps::ApprovalListCodes.end();
        EXPECT_EQ(listed, code == 5 || (code >= 7 && code <= 21 && code % 2 == 1) || code == 27);
        if (listed)
            EXPECT_TRUE(OrderSteps::AwaitsApproval({.status = code}));
    }
}

// The ways each voucher type is paid, as its screen lists them and the server takes them.
TEST(Vocabulary, EachVoucherTypeTakesItsPayMethods)
{
    const struct {
        int type;
        std::vector<int> methods;
    } cases[] = {
        {0, {0, 1, 2}}, // collect: cash, cheque, card
        {1, {0, 1}},    // outlay: cash, cheque
        {2, {}},        // leveling: no screen writes one
        {3, {0}},       // deposit: cash
        {4, {0}},       // draw: cash
    };
    for (const auto &c : cases) {
        const std::span<const int> methods = PayMethodsOf(c.type);
        EXPECT_EQ(std::vector<int>(methods.begin(), methods.end()), c.methods) << c.type;
        for (const int method : {-1, 0, 1, 2, 3})
            EXPECT_EQ(TakesPayMethod(c.type, method), std::ranges::find(c.methods, method) != c.methods.end())
                << c.type << " by " << method;
    }
}
