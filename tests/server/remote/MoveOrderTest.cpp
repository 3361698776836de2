#include "foundation/vocabulary/RemoteErrors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SharedServer.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

// TMethodAdmin.MoveOrder through the real server: an order moves only from the status its
// caller read, its statements and its history row land together or not at all.
namespace {

constexpr int AdminId = 2;   // the administrator of a new database

const QString Approve = QStringLiteral("Update Orders Set PrevOrder_StatusId = Order_StatusId Where Order_id = 7; "
                                       "Update Orders Set Order_StatusId = 8, ToUser_id = 3 Where Order_id = 7;");

class MoveOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        admin = std::make_unique<AdminClient>(server, RemoteTransport::Tcp);
        // An order at a laboratory step: statements may not place one there, moves alone do.
        db::Connection(server.databasePath())
            .execute("Insert into Orders (Order_id, Order_StatusId, PrevOrder_StatusId) Values (7, 7, 6)");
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
        EXPECT_EQ(admin->errorCode(), OrderMovedErrorCode);
        EXPECT_EQ(order(), "7|6|0");
        EXPECT_EQ(history(), "");
    }
}

// A statement refused half way takes back the statements before it and writes no history; so
// does one that would end or nest the move's transaction.
TEST_F(MoveOrder, ARefusedStatementUndoesTheWholeMove)
{
    for (const char *refused :
         {"Update Orders Set No_Such_Column = 1 Where Order_id = 7", "Update secUsers Set Password = 'x'",
          "Drop Table Orders", "Commit; Update Orders Set No_Such_Column = 1 Where Order_id = 7", "Rollback",
          "Savepoint s; Release s"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(admin->moveOrder(7, 7, Approve + refused, 8, "", AdminId));
        EXPECT_NE(admin->errorCode(), OrderMovedErrorCode);
        EXPECT_FALSE(admin->errorMessage().isEmpty());
        EXPECT_EQ(order(), "7|6|0");
        EXPECT_EQ(history(), "");
    }
    EXPECT_THROW(admin->moveOrder(7, 7, Approve, 8, "", AdminId + 1), AppError) << "only as the session's user";
    EXPECT_EQ(order(), "7|6|0");
}

// Statements that would together hold the write lock for longer than a writer waits: the move is
// stopped whole at the bound of a client's texts in the write turn, and another user's writes
// meanwhile all go through.
TEST_F(MoveOrder, AMoveThatWritesTooLongIsStoppedWholeWhileOthersWrite)
{
    // A count that keeps one statement busy for about a second on this machine.
    const auto timeOfCount = [&](qint64 count) {
        QElapsedTimer timer;
        timer.start();
        admin->lookup("Orders",
                      QStringLiteral("(With Recursive c(x) As (Select 1 Union All Select x + 1 From c Where x < %1) "
                                     "Select count(*) From c)")
                          .arg(count),
                      "");
        return std::max<qint64>(1, timer.elapsed());
    };
    const qint64 probe = 1000000;
    const qint64 perSecond = probe * 1000 / timeOfCount(probe);
    QString statements = Approve;
    for (int i = 0; i < 16; ++i)
        statements += QStringLiteral("Update Orders Set PrevOrder_StatusId = PrevOrder_StatusId Where Order_id = 7 And "
                                     "(With Recursive c(x) As (Select 1 Union All Select x + 1 From c Where x < %1) "
                                     "Select count(*) From c) > 0;")
                          .arg(perSecond);

    std::atomic<bool> moving = true;
    QString moveError;
    std::thread mover([&] {
        try {
            if (admin->moveOrder(7, 7, statements, 8, "", AdminId))
                moveError = "(moved)";
            else
                moveError = admin->errorMessage();
        } catch (const AppError &error) {
            moveError = error.message();
        }
        moving = false;
    });
    AdminClient other(server, RemoteTransport::Tcp);
    int written = 0;
    QString refused;
    while (moving && refused.isEmpty()) {
        if (other.insertWithNextId("Orders", "Order_id", "", "Insert into Orders (Order_id, Order_StatusId) Values (?1, 1)")
            > 0)
            ++written;
        else
            refused = other.errorMessage();
    }
    mover.join();

    EXPECT_EQ(refused, QString()) << "another user's write failed while the move wrote";
    EXPECT_TRUE(moveError.contains(QLatin1String("longer than"))) << moveError.toStdString();
    EXPECT_EQ(order(), "7|6|0");
    EXPECT_EQ(history(), "");
    EXPECT_EQ(stored("SELECT count(*) FROM Orders WHERE Order_id > 7").toInt(), written);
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
