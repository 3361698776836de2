#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <atomic>
#include <memory>
#include <thread>

// TMethodAdmin.MoveOrder through the real server: an order moves only from the status its
// caller read, its statements and its history row land together or not at all.
namespace {

constexpr int AdminId = 2;   // the administrator of a new database
constexpr int MovedCode = 9001; // ErrorMessageCode of an order found elsewhere

const QString Approve = QStringLiteral("Update Orders Set PrevOrder_StatusId = Order_StatusId Where Order_id = 7; "
                                       "Update Orders Set Order_StatusId = 8, ToUser_id = 3 Where Order_id = 7;");

class MoveOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        admin = std::make_unique<AdminClient>(server, RemoteTransport::Tcp);
        ASSERT_TRUE(admin->exec("Insert into Orders (Order_id, Order_StatusId, PrevOrder_StatusId) Values (7, 7, 6)"));
    }

    QString stored(const QString &sql)
    {
        db::Connection database(server.databasePath());
        return database.scalar(sql).toString();
    }
    QString order() { return stored("SELECT Order_StatusId || '|' || PrevOrder_StatusId || '|' || ToUser_id FROM Orders"); }
    QString history() { return stored("SELECT group_concat(Status_id || ':' || Remarks || ':' || User_id, ' ') FROM Order_History"); }

    ServerProcess &server = SharedServer::Fresh();
    std::unique_ptr<AdminClient> admin;
};

TEST_F(MoveOrder, WritesTheStatementsAndTheStampedHistoryRowTogether)
{
    ASSERT_TRUE(admin->moveOrder(7, 7, Approve, 8, "it's fine; 'really'", AdminId)) << admin->errorMessage().toStdString();
    EXPECT_EQ(order(), "8|7|3");
    EXPECT_EQ(history(), "8:it's fine; 'really':2") << "the remarks are bound, quotes and all";
    const int today = QDate::currentDate().toString("yyyyMMdd").toInt();
    EXPECT_NEAR(stored("SELECT Trans_date FROM Order_History").toInt(), today, 1) << "stamped by the server";

    ASSERT_TRUE(admin->moveOrder(7, 8, "Update Orders Set Is_Holded = 1, HoldedType_id = 1 Where Order_id = 7", 0, "",
                                 AdminId));
    EXPECT_EQ(stored("SELECT count(*) FROM Order_History"), "1") << "no history row asked for";
}

// A window that read the order before someone moved it changes nothing, whatever it sends.
TEST_F(MoveOrder, AnOrderFoundElsewhereIsLeftAsItIs)
{
    struct Case {
        const char *name;
        int orderId;
        int fromStatus;
    };
    for (const Case &stale : {Case{"another status", 7, 5}, Case{"no such order", 8, 7}}) {
        SCOPED_TRACE(stale.name);
        EXPECT_FALSE(admin->moveOrder(stale.orderId, stale.fromStatus, Approve, 8, "", AdminId));
        EXPECT_EQ(admin->errorCode(), MovedCode);
        EXPECT_EQ(order(), "7|6|0");
        EXPECT_EQ(history(), "");
    }
}

// A statement refused half way takes back the statements before it and writes no history.
TEST_F(MoveOrder, ARefusedStatementUndoesTheWholeMove)
{
    for (const char *refused : {"Update Orders Set No_Such_Column = 1 Where Order_id = 7",
                                "Update secUsers Set Password = 'x'", "Drop Table Orders"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(admin->moveOrder(7, 7, Approve + refused, 8, "", AdminId));
        EXPECT_NE(admin->errorCode(), MovedCode);
        EXPECT_FALSE(admin->errorMessage().isEmpty());
        EXPECT_EQ(order(), "7|6|0");
        EXPECT_EQ(history(), "");
    }
    EXPECT_THROW(admin->moveOrder(7, 7, Approve, 8, "", AdminId + 1), AppError) << "only as the session's user";
    EXPECT_EQ(order(), "7|6|0");
}

TEST_F(MoveOrder, TwoApproversMovingTheSameOrderAtOnceMoveItOnce)
{
    AdminClient other(server, RemoteTransport::Http);
    std::atomic<int> moved = 0;
    std::thread first([&] { moved += admin->moveOrder(7, 7, Approve, 8, "first", AdminId) ? 1 : 0; });
    std::thread second([&] { moved += other.moveOrder(7, 7, Approve, 8, "second", AdminId) ? 1 : 0; });
    first.join();
    second.join();
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(order(), "8|7|3");
    EXPECT_EQ(stored("SELECT count(*) FROM Order_History"), "1");
}

} // namespace
