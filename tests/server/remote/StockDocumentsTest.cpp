/*
 * Exercises saving and deleting stock documents through an administrator server session over a
 * seeded database. SetUp adds one unit and three materials. save sends one document whose lines
 * are written as "material:quantity" joined by ";". stockUnits reads the balance straight from the
 * line table. Each test builds stock with a few saves before checking numbering, stored rows,
 * edits, refusals or deletions, so the order of saves within a test matters.
 */
#include "foundation/common/StockRefusals.h"
#include "foundation/vocabulary/StockTypes.h"
#include "platform/core/BothLanguages.h"
#include "tests/server/support/AdminServerTest.h"

#include <gtest/gtest.h>

// Stock documents through the real server: a document's header and lines are one change, the
// current stock of a material is its ins minus its outs, and no change takes it below zero.
namespace {

constexpr int AdminId = 2; // the administrator of a new database
using StockType::In;
using StockType::Out;
// Every saved document carries this yyyymmdd date, which the first test reads back from the
// header.
constexpr int Date = 20240305;

class StockDocuments : public AdminServerTest
{
protected:
    void SetUp() override
    {
        AdminServerTest::SetUp();
        // Materials 5 and 6 have unit 1, while 7 is left without a unit so that the refusal table
        // can provoke the unit refusal.
        ASSERT_TRUE(
            admin->exec("Insert into Units (Unit_id, Name_a, Name_e) Values (1, 'غرام', 'Gram'); "
                        "Insert into PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) "
                        "Values (5, 'زركون', 'Zircon', 1); "
                        "Insert into PrimaryMaterials (PMaterial_id, Name_a, Name_e, Unit_id) "
                        "Values (6, 'شمع', 'Wax', 1); "
                        "Insert into PrimaryMaterials (PMaterial_id, Name_a, Name_e) Values (7, 'x', 'No unit')"))
            << admin->errorMessage().toStdString();
    }

    // Ins minus outs of the material in ten-thousandths, summed exactly.
    qint64 stockUnits(int material)
    {
        // Each row becomes an integer before the subtraction, so the sum is exact integer
        // arithmetic. COALESCE answers 0 for a material with no lines.
        return stored(
                   QStringLiteral("SELECT COALESCE(SUM(CAST(ROUND(Qty_in * 10000) AS INTEGER) - "
                                  "CAST(ROUND(Qty_out * 10000) AS INTEGER)), 0) FROM Stock_b WHERE PMaterial_id = %1")
                       .arg(material))
            .toLongLong();
    }

    // An id of 0 asks for a new document. The answer is the document's number, or 0 when the save
    // is refused.
    int save(int type, int id, const QString &lines)
    {
        return admin->saveStockDocument(type, id, Date, lines, AdminId);
    }
};

TEST_F(StockDocuments, InsAndOutsMoveTheStockExactly)
{
    EXPECT_EQ(save(In, 0, "5:10.0001;6:3"), 1) << admin->errorMessage().toStdString();
    EXPECT_EQ(save(In, 0, "5:0.1"), 2);
    EXPECT_EQ(save(Out, 0, "5:4.0001"), 1) << "numbering is per type";
    // 10.0001 + 0.1 in and 4.0001 out leave 6.1, which is 61000 ten-thousandths.
    EXPECT_EQ(stockUnits(5), 61000);
    EXPECT_EQ(stockUnits(6), 30000);

    // Lines are numbered from 1 in the order given. They take their unit from the material and
    // their user from the acting administrator.
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(Row_id || '/' || PMaterial_id || '/' || Unit_id || '/' || "
                                    "User_id) FROM Stock_b WHERE Trans_type = %1 AND Trans_ID = 1")
                         .arg(In))
                  .toString(),
              "1/5/1/2,2/6/1/2");
    EXPECT_EQ(stored(QStringLiteral("SELECT Trans_date FROM Stock_a WHERE Trans_type = %1 AND Trans_ID = 1").arg(Out))
                  .toInt(),
              Date);
}

TEST_F(StockDocuments, AnEditReplacesTheLinesAndCountsItsOwnStoredQuantity)
{
    ASSERT_EQ(save(In, 0, "5:10"), 1);
    ASSERT_EQ(save(Out, 0, "5:4"), 1);
    ASSERT_EQ(save(Out, 0, "5:6"), 2) << admin->errorMessage().toStdString();
    EXPECT_EQ(stockUnits(5), 0);

    // Material 5 stands at 0 here, yet re-saving the same 6 passes, because the document's stored
    // quantity is counted back before the check.
    EXPECT_EQ(save(Out, 2, "5:6"), 2) << "its own stored 6 is available to it again";
    EXPECT_EQ(save(Out, 2, "5:1;6:0"), 2);
    // 10 in, with 4 and 1 out, leaves 5. The zero line for material 6 is still stored, as the
    // count of two lines shows.
    EXPECT_EQ(stockUnits(5), 50000);
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Stock_b WHERE Trans_type = %1 AND Trans_ID = 2").arg(Out))
                  .toInt(),
              2);
}

TEST_F(StockDocuments, AChangeBelowTheStockIsRefusedWithNothingChanged)
{
    ASSERT_EQ(save(In, 0, "5:10"), 1);
    ASSERT_EQ(save(Out, 0, "5:4"), 1);

    struct Refusal {
        const char *what;
        int type, id;
        QString lines;
        QString message;
    };
    const QString stockShort = StockShortRefusal().english;
    // Material 5 stands at 6 here. 6.0001 exceeds it, and two lines of 3 and 3.0001 exceed it only
    // together. An edit of out 1 may reuse its own 4 but not reach 10.0001. Lowering in 1 to
    // 3.9999 leaves less than the 4 already taken out.
    const Refusal refusals[] = {
        {"more than the stock", Out, 0, "5:6.0001", stockShort},
        {"two lines together above it", Out, 0, "5:3;5:3.0001", stockShort},
        {"an edit above it", Out, 1, "5:10.0001", stockShort},
        {"an in lowered below the outs", In, 1, "5:3.9999", stockShort},
        {"a negative quantity", In, 0, "5:-1", QStringLiteral("Invalid Qty.")},
        {"a material without a unit", In, 0, "7:1", IncorrectUnitRefusal().english},
        {"a missing material", In, 0, "99:1", IncorrectUnitRefusal().english},
        {"no material", In, 0, "0:1", IncorrectMaterialRefusal().english},
        {"a missing document", In, 9, "5:1", QStringLiteral("Voucher number (9) not found.")},
    };
    for (const Refusal &refusal : refusals) {
        EXPECT_EQ(save(refusal.type, refusal.id, refusal.lines), 0) << refusal.what;
        EXPECT_EQ(EnglishLineOf(admin->errorMessage()), refusal.message) << refusal.what;
    }
    // Every refusal left the balance at 6, and the two headers and two lines as they were.
    EXPECT_EQ(stockUnits(5), 60000);
    EXPECT_EQ(stored("SELECT count(*) FROM Stock_a").toInt(), 2);
    EXPECT_EQ(stored("SELECT count(*) FROM Stock_b").toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT Qty_in FROM Stock_b WHERE Trans_type = %1").arg(In)).toDouble(), 10.0);
}

TEST_F(StockDocuments, ADeletedDocumentNoLongerCounts)
{
    ASSERT_EQ(save(In, 0, "5:10"), 1);
    ASSERT_EQ(save(In, 0, "5:2"), 2);
    ASSERT_EQ(save(Out, 0, "5:9"), 1);

    // In 1 holds 10 of the 12 taken in, which would leave 2 against 9 out.
    EXPECT_FALSE(admin->deleteStockDocument(In, 1)) << "the outs would exceed what is left";
    EXPECT_EQ(stockUnits(5), 30000);

    EXPECT_TRUE(admin->deleteStockDocument(Out, 1)) << admin->errorMessage().toStdString();
    EXPECT_TRUE(admin->deleteStockDocument(In, 1));
    // Only in 2 remains, so 2 becomes 20000. Trans_ID 1 of both types is gone from the header and
    // line tables.
    EXPECT_EQ(stockUnits(5), 20000);
    EXPECT_EQ(stored("SELECT count(*) FROM Stock_b WHERE Trans_ID = 1").toInt(), 0);
    EXPECT_EQ(stored("SELECT count(*) FROM Stock_a WHERE Trans_ID = 1").toInt(), 0);
    EXPECT_FALSE(admin->deleteStockDocument(In, 1)) << "already gone";
}

} // namespace
