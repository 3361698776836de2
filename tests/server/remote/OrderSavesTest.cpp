#include "foundation/utils/Encodings.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SharedServer.h"
#include "tests/support/ErrorText.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>

#include <memory>

// The screens' saves of an order through the real server: the reception, the patient work order
// and the preparation's approval each land whole (the order, its steps with their stamps, its
// status and its history row) or not at all.
namespace {

constexpr int AdminId = 2; // the administrator of a new database

using V = RemoteValue;

// The centres 3 and 4, the drivers 5 and 6 that the receptions name.
class OrderSaves : public ::testing::Test
{
protected:
    void SetUp() override
    {
        admin = std::make_unique<AdminClient>(server, RemoteTransport::Tcp);
        run("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (3, 'c3', 'c3'), (4, 'c4', 'c4')");
        run("INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (5, 'd5', 'd5'), (6, 'd6', 'd6')");
    }

    QString stored(const QString &sql)
    {
        db::Connection database(server.databasePath());
        return database.scalar(sql).toString();
    }
    void run(const QString &sql) { db::Connection(server.databasePath()).executeScript(sql); }

    // A user, logged in, who holds the rights "screen:actions" (actions as letters of OAED: open,
    // add, edit, delete) and none of the other order screens.
    std::unique_ptr<AdminClient> clerk(const QStringList &rights)
    {
        constexpr int ClerkId = 3;
        const QString password = QStringLiteral("clerk's pass");
        run(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) VALUES (%1, 1, 'Clerk', 0)")
                .arg(ClerkId));
        QStringList screens{"New_Order", "ReturnNew_Order", "PatientWork_Order", "PrepareWork_Order",
                            "ApprovalWork_Order"};
        int row = 0;
        for (const QString &screen : screens) {
            int features = 0;
            for (const QString &right : rights) {
                if (right.section(u':', 0, 0) != screen)
                    continue;
                const QString actions = right.section(u':', 1);
                features = (actions.contains(u'O') ? 1 : 0) | (actions.contains(u'A') ? 2 : 0)
                           | (actions.contains(u'E') ? 4 : 0) | (actions.contains(u'D') ? 8 : 0);
            }
            run(QStringLiteral(
                    "INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (%1, %2, '%3', %4)")
                    .arg(ClerkId)
                    .arg(++row)
                    .arg(screen)
                    .arg(features));
        }
        const RemoteValue set = admin->callUserSecurity(QStringLiteral("SetUserPassword"),
                                                        {V::integer(ClerkId), V::text(EncodeUrlLetterPairs(password))});
        EXPECT_EQ(set, V::boolean(true));
        return std::make_unique<AdminClient>(server, RemoteTransport::Tcp, QStringLiteral("Clerk"), password);
    }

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

// What each screen's marks write, new and stored, on the reception and the return order: every
// status a step sets has its history row.
TEST_F(OrderSaves, AReceptionWritesItsMarkedStepsWithStatusAndHistory)
{
    struct Case {
        const char *what;
        bool returnOrder;
        int driver;
        const char *stepsOnInsert; // the first save of a new order
        const char *stepsOnUpdate; // a second save of it
        const char *result;
    };
    const Case cases[] = {
        {"new order, plain save", false, 5, "1:930:20261213", "", "1:12:0 | 1@930/20261213:5 | "},
        {"new order, driver called", false, 5, "1:930:20261213;2:945:20261213", "",
         "2:12:0 | 1@930/20261213:5 2@945/20261213:5 | 2:2"},
        {"new order, lab received", false, 0, "1:930:20261213;3:950:20261213", "",
         "3:12:0 | 1@930/20261213:0 3@950/20261213:0 | 3:2"},
        {"called, then received from the driver: the call keeps its stamp", false, 5, "1:930:20261213;2:945:20261213",
         "2:1000:20261214;4:1010:20261213", "4:12:0 | 1@930/20261213:5 2@945/20261213:5 4@1010/20261213:5 | 2:2 4:2"},
        {"the lab reception wins over the call", false, 0, "1:930:20261213", "2:945:20261213;3:950:20261213",
         "3:12:0 | 1@930/20261213:0 3@950/20261213:0 | 3:2"},
        {"return order, driver called", true, 5, "1:930:20261213;2:945:20261213", "",
         "2:12:1 | 1@930/20261213:5 2@945/20261213:5 | 2:2"},
        {"return order, lab received writes no row", true, 0, "1:930:20261213;3:0:0", "",
         "3:12:1 | 1@930/20261213:0 | 3:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int id = admin->saveReception(0, 3, c.driver, "12", c.stepsOnInsert, AdminId, c.returnOrder);
        ASSERT_GT(id, 0) << admin->errorMessage().toStdString();
        if (*c.stepsOnUpdate) {
            ASSERT_EQ(admin->saveReception(id, 3, c.driver, "12", c.stepsOnUpdate, AdminId, c.returnOrder), id)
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

// A reception saves what its screens could: each of these is refused and changes nothing of the
// order, its steps or its history.
TEST_F(OrderSaves, AReceptionRefusesWhatNoScreenSends)
{
    struct Case {
        const char *what;
        int status;         // the stored order's, with its registration and, from 3 on, lab reception
        int orderId;        // 0: a new order
        int centre, driver; // of the save
        const char *steps;
        const char *refusal;
    };
    const Case cases[] = {
        {"an order at a laboratory stage back to 3", 10, 70, 3, 0, "3:950:20261213", "past its reception"},
        {"a closed order reopened, 25 to 4", 25, 71, 3, 5, "4:1010:20261213", "past its reception"},
        {"a closed order's centre changed", 25, 72, 4, 0, "", "past its reception"},
        {"a received order called back", 3, 73, 3, 5, "2:945:20261213", "cannot take it to status 2"},
        {"centre 99999", 0, 0, 99999, 5, "1:930:20261213", "The centre 99999 does not exist."},
        {"driver -70000", 0, 0, 3, -70000, "1:930:20261213;2:945:20261213", "The driver -70000 does not exist."},
        {"a new order without a centre", 0, 0, 0, 5, "1:930:20261213", "Please, choose the center name."},
        {"time 99999", 1, 74, 3, 5, "2:99999:20261213", "The time of step 2 is a time of day"},
        {"time 2360", 0, 0, 3, 5, "1:2360:20261213", "The time of step 1 is a time of day"},
        {"date 30 February", 1, 75, 3, 5, "2:945:20260230", "The date of step 2 is a day of the calendar"},
        {"a call without its driver", 1, 76, 3, 0, "2:945:20261213", "Please, enter the driver name."},
        {"step 7", 1, 77, 3, 5, "7:945:20261213", "step 7 is not one of them"},
    };
    for (const Case &c : cases) {
        if (c.orderId != 0)
            run(QStringLiteral("INSERT INTO Orders (Order_id, Center_id, Received_id, Order_StatusId) VALUES "
                               "(%1, 3, '12', %2);"
                               "INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date) "
                               "VALUES (1, %1, %1, 900, 20261212);")
                    .arg(c.orderId)
                    .arg(c.status)
                + (c.status >= OrderStatus::InLab
                       ? QStringLiteral("INSERT INTO Order_Details (TransType, TransID, Order_id, "
                                        "Trans_time, Trans_date) VALUES (3, %1 + 100, %1, 930, 20261212);")
                             .arg(c.orderId)
                       : QString()));
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString orders = stored("SELECT count(*) FROM Orders");
        const QString before = c.orderId != 0 ? order(c.orderId)
                                                    + stored(QStringLiteral("SELECT Center_id FROM Orders "
                                                                            "WHERE Order_id = %1")
                                                                 .arg(c.orderId))
                                              : QString();
        EXPECT_EQ(admin->saveReception(c.orderId, c.centre, c.driver, "12", c.steps, AdminId), 0);
        EXPECT_TRUE(admin->errorMessage().contains(QLatin1String(c.refusal))) << admin->errorMessage().toStdString();
        EXPECT_EQ(stored("SELECT count(*) FROM Orders"), orders);
        if (c.orderId != 0) {
            EXPECT_EQ(order(c.orderId)
                          + stored(QStringLiteral("SELECT Center_id FROM Orders WHERE Order_id = %1").arg(c.orderId)),
                      before);
        }
    }
}

// The server refuses a step as the screen that sends it does, in that screen's words and in both
// languages: the return order's screen asks for its received number in words of its own.
TEST_F(OrderSaves, AReceptionRefusesAStepInItsScreensOwnWords)
{
    struct Case {
        const char *what;
        bool returnOrder;
        int driver;
        const char *received;
        const char *steps;
        const char *english;
        const char *arabic;
    };
    const Case cases[] = {
        {"a return order received from the driver without its number", true, 5, " ", "1:930:20261213;4:1010:20261213",
         "Enter received order number.", "برجاء إدخال رقم الطلب."},
        {"a new order received from the driver without its number", false, 5, " ", "1:930:20261213;4:1010:20261213",
         "Please, enter received order number.", "برجاء إدخال رقم الإستلام."},
        {"a new order received in the lab with a driver", false, 5, "12", "1:930:20261213;3:950:20261213",
         "Donot select driver name with lab received.", "برجاء عدم إدخال اسم السائق مع الإستلام بالمختبر."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(admin->saveReception(0, 3, c.driver, c.received, c.steps, AdminId, c.returnOrder), 0);
        const QStringList lines = admin->errorMessage().split(u'\n');
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.english))) << admin->errorMessage().toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.arabic))) << admin->errorMessage().toStdString();
    }
    EXPECT_EQ(stored("SELECT count(*) FROM Orders"), "0");
}

// A step stamped once keeps its stamp and user: another user's save of the same step stamps
// nothing again and adds no history row.
TEST_F(OrderSaves, AStepKeepsTheStampOfWhoeverRecordedIt)
{
    const int id = admin->saveReception(0, 3, 5, "12", "1:930:20261213;2:945:20261213", AdminId);
    ASSERT_GT(id, 0) << admin->errorMessage().toStdString();
    const auto called = [&] {
        return stored(QStringLiteral("SELECT Trans_time || '/' || Trans_date || ':' || Driver_id || ':' || User_id "
                                     "FROM Order_Details WHERE Order_id = %1 AND TransType = %2")
                          .arg(id)
                          .arg(TransType::DriverCalled));
    };
    ASSERT_EQ(called(), "945/20261213:5:2");
    const auto receptionist = clerk({"New_Order:OAE"});
    EXPECT_EQ(receptionist->saveReception(id, 3, 6, "12", "2:1100:20261214", 3), id)
        << receptionist->errorMessage().toStdString();
    EXPECT_EQ(called(), "945/20261213:5:2");
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Order_History WHERE Order_id = %1").arg(id)), "1");
}

// The return flag is the stored order's: a user of the return reception alone saves return orders,
// with their history rows, and cannot mark an ordinary order as received by the return screen.
TEST_F(OrderSaves, TheReturnReceptionSavesReturnOrdersOnly)
{
    const int ordinary = admin->saveReception(0, 3, 5, "12", "1:930:20261213", AdminId);
    ASSERT_GT(ordinary, 0);
    const QString before = order(ordinary);
    const auto returns = clerk({"ReturnNew_Order:OAE"});
    EXPECT_EQ(returns->saveReception(ordinary, 3, 5, "12", "4:1010:20261213", 3, true), 0);
    EXPECT_TRUE(returns->errorMessage().contains("is no return order")) << returns->errorMessage().toStdString();
    EXPECT_EQ(returns->saveReception(ordinary, 3, 5, "12", "4:1010:20261213", 3, false), 0);
    EXPECT_TRUE(returns->errorMessage().contains("New_Order")) << returns->errorMessage().toStdString();
    EXPECT_EQ(order(ordinary), before);

    const int returned = returns->saveReception(0, 3, 5, "12", "1:930:20261213", 3, true);
    ASSERT_GT(returned, 0) << returns->errorMessage().toStdString();
    EXPECT_EQ(returns->saveReception(returned, 3, 5, "12", "4:1010:20261213", 3, true), returned)
        << returns->errorMessage().toStdString();
    EXPECT_EQ(order(returned), "4:12:1 | 1@930/20261213:5 4@1010/20261213:5 | 4:3");

    using V = RemoteValue;
    EXPECT_EQ(returns->call("SaveReception",
                            {V::integer(0), V::boolean(true), V::integer(3), V::integer(0), V::text("12"),
                             V::integer(0), V::integer(5), V::text("1:930:20261213"), V::integer(3)}),
              V::integer(0))
        << "a return order names its return type";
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
    ASSERT_TRUE(admin->call("SavePatientWorkOrder", PatientArgs(40, "O'Brien'; --", true, "3;4", AdminId)).toBool())
        << admin->errorMessage().toStdString();
    EXPECT_EQ(patient(), "O'Brien'; --/O'Brien'; --/0101/2/41/20261220/1/20261215/1");
    EXPECT_EQ(tests(), "3@930/20261216:2 4@930/20261216:2");

    const QString longName(81, QLatin1Char('x'));
    EXPECT_FALSE(admin->call("SavePatientWorkOrder", PatientArgs(40, longName, false, "", AdminId)).toBool());
    EXPECT_EQ(tests(), "3@930/20261216:2 4@930/20261216:2") << "a refused save deletes no test";

    ASSERT_TRUE(admin->call("SavePatientWorkOrder", PatientArgs(40, "Huda", false, "3", AdminId)).toBool());
    EXPECT_EQ(tests(), "") << "no lab test asked for: none kept";
}

// The patient work order takes what its screen offers: an age of three digits, a gender of its
// list, dates of the calendar, at most four lab tests of existing types; and it saves an order
// only before its delivery. A refused save changes nothing.
TEST_F(OrderSaves, APatientWorkOrderRefusesWhatItsScreenDoesNotOffer)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId, Patient_Age, Gender_id) VALUES (41, 4, 30, 1), (42, 25, 30, 1)");
    const auto state = [this] {
        return stored("SELECT group_concat(Order_id || ':' || ifnull(Patient_name_e, '') || ':' || Patient_Age || ':' "
                      "|| Gender_id, ' ') FROM Orders WHERE Order_id IN (41, 42)")
               + " | " + stored("SELECT count(*) FROM LabTest_Details");
    };
    const QString before = state();
    const auto with = [](QList<RemoteValue> args, int index, const RemoteValue &value) {
        args[index] = value;
        return args;
    };
    const QList<RemoteValue> valid = PatientArgs(41, "Huda", true, "1;2", AdminId);
    QStringList tenThousand;
    for (int type = 1000; type < 11000; ++type)
        tenThousand.append(QString::number(type));
    const struct {
        const char *what;
        QList<RemoteValue> args;
        const char *refusal;
    } cases[] = {
        {"age 99999", with(valid, 5, V::integer(99999)), "The patient's age takes whole numbers from 0 to 999"},
        {"gender 300", with(valid, 4, V::integer(300)), "The gender 300 does not exist."},
        {"a delivery date of 20261232", with(valid, 6, V::integer(20261232)),
         "The delivery date is a day of the calendar"},
        {"no delivery date", with(valid, 6, V::integer(0)), "The delivery date is a day of the calendar"},
        {"a test time of 2400", with(valid, 13, V::integer(2400)), "The lab test time is a time of day"},
        {"a lab test type that does not exist", with(valid, 12, V::text("1;99")),
         "The lab test type 99 does not exist."},
        {"five lab tests", with(valid, 12, V::text("1;2;3;4;1")), "at most 4 of its lab tests; this one sends 5"},
        {"10,000 lab test types", with(valid, 12, V::text(tenThousand.join(u';'))),
         "at most 4 of its lab tests; this one sends 10000"},
        {"an order closed", with(valid, 0, V::integer(42)), "Order 42 is at status 25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        bool saved = true;
        QString refusal;
        try {
            saved = admin->call("SavePatientWorkOrder", c.args).toBool();
            refusal = admin->errorMessage();
        } catch (const AppError &error) {
            saved = false;
            refusal = error.message();
        }
        EXPECT_FALSE(saved);
        EXPECT_TRUE(refusal.contains(QLatin1String(c.refusal))) << refusal.toStdString();
        EXPECT_EQ(state(), before);
        if (QLatin1String(c.what).startsWith(QLatin1String("10,000")))
            std::printf("[ figure ] a save naming 10,000 lab test types (a line of text, the most that argument takes) "
                        "was refused in %lld ms\n",
                        static_cast<long long>(timer.elapsed()));
    }
    ASSERT_TRUE(admin->call("SavePatientWorkOrder", valid).toBool()) << admin->errorMessage().toStdString();
    EXPECT_EQ(stored("SELECT group_concat(LabTestType_id) FROM LabTest_Details WHERE Order_id = 41"), "1,2");
}

// A save from a window that loaded the order at the status, neither held nor denied.
QList<RemoteValue> PreparationArgs(int order, int status, int tooth, const QString &values, const QString &remarks,
                                   int user)
{
    return OrderStepArguments(order, {status},
                              {V::integer(tooth), V::text(values), V::text("tooth's remark"), V::integer(3),
                               V::money("2.0000"), V::money("0.0000"), V::money("1.5000"), V::text("Emax'"), V::text(remarks),
                               V::integer(user)});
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
    ASSERT_TRUE(admin->call("SavePreparation", PreparationArgs(50, 4, 0, "", "", AdminId)).toBool())
        << admin->errorMessage().toStdString();
    EXPECT_EQ(state(), "4/3/2.0/1.5/Emax'/kept |  | ");

    ASSERT_TRUE(admin->call("SavePreparation", PreparationArgs(50, 4, 21, "Material_id:4;Color_2:7;Is_Implant:1",
                                                               "new remark", AdminId))
                    .toBool())
        << admin->errorMessage().toStdString();
    EXPECT_EQ(state(), "5/3/2.0/1.5/Emax'/new remark | 21:4:7:1:tooth's remark:2 | 5");

    run(QStringLiteral("UPDATE Orders SET Order_StatusId = %1 WHERE Order_id = 50").arg(OrderStatus::CadCam));
    EXPECT_FALSE(admin->call("SavePreparation",
                             PreparationArgs(50, 8, 21, "Material_id:9;User_id:1", "", AdminId))
                     .toBool());
    EXPECT_EQ(state(), "8/3/2.0/1.5/Emax'/new remark | 21:4:7:1:tooth's remark:2 | 5") << "nothing of it";

    ASSERT_TRUE(admin->call("SavePreparation", PreparationArgs(50, 8, 21, "Material_id:9", "", AdminId)).toBool());
    EXPECT_EQ(state(), "5/3/2.0/1.5/Emax'/new remark | 21:9:7:1:tooth's remark:2 | 5 5")
        << "a tooth saved again sends the order back to its approval";
}

// An order's history grows only as the order moves. A user of the preparation work order alone
// appends no row of the status that the order is at, through the history method or a tooth's
// save, however often he calls them; the approver's step follows on that order, and on an order
// whose history passed the 32767 rows of a small integer.
TEST_F(OrderSaves, AnOrdersHistoryGrowsOnlyAsItMoves)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (70, 5), (71, 5);"
        "INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type) VALUES (70, 11, 3, 1), (71, 11, 3, 1);"
        "INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (1, 70, 4), (2, 70, 5), (32767, 71, 5);"
        "INSERT INTO LabUsers (Lab_id, User_id) VALUES (1, 2)");
    const auto history = [this](int order) {
        return stored(QStringLiteral("SELECT group_concat(TransID || ':' || Status_id, ' ') FROM (SELECT * FROM "
                                     "Order_History WHERE Order_id = %1 ORDER BY TransID)")
                          .arg(order));
    };
    const auto preparer = clerk({"PrepareWork_Order:OE"});
    for (int call = 0; call < 20; ++call) {
        const QString refusal = errorOf([&] {
            preparer->call("InsertOrderHistory", {V::integer(70), V::integer(5), V::text("again"), V::integer(3)});
        });
        ASSERT_TRUE(refusal.startsWith("The history of order 70 records its status 5 already")
                    && refusal.contains("\n"))
            << refusal.toStdString();
        ASSERT_TRUE(
            preparer->call("SavePreparation", PreparationArgs(70, 5, 11, "Material_id:3;Work_Type:1", "", 3)).toBool())
            << preparer->errorMessage().toStdString();
    }
    EXPECT_EQ(history(70), "1:4 2:5");

    for (const int order : {70, 71})
        ASSERT_TRUE(
            admin
                ->call("ApproveOrder", OrderStepArguments(order, {5},
                                                          {V::integer(6), V::integer(AdminId), V::money("0.0000"),
                                                           V::money("0.0000"), V::money("0.0000"), V::text(""),
                                                           V::text(""), V::text("go on"), V::integer(AdminId)}))
                .toBool())
            << order << ": " << admin->errorMessage().toStdString();
    EXPECT_EQ(history(70), "1:4 2:5 3:6");
    EXPECT_EQ(history(71), "32767:5 32768:6");
}

// The job order is written until the order's delivery, with values of the chart's lists only; a
// closed order keeps its status and its teeth.
TEST_F(OrderSaves, APreparationRefusesAClosedOrderAndValuesOfNoList)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (51, 25), (52, 4)");
    const struct {
        const char *what;
        QList<RemoteValue> args;
        const char *refusal;
    } cases[] = {
        {"a closed order sent back to its approval", PreparationArgs(51, 25, 21, "Material_id:4", "", AdminId),
         "Order 51 is at status 25"},
        {"material 999", PreparationArgs(52, 4, 21, "Material_id:999", "", AdminId), "The material 999 does not exist."},
        {"tooth 19", PreparationArgs(52, 4, 19, "Material_id:4", "", AdminId), "The tooth 19 is not one of the chart's teeth"},
        {"an implant mark of 2", PreparationArgs(52, 4, 21, "Is_Implant:2", "", AdminId), "from 0 to 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(admin->call("SavePreparation", c.args).toBool());
        EXPECT_TRUE(admin->errorMessage().contains(QLatin1String(c.refusal))) << admin->errorMessage().toStdString();
    }
    EXPECT_EQ(stored("SELECT group_concat(Order_StatusId) FROM Orders WHERE Order_id IN (51, 52)"), "25,4");
    EXPECT_EQ(stored("SELECT count(*) FROM Work_Order"), "0");
}

// A patient photo is stored under the order's own number or a stored document's name; no other
// name reaches the row, and an empty one removes the photo.
TEST_F(OrderSaves, APatientPhotoIsTheOrdersOwnPicture)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (15, 12)");
    const auto photo = [&](int number, const QString &name) {
        return admin->call("SavePatientPhoto", {V::integer(15), V::integer(number), V::text(name), V::integer(AdminId)})
            .toBool();
    };
    ASSERT_TRUE(photo(1, "15.jpg")) << admin->errorMessage().toStdString();
    ASSERT_TRUE(photo(3, "15.PNG")) << admin->errorMessage().toStdString();
    for (const QString &name : {QStringLiteral("16.jpg"), QStringLiteral("15.jpg/../../x"), QStringLiteral("../15.jpg"),
                                QStringLiteral("15"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF")}) {
        EXPECT_FALSE(photo(2, name)) << name.toStdString();
        EXPECT_TRUE(admin->errorMessage().contains("is neither")) << admin->errorMessage().toStdString();
    }
    EXPECT_FALSE(photo(4, "15.jpg"));
    EXPECT_EQ(stored("SELECT ifnull(Photo_1, 'null') || ' ' || ifnull(Photo_2, 'null') || ' ' || Photo_3 FROM Orders"),
              "15.jpg null 15.PNG");
    ASSERT_TRUE(photo(1, {}));
    EXPECT_EQ(stored("SELECT Photo_1 FROM Orders"), "");
}

// Every save acts as the session's own user only.
TEST_F(OrderSaves, OnlyTheSessionsOwnUserMaySave)
{
    run("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (60, 4)");
    EXPECT_THROW(admin->saveReception(0, 3, 5, "12", "1:930:20261213", AdminId + 1), AppError);
    EXPECT_THROW(admin->call("SavePatientWorkOrder", PatientArgs(60, "x", false, "", AdminId + 1)), AppError);
    EXPECT_THROW(admin->call("SavePreparation", PreparationArgs(60, 4, 11, "", "", AdminId + 1)), AppError);
    EXPECT_THROW(admin->call("SavePatientPhoto",
                             {V::integer(60), V::integer(1), V::text("60.jpg"), V::integer(AdminId + 1)}),
                 AppError);
    EXPECT_EQ(stored("SELECT count(*) FROM Orders"), "1");
    EXPECT_EQ(stored("SELECT count(*) FROM Work_Order"), "0");
}

} // namespace
