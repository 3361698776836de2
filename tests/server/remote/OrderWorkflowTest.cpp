/*
 * Calls TMethodAdmin's order-workflow methods in-process on a freshly created database. It covers
 * next and previous status, history rows, transition and lab-test details, costs, early-delivery
 * charges and tooth data. Each test seeds rows with raw SQL through exec and addOrder, calls one
 * method, then reads the tables back through value. The fixture hands TMethodAdmin a fixed clock,
 * so the dates and times it stores can be checked exactly. The early-delivery test publishes
 * changed setup data and publishes the saved copy back at its end.
 */
#include "server/remote/TMethodAdmin.h"

#include "foundation/common/SetupData.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/core/Errors.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A fresh database with its seed routes, tooth positions and prices; the server's clock stands
// at 2026-03-05 09:07.
class OrderMethodsTest : public ::testing::Test
{
protected:
    // Creates the schema and seed rows in a file of the temporary folder, then opens the fixture's
    // connection on that same file; admin already holds dm.Conn from construction, so the
    // connection is open before any test calls admin.
    void SetUp() override
    {
        createDatabase(folder.filePath(QStringLiteral("Lab.db")));
        dm.Conn.Open(folder.filePath(QStringLiteral("Lab.db")));
    }

    // Seeding statements go through the fixture's connection; a failed statement stops the helper
    // and puts the connection's error text in the failure message.
    void exec(const QString &sql)
    {
        ASSERT_TRUE(dm.Conn.Exec(sql)) << dm.Conn.ErrorMessage().toStdString();
    }

    // An order at the status with one tooth per material, teeth numbered from 11 up.
    void addOrder(int orderId, int status, const std::vector<int> &materials)
    {
        exec(QStringLiteral("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (%1, %2)").arg(orderId).arg(status));
        // Tooth numbers rise by one per material, so {5, 3} gives tooth 11 with material 5 and
        // tooth 12 with material 3; an empty list leaves the order with no teeth.
        int tooth = 11;
        for (const int material : materials)
            exec(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id) VALUES (%1, %2, %3)")
                     .arg(orderId)
                     .arg(tooth++)
                     .arg(material));
    }

    // Reads one stored value back, so the tests can check what the methods wrote.
    QVariant value(const QString &sql) { return dm.Conn.connection()->scalar(sql); }

    // Declared before dm and admin, so the database file outlives both; members are destroyed in
    // reverse order, admin first.
    TempFolder folder;
    TDM dm;
    // The lambda is the clock admin reads; fixing it makes the Trans_date and Trans_time of the
    // history test predictable.
    TMethodAdmin admin{dm.Conn, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7)); }};
};

// Each case is a new order, numbered from 1, whose teeth carry the listed materials; the seeded
// routes decide which status comes next.
TEST_F(OrderMethodsTest, NextStatusFollowsTheSeedRoutes)
{
    struct Case {
        std::vector<int> materials;
        int status;
        int expected;
    };
    // Every seeded route ends with a hop into ceramist 2, which leads to delivery.
    const Case cases[] = {
        {{3}, 5, 6},
        {{3}, 7, 10},
        {{3}, 11, 12},
        {{3}, 13, 16},
        {{3}, 17, 22}, // ceramist 1 approved: delivery, not ceramist 2
        {{1}, 11, 22}, // wax approved
        {{2}, 11, 22},
        {{5}, 13, 18},
        {{5}, 19, 20},
        {{5}, 21, 16}, // Press on Ni follows its route from Empress 2 back to ceramist 1
        {{6}, 21, 16}, // and so does Press on G
        {{5}, 17, 18}, // at ceramist 1 before its history shows Wax 2 and Empress 2: those first
        {{5, 3}, 13, 16},
        {{5, 3}, 17, 18},
        {{5, 3}, 19, 20},
        {{5, 3}, 21, 16},
        {{9}, 7, 8},
        {{9}, 9, 22},
        {{18}, 7, 8}, // a route that starts at CAD/CAM is entered there after the model stage
        {{18}, 9, 16},
        {{18}, 17, 22},
        {{18, 3}, 7, 8},
        // Each tooth keeps its route: the smallest next stage, whatever the tooth order, so a
        // finished wax tooth does not take a metal-ceramic one to delivery.
        {{1, 3}, 11, 12},
        {{3, 1}, 11, 12},
        {{1, 3}, 13, 16},
        {{3, 1}, 17, 22},
        {{3}, 26, 22},
        {{3}, 27, 22}, // an order that reached ceramist 2 goes on to delivery
        {{3}, 23, 22}, // delivery stages stay at delivery
        {{}, 7, 0},    // no teeth
        {{99}, 7, 0},  // a material without a route
        {{3, 99}, 17, 22},
    };
    int orderId = 1;
    for (const Case &c : cases) {
        addOrder(orderId, c.status, c.materials);
        // The order id and status are streamed with the failure because many cases look alike.
        EXPECT_EQ(admin.GetNextOrderStatus(orderId), c.expected) << "order " << orderId << " at " << c.status;
        ++orderId;
    }
    // Order 999 was never added, yet the answer is 6, not the 0 that an order without teeth or
    // without a route gets.
    EXPECT_EQ(admin.GetNextOrderStatus(999), 6) << "a missing order";

    // Once the history shows Wax 2 and Empress 2, ceramist 1's approval ends the Press on Ni route.
    addOrder(orderId, OrderStatus::Ceramist1Approved, {5});
    // Each status doubles as its TransID, so the history rows run in the order the stages were
    // passed.
    for (const int status : {OrderStatus::Wax2, OrderStatus::Wax2Approved, OrderStatus::Empress2,
                             OrderStatus::Empress2Approved, OrderStatus::Ceramist1, OrderStatus::Ceramist1Approved})
        exec(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (%1, %2, %3)")
                 .arg(status)
                 .arg(orderId)
                 .arg(status));
    // The same material and status as the case that answered 18 above; only the history differs.
    EXPECT_EQ(admin.GetNextOrderStatus(orderId), OrderStatus::Delivery);
    ++orderId;

    // A route that is no chain of hops keeps the first hop whose range holds the status.
    exec(QStringLiteral("INSERT INTO MaterialProcs (Material_id, FromProc_id, ToProc_id) VALUES (51, 3, 4), (51, 4, 3)"));
    addOrder(orderId, 11, {51});
    EXPECT_EQ(admin.GetNextOrderStatus(orderId), 12);
    ++orderId;

    // A route the laboratory entered that starts in ceramist 2 is entered at delivery.
    exec(QStringLiteral("INSERT INTO MaterialProcs (Material_id, FromProc_id, ToProc_id) VALUES (50, 9, 10)"));
    addOrder(orderId, 7, {50});
    EXPECT_EQ(admin.GetNextOrderStatus(orderId), 22);
}

// Each order's history is written so that its TransIDs follow the list order, and the method must
// find the status before the current one.
TEST_F(OrderMethodsTest, PreviousStatusComesFromTheHistory)
{
    struct Case {
        std::vector<int> history;
        int current;
        int expected;
    };
    const Case cases[] = {
        {{1, 4, 5, 6, 7, 10, 11}, 11, 10},
        {{6, 7}, 7, 6},
        {{1, 2}, 3, 6},
        {{}, 9, 0},
    };
    int orderId = 1;
    for (const Case &c : cases) {
        addOrder(orderId, c.current, {});
        // Trace for {6, 7}: 7 is inserted first with TransID 2, then 6 with TransID 1.
        int transId = 1;
        // Written out of TransID order, so only an explicit order gives the answer.
        for (auto it = c.history.rbegin(); it != c.history.rend(); ++it)
            exec(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (%1, %2, %3)")
                     .arg(int(c.history.size()) - transId++ + 1)
                     .arg(orderId)
                     .arg(*it));
        // From the cases: a history ending in 11 gives 10; {1, 2}, which does not end at the
        // current 3, gives 6; no rows give 0.
        EXPECT_EQ(admin.GetPrevOrderStatus(orderId), c.expected) << "order " << orderId;
        ++orderId;
    }
}

// A row records the status that the order entered, once: its history grows only as it moves.
TEST_F(OrderMethodsTest, HistoryIsNumberedPerOrderAndKeepsRemarksAsTyped)
{
    addOrder(1, 6, {});
    addOrder(2, 6, {});
    // Order 2 already holds TransID 7, so order 1 getting 1 and 2 shows that numbering counts
    // within each order.
    exec(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (7, 2, 5)"));
    // An apostrophe and a semicolon; the checks below expect the text back unchanged and both
    // orders still present.
    const QString remarks = QStringLiteral("it's done; DELETE FROM Orders");
    admin.InsertOrderHistory(1, 6, remarks, 3);
    EXPECT_THROW(admin.InsertOrderHistory(1, 6, QString(), 3), AppError) << "status 6 is recorded already";
    EXPECT_THROW(admin.InsertOrderHistory(1, OrderStatus::ModelApproved, QString(), 3), AppError)
        << "the order is not at the model's approval";
    // Order 3 was never added.
    EXPECT_THROW(admin.InsertOrderHistory(3, 6, QString(), 3), AppError) << "no such order";
    // Moving the order on directly lets the status the earlier call refused now be recorded.
    exec(QStringLiteral("UPDATE Orders SET Order_StatusId = %1 WHERE Order_id = 1").arg(OrderStatus::ModelApproved));
    admin.InsertOrderHistory(1, OrderStatus::ModelApproved, QStringLiteral("ok"), 3);

    // Only the two accepted calls left rows.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(TransID) FROM Order_History WHERE Order_id = 1")).toString(),
              QStringLiteral("1,2"));
    EXPECT_EQ(value(QStringLiteral("SELECT Remarks FROM Order_History WHERE Order_id = 1 AND TransID = 1")).toString(),
              remarks);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 2);
    // The fixed clock's day, then 09:07 stored as 907, then user 3.
    EXPECT_EQ(value(QStringLiteral("SELECT Trans_date || ' ' || Trans_time || ' ' || User_id FROM Order_History "
                                   "WHERE Order_id = 1 AND TransID = 2"))
                  .toString(),
              QStringLiteral("20260305 907 3"));
}

TEST_F(OrderMethodsTest, RefusedWritesFailTheCall)
{
    addOrder(1, 6, {});
    // One character over what the remarks take; the refused call must leave the history empty.
    const QString tooLong(101, QLatin1Char('x'));
    EXPECT_THROW(admin.InsertOrderHistory(1, 6, tooLong, 3), AppError);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Order_History")).toInt(), 0);
}

TEST_F(OrderMethodsTest, TransitionsAndLabTestsAreWrittenOncePerType)
{
    addOrder(1, 3, {});
    addOrder(2, 3, {});
    exec(QStringLiteral("INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (4, 'd4', 'd4'), (5, 'd5', 'd5')"));
    // Arguments run transition type, order, time, date and driver, then user, as the checks below
    // read them back.
    admin.InsertOrderDetail(3, 1, 800, 20260301, 4, 3);
    admin.InsertOrderDetail(4, 1, 900, 20260302, 0, 3);
    // Type 4 already exists for order 1, so it is updated: time becomes 930 and driver 5 goes to
    // Driver2_id, while Driver_id keeps the 0 written above.
    admin.InsertOrderDetail2(4, 1, 930, 20260303, 5, 3);
    // Order 2's first row gets TransID 1 again, because keys count within the order.
    admin.InsertOrderDetail(3, 2, 1000, 20260304, 4, 3);

    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(TransType || ':' || TransID || ':' || Order_id, ' ') FROM "
                                   "(SELECT * FROM Order_Details ORDER BY Order_id, TransID)"))
                  .toString(),
              QStringLiteral("3:1:1 4:2:1 3:1:2"))
        << "keys within the order; an existing type is updated";
    EXPECT_EQ(value(QStringLiteral("SELECT Trans_time || ' ' || Driver_id || ' ' || Driver2_id FROM Order_Details "
                                   "WHERE Order_id = 1 AND TransType = %1")
                        .arg(TransType::ReceivedFromDriver))
                  .toString(),
              QStringLiteral("930 0 5"));

    int time = -1;
    int date = -1;
    // Fills the two references with the time and date of order 1's type 4 transition.
    admin.GetTransDateTime(1, 4, time, date);
    EXPECT_EQ(time, 930);
    EXPECT_EQ(date, 20260303);
    // Type 5 has no row, and both outputs are set to 0 rather than left at 930 and 20260303.
    admin.GetTransDateTime(1, 5, time, date);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(date, 0);

    // The second call for the same test type and order updates the first row, so one row remains,
    // with time 815.
    admin.InsertLabTestDetail(2, 1, 800, 20260301, 3);
    admin.InsertLabTestDetail(2, 1, 815, 20260302, 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) || ' ' || MAX(Test_time) FROM LabTest_Details")).toString(),
              QStringLiteral("1 815"));
}

// Prices with fractions that binary doubles cannot hold exactly.
TEST_F(OrderMethodsTest, MaterialAndLabTestCostsAddUpExactly)
{
    // Prices chosen so that only decimal sums come out exact: 60.1 twice plus 15.35 must give
    // 135.55.
    exec(QStringLiteral("UPDATE WorkPrices SET Cost = 60.1 WHERE Material_id = 1 AND WorkType_id = 2;"
                        "INSERT INTO AbutmentTypes (AbutmentType_id, Name_a, Name_e, Cost) VALUES (3, 'a', 'a', 15.35);"
                        "UPDATE LabTestTypes SET Cost = 0.1 WHERE LabTestType_id IN (2, 3);"
                        "INSERT INTO Orders (Order_id, Is_labTest) VALUES (1, 1);"
                        "INSERT INTO Orders (Order_id, Is_labTest) VALUES (2, 0);"
                        "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (1, 11, 1, 2);"
                        "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type, AbutmentType_id) "
                        "VALUES (1, 12, 1, 2, 3);"
                        "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (1, 13, 99, 2);"
                        "INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (2, 1);"
                        "INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (3, 1);"
                        "INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (2, 2)"));

    // Trace: teeth 11 and 12 of material 1, work type 2, at 60.1 each make 120.2; tooth 12's
    // abutment type 3 adds 15.35; tooth 13's material 99 has no price and adds nothing.
    EXPECT_EQ(admin.CalcMaterialsCosts(1), Money::fromString(QStringLiteral("135.55")))
        << "two teeth of (1, 2), one abutment of type 3, a material without a price";
    // Two tests at 0.1 each. Order 2 also has a lab-test row, but its Is_labTest is 0 and its cost
    // comes back as zero.
    EXPECT_EQ(admin.CalcLabTestCosts(1), Money::fromString(QStringLiteral("0.2")));
    EXPECT_EQ(admin.CalcLabTestCosts(2), Money()) << "an order without lab tests";
    // Order 0 does not exist and costs nothing.
    EXPECT_EQ(admin.CalcMaterialsCosts(0), Money());
}

TEST_F(OrderMethodsTest, EarlyDeliveryIsChargedPerToothUpToTheFirstDislocatedOne)
{
    // Copies the published setup so that two fields can be changed and the original published back
    // at the end.
    const auto saved = SetupData();
    TAppSetupDataRec setup = *saved;
    setup.EarlyDaysCount = 6;
    setup.EarlyDayCost = Money::fromInteger(20);
    PublishSetupData(setup);

    struct Case {
        const char *what;
        int receivedDate;
        int dislocatedTooth;
        const char *expected;
    };
    // Every order is due on the 10th with teeth 11, 12 and 13. Received on the 8th, 240 is three
    // teeth at 80 each; with tooth 12 dislocated only tooth 11 is charged, giving 80; with tooth
    // 11 dislocated nothing is charged.
    const Case cases[] = {
        {"two days early", 20260308, 0, "240"},
        {"six days early", 20260304, 0, "0"},
        {"the second tooth dislocated", 20260308, 12, "80"},
        {"the first tooth dislocated", 20260308, 11, "0"},
    };
    int orderId = 1;
    for (const Case &c : cases) {
        exec(QStringLiteral("INSERT INTO Orders (Order_id, Delivery_date) VALUES (%1, 20260310)").arg(orderId));
        for (const int tooth : {11, 12, 13})
            exec(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Is_DisLocated) VALUES (%1, %2, %3)")
                     .arg(orderId)
                     .arg(tooth)
                     .arg(tooth == c.dislocatedTooth ? 1 : 0));
        // Records transition type 4 with the case's received date, the only input that differs
        // between the first two cases.
        admin.InsertOrderDetail(4, orderId, 900, c.receivedDate, 0, 3);
        EXPECT_EQ(admin.CalcEarlyDeliveryCost(orderId), Money::fromString(QString::fromLatin1(c.expected))) << c.what;
        EXPECT_EQ(admin.ExistToothDisLocated(orderId), c.dislocatedTooth != 0) << c.what;
        ++orderId;
    }
    // Publishes the saved setup again, so later tests see the original values.
    PublishSetupData(*saved);
}

TEST_F(OrderMethodsTest, ToothPositionsAndColors)
{
    struct Case {
        int tooth;
        std::array<int, 4> expected;
    };
    // Four outputs per tooth, compared as one array; teeth 0 and 19 give all zeros.
    const Case cases[] = {{11, {21, 12, 0, 41}}, {31, {32, 41, 21, 0}}, {0, {0, 0, 0, 0}}, {19, {0, 0, 0, 0}}};
    for (const Case &c : cases) {
        // Each output starts at -1, so a 0 can only come from the method.
        std::array<int, 4> got{-1, -1, -1, -1};
        admin.GetToothPositions(c.tooth, got[0], got[1], got[2], got[3]);
        EXPECT_EQ(got, c.expected) << "tooth " << c.tooth;
    }

    exec(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Color_1, Color_5, Color_9) VALUES (1, 21, 3, 5, 9)"));
    std::array<int, 9> colors{};
    admin.GetToothColors(1, 21, colors);
    // Color_1, Color_5 and Color_9 land at indices 0, 4 and 8; the six columns left to the table's
    // defaults read as 0.
    EXPECT_EQ(colors, (std::array<int, 9>{3, 0, 0, 0, 5, 0, 0, 0, 9}));
    admin.GetToothColors(1, 22, colors);
    // colors still holds the previous result, so all zeros shows the array is cleared for a tooth
    // the order lacks.
    EXPECT_EQ(colors, (std::array<int, 9>{})) << "a tooth the order does not have";

    exec(QStringLiteral("UPDATE Work_Order SET Color_2 = NULL WHERE Tooth_id = 21"));
    EXPECT_THROW(admin.GetToothColors(1, 21, colors), AppError) << "a NULL is no shade";
}

} // namespace
