/*
 * End-to-end checks of TMethodAdmin's order-workflow, tooth and cost methods on the real server
 * over TCP. SetUp writes order 5 at status 11 with one tooth row straight into the database, reads
 * the administrator's id and logs a client in as Admin. Each test then calls methods through
 * call(), which uses that logged-in client, and checks stored rows with value().
 */
#include "foundation/utils/Encodings.h"
#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "tests/platform/remote/RemoteValuePrinter.h"
#include "tests/server/support/SharedServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/server/support/WireValues.h"

#include <gtest/gtest.h>

namespace {

// The real server, logged in as the set-up's administrator, with one order of a P.F.M /Ni
// tooth at the approval of the wax stage.
class OrderMethodsServedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Connection database(server.databasePath());
        database.execute(QStringLiteral("INSERT INTO Orders (Order_id, Order_StatusId, Delivery_date) VALUES (5, 11, 20260310)"));
        database.execute(QStringLiteral("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type, Color_3) "
                                        "VALUES (5, 31, 3, 1, 7)"));
        // The workflow writers take the acting user as an argument, and the session's own id is
        // needed for them to be accepted.
        adminId = database.scalar(QStringLiteral("SELECT User_id FROM secUsers WHERE User_name = 'Admin'")).toInt();
        client = server.connect(RemoteTransport::Tcp);
        const RemoteResult login =
            client->call("TUserSecurity", "Login_User",
                         {RemoteValue::text(EncodeUrlLetterPairs(QStringLiteral("Admin"))),
                          RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))});
        // A failed login stops SetUp here, so no test runs on an anonymous session.
        ASSERT_EQ(login.result, RemoteValue::boolean(true));
    }

    RemoteResult call(const char *method, const QList<RemoteValue> &args)
    {
        return client->call("TMethodAdmin", method, args);
    }

    // Opens a new connection for each query, so no statement state is kept between checks.
    QVariant value(const QString &sql) { return db::Connection(server.databasePath()).scalar(sql); }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<RemoteConnection> client;
    int adminId = 0;
};

TEST_F(OrderMethodsServedTest, WorkflowMethodsAnswerAndWriteForTheSessionUser)
{
    // SetUp stored order 5 at status 11, so the next status expected is 12.
    EXPECT_EQ(call("GetNextOrderStatus", {Int(5)}).result, Int(12));

    const QString remarks = QStringLiteral("ملاحظة 'x'; y");
    call("InsertOrderHistory", {Int(5), Int(11), RemoteValue::text(remarks), Int(adminId)});
    EXPECT_EQ(value(QStringLiteral("SELECT Remarks FROM Order_History WHERE Order_id = 5 AND TransID = 1")).toString(),
              remarks);
    EXPECT_THROW(call("InsertOrderHistory", {Int(5), Int(11), RemoteValue::text(QString()), Int(adminId + 1)}),
                 AppError)
        << "another user than the session's";
    // Only the first insert's row exists: the call for another user wrote nothing.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Order_History")).toInt(), 1);

    call("InsertOrderDetail", {Int(4), Int(5), Int(930), Int(20260308), Int(0), Int(adminId)});
    // The detail of type 4 answers its time and date as out values, in that order.
    EXPECT_EQ(call("GetTransDateTime", {Int(5), Int(4)}).out, (QList<RemoteValue>{Int(930), Int(20260308)}));
}

TEST_F(OrderMethodsServedTest, CostAndToothMethodsAnswerOverTheWire)
{
    EXPECT_EQ(call("GetToothPositions", {Int(31)}).out, (QList<RemoteValue>{Int(32), Int(41), Int(21), Int(0)}));
    const QList<RemoteValue> colors = call("GetToothColors", {Int(5), Int(31)}).out;
    ASSERT_EQ(colors.size(), 9);
    // Index 2 holds Color_3, stored as 7 in SetUp.
    EXPECT_EQ(colors[2], Int(7));
    EXPECT_EQ(call("ExistToothDisLocated", {Int(5)}).result, RemoteValue::boolean(false));
    // The expected cost is read from WorkPrices; with the order's one tooth it is the whole
    // materials cost.
    const Money price = Money::fromDouble(
        value(QStringLiteral("SELECT Cost FROM WorkPrices WHERE Material_id = 3 AND WorkType_id = 1")).toDouble());
    EXPECT_EQ(call("CalcMaterialsCosts", {Int(5)}).result, RemoteValue::money(price.toString()));
    // The order has no lab tests, so their cost is zero.
    EXPECT_EQ(call("CalcLabTestCosts", {Int(5)}).result, RemoteValue::money(Money().toString()));
}

} // namespace
