#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <memory>

// The screens' saves of an order through the real server: the reception, the patient work order
// and the preparation's approval each land whole (the order, its steps with their stamps, its
// status and its history row) or not at all.
namespace {

constexpr int AdminId = 2; // the administrator of a new database

using V = RemoteValue;

class OrderSaves : public ::testing::Test
{
protected:
    void SetUp() override { admin = std::make_unique<AdminClient>(server, RemoteTransport::Tcp); }

    QString stored(const QString &sql)
    {
        db::Connection database(server.databasePath());
        return database.scalar(sql).toString();
    }
    void run(const QString &sql) { db::Connection(server.databasePath()).execute(sql); }

    // status | steps as "type@time/date:driver" | history statuses
    QString order(int id)
    {
        return stored(QStringLiteral("SELECT (SELECT Order_StatusId || ':' || Received_id || ':' || ReturnType_id FROM "
                                     "Orders WHERE Order_id = %1) || ' | ' || "
                                     "(SELECT ifnull(group_concat(TransType || '@' || Trans_time || '/' || Trans_date "
                                     "|| ':' || Driver_id, ' '), '') FROM (SELECT * FROM Order_Details "
                                     "WHERE Order_id = %1 ORDER BY TransType)) || ' | ' || "
                                     "(SELECT ifnull(group_concat(Status_id || ':' || User_id, ' '), '') FROM (SELECT * "
                                     "FROM Order_History WHERE Order_id = %1 ORDER BY TransID))")
                          .arg(id));
    }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<AdminClient> admin;
};

// What each screen's marks write, new and stored, on the reception and the return order.
TEST_F(OrderSaves, AReceptionWritesItsMarkedStepsWithStatusAndHistory)
{
    struct Case {
        const char *what;
        bool returnOrder;
        const char *stepsOnInsert; // the first save of a new order
        const char *stepsOnUpdate; // a second save of it
        const char *result;
    };
    const Case cases[] = {
        {"new order, plain save", false, "1:930:20261213", "", "1:12:0 | 1@930/20261213:5 | "},
        {"new order, driver called", false, "1:930:20261213;2:945:20261213", "",
         "2:12:0 | 1@930/20261213:5 2@945/20261213:5 | 2:2"},
        {"new order, lab received", false, "1:930:20261213;3:950:20261213", "",
         "3:12:0 | 1@930/20261213:5 3@950/20261213:5 | 3:2"},
        {"called, then received from the driver", false, "1:930:20261213;2:945:20261213",
         "2:945:20261213;4:1010:20261213",
         "4:12:0 | 1@930/20261213:5 2@945/20261213:5 4@1010/20261213:5 | 2:2 2:2 4:2"},
        {"the lab reception wins over the call", false, "1:930:20261213", "2:945:20261213;3:950:20261213",
         "3:12:0 | 1@930/20261213:5 3@950/20261213:5 | 3:2"},
        {"return order, driver called", true, "1:930:20261213;2:945:20261213", "",
         "2:12:0 | 1@930/20261213:5 2@945/20261213:5 | "},
        {"return order, lab received writes no row", true, "1:930:20261213;3:0:0", "",
         "3:12:0 | 1@930/20261213:5 | "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int id = admin->saveReception(0, 3, 5, "12", c.stepsOnInsert, AdminId, c.returnOrder);
        ASSERT_GT(id, 0) << admin->errorMessage().toStdString();
        if (*c.stepsOnUpdate) {
            ASSERT_EQ(admin->saveReception(id, 3, 5, "12", c.stepsOnUpdate, AdminId, c.returnOrder), id)
                << admin->errorMessage().toStdString();
        }
        EXPECT_EQ(order(id), c.result);
    }
}

// Once received from the driver the reception is over: a later save changes nothing.
TEST_F(OrderSaves, AReceptionLeavesAnOrderReceivedFromTheDriverAlone)
{
    const int id = admin->saveReception(0, 3, 5, "12", "1:930:20261213;4:1010:20261213", AdminId);
    ASSERT_GT(id, 0);
    const QString received = order(id);
    EXPECT_EQ(admin->saveReception(id, 4, 6, "99", "2:1100:20261214", AdminId), id);
    EXPECT_EQ(order(id), received);
    EXPECT_EQ(stored(QStringLiteral("SELECT Center_id FROM Orders WHERE Order_id = %1").arg(id)), "3");
}

// A save that fails at its last write, the history row, leaves nothing of itself: no order, no
// step, no status; on a stored order its centre stays as it was.
TEST_F(OrderSaves, AFailedReceptionLeavesNothing)
{
    const int stored = admin->saveReception(0, 3, 5, "12", "1:930:20261213", AdminId);
    ASSERT_GT(stored, 0);
    const QString before = order(stored);
    run(QStringLiteral("CREATE TRIGGER NoHistory BEFORE INSERT ON Order_History BEGIN SELECT RAISE(ABORT, 'no "
                       "history'); END"));
    EXPECT_EQ(admin->saveReception(0, 3, 5, "12", "1:930:20261213;2:945:20261213", AdminId), 0);
    EXPECT_NE(admin->errorMessage().indexOf("no history"), -1) << admin->errorMessage().toStdString();
    EXPECT_EQ(this->stored(QStringLiteral("SELECT count(*) FROM Orders")), "1");
    EXPECT_EQ(this->stored(QStringLiteral("SELECT count(*) FROM Order_Details")), "1");

    EXPECT_EQ(admin->saveReception(stored, 4, 5, "13", "2:945:20261213", AdminId), 0);
    EXPECT_EQ(order(stored), before);
    EXPECT_EQ(this->stored(QStringLiteral("SELECT Center_id FROM Orders")), "3");

    EXPECT_EQ(admin->saveReception(4711, 3, 5, "12", {}, AdminId), 0) << "no such order";
    EXPECT_THROW(admin->saveReception(0, 3, 5, "12", "2:945", AdminId), AppError) << "a step without its date";
    EXPECT_EQ(this->stored(QStringLiteral("SELECT count(*) FROM Orders")), "1");
}

QList<RemoteValue> PatientArgs(int order, const QString &name, bool labTest, const QString &types, int user)
{
    return {V::integer(order), V::text(name),       V::text(name),        V::text("0101"),
            V::integer(2),     V::integer(41),      V::integer(20261220), V::boolean(true),
            V::integer(20261215), V::boolean(false), V::integer(0),       V::boolean(labTest),
            V::text(types),    V::integer(930),     V::integer(20261216), V::integer(user)};
}

// The patient's columns and the lab tests land together; the tests not asked for any more go,
// and a refused save leaves the order and its tests as they were.
TEST_F(OrderSaves, APatientWorkOrderWritesThePatientAndItsLabTestsTogether)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (40, 4)");
    run("INSERT INTO LabTest_Details (LabTestType_id, Order_id, Test_time, Test_date) VALUES (7, 40, 800, 20261201)");
    const auto patient = [this] {
        return stored("SELECT Patient_name_a || '/' || Patient_name_e || '/' || Patient_Phone || '/' || Gender_id || "
                      "'/' || Patient_Age || '/' || Delivery_date || '/' || Is_ApplicableTest || '/' || "
                      "Applicable_date || '/' || Is_labTest FROM Orders WHERE Order_id = 40");
    };
    const auto tests = [this] {
        return stored("SELECT group_concat(LabTestType_id || '@' || Test_time || '/' || Test_date || ':' || User_id, "
                      "' ') FROM (SELECT * FROM LabTest_Details WHERE Order_id = 40 ORDER BY LabTestType_id)");
    };
    ASSERT_TRUE(admin->call("SavePatientWorkOrder", PatientArgs(40, "O'Brien'; --", true, "3;5", AdminId)).toBool())
        << admin->errorMessage().toStdString();
    EXPECT_EQ(patient(), "O'Brien'; --/O'Brien'; --/0101/2/41/20261220/1/20261215/1");
    EXPECT_EQ(tests(), "3@930/20261216:2 5@930/20261216:2");

    const QString longName(81, QLatin1Char('x'));
    EXPECT_FALSE(admin->call("SavePatientWorkOrder", PatientArgs(40, longName, false, "", AdminId)).toBool());
    EXPECT_EQ(tests(), "3@930/20261216:2 5@930/20261216:2") << "a refused save deletes no test";

    ASSERT_TRUE(admin->call("SavePatientWorkOrder", PatientArgs(40, "Huda", false, "3", AdminId)).toBool());
    EXPECT_EQ(tests(), "") << "no lab test asked for: none kept";
}

QList<RemoteValue> PreparationArgs(int order, int tooth, const QString &values, const QString &remarks, int user)
{
    return {V::integer(order),  V::integer(tooth),   V::text(values),  V::text("tooth's remark"),
            V::integer(3),      V::text("2"),        V::text("0"),     V::text("1.5"),
            V::text("Emax'"),   V::text(remarks),    V::integer(user)};
}

// A tooth's save sends the order to its approval with its history row; the order's entries alone
// change neither; an unknown column refuses the whole save.
TEST_F(OrderSaves, ThePreparationsApprovalLandsWithItsToothAndHistory)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId, Remarks) VALUES (50, 4, 'kept')");
    const auto state = [this] {
        return stored("SELECT Order_StatusId || '/' || Dental_StatusId || '/' || GumCount || '/' || GoldWeight || '/' "
                      "|| EmaxType || '/' || Remarks || ' | ' || (SELECT ifnull(group_concat(Tooth_id || ':' || "
                      "Material_id || ':' || Color_2 || ':' || Is_Implant || ':' || Remarks || ':' || User_id, ' '), "
                      "'') FROM Work_Order WHERE Order_id = 50) || ' | ' || (SELECT ifnull(group_concat(Status_id, "
                      "' '), '') FROM Order_History WHERE Order_id = 50) FROM Orders WHERE Order_id = 50");
    };
    ASSERT_TRUE(admin->call("SavePreparation", PreparationArgs(50, 0, "", "", AdminId)).toBool())
        << admin->errorMessage().toStdString();
    EXPECT_EQ(state(), "4/3/2.0/1.5/Emax'/kept |  | ");

    ASSERT_TRUE(admin->call("SavePreparation", PreparationArgs(50, 21, "Material_id:4;Color_2:7;Is_Implant:1",
                                                               "new remark", AdminId))
                    .toBool())
        << admin->errorMessage().toStdString();
    EXPECT_EQ(state(), "5/3/2.0/1.5/Emax'/new remark | 21:4:7:1:tooth's remark:2 | 5");

    run("UPDATE Orders SET Order_StatusId = 8 WHERE Order_id = 50");
    EXPECT_FALSE(admin->call("SavePreparation",
                             PreparationArgs(50, 21, "Material_id:9;User_id:1", "", AdminId))
                     .toBool());
    EXPECT_EQ(state(), "8/3/2.0/1.5/Emax'/new remark | 21:4:7:1:tooth's remark:2 | 5") << "nothing of it";

    ASSERT_TRUE(admin->call("SavePreparation", PreparationArgs(50, 21, "Material_id:9", "", AdminId)).toBool());
    EXPECT_EQ(state(), "5/3/2.0/1.5/Emax'/new remark | 21:9:7:1:tooth's remark:2 | 5 5")
        << "a tooth saved again sends the order back to its approval";
}

// Every save acts as the session's own user only.
TEST_F(OrderSaves, OnlyTheSessionsOwnUserMaySave)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (60, 4)");
    EXPECT_THROW(admin->saveReception(0, 3, 5, "12", "1:930:20261213", AdminId + 1), AppError);
    EXPECT_THROW(admin->call("SavePatientWorkOrder", PatientArgs(60, "x", false, "", AdminId + 1)), AppError);
    EXPECT_THROW(admin->call("SavePreparation", PreparationArgs(60, 11, "", "", AdminId + 1)), AppError);
    EXPECT_EQ(stored("SELECT count(*) FROM Orders"), "1");
    EXPECT_EQ(stored("SELECT count(*) FROM Work_Order"), "0");
}

} // namespace
