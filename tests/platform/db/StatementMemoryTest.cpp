#include "platform/db/ClientPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>

// A client statement is stopped for what the engine holds for it: what its own steps allocated
// and kept, from its first row to its last, whatever other statements hold meanwhile.
namespace {

const QString MemoryText =
    QStringLiteral("The statement took more than 128 MiB of the server's memory and was stopped.\n"
                   "استهلك الاستعلام أكثر من 128 ميغابايت من ذاكرة الخادم فأُوقف.");
const QString TimeText = QStringLiteral("The statement ran longer than 5000 ms and was stopped.");

// What a client statement's rows came to: how many were read, and the refusal that ended them.
struct Reading {
    int rows = 0;
    QString refusal;
};

Reading ReadAll(db::Statement &statement)
{
    Reading reading;
    try {
        while (statement.next())
            ++reading.rows;
    } catch (const db::DbError &error) {
        reading.refusal = error.message();
    }
    return reading;
}

class StatementMemoryTest : public ::testing::Test
{
protected:
    // A connection whose temporary data stays in memory, as the writer's does: its sorts and
    // queues are held by the engine until the statement ends.
    std::unique_ptr<db::Connection> open() const
    {
        auto connection = std::make_unique<db::Connection>(path, db::OpenOptions{.create = true});
        connection->execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        return connection;
    }

    TempFolder folder;
    QString path = folder.filePath(QStringLiteral("t.db"));
};

// Two users sort 80 MB each at once: together they hold more than the bound, each less, and
// neither is stopped.
TEST_F(StatementMemoryTest, OtherStatementsHoldingMemoryStopNone)
{
    const QString sort = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                        "SELECT length(v) FROM (SELECT printf('%.*c', 800000, 'x') || i AS v FROM n) "
                                        "ORDER BY v");
    constexpr int Users = 2;
    std::latch start(Users);
    Reading readings[Users];
    std::thread users[Users];
    for (int user = 0; user < Users; ++user) {
        users[user] = std::thread([&, user] {
            const std::unique_ptr<db::Connection> connection = open();
            db::Statement statement = connection->prepare(sort, db::Origin::Client);
            start.arrive_and_wait();
            readings[user] = ReadAll(statement);
        });
    }
    for (std::thread &user : users)
        user.join();
    for (const Reading &reading : readings) {
        EXPECT_EQ(reading.refusal, QString());
        EXPECT_EQ(reading.rows, 100);
    }
}

// A walk through a tree whose queue of 300 KB values grows by one with every row read. Read
// row by row, as a provider's pages are, it is stopped once what it keeps passes the bound,
// about 450 rows in, long before its 2,047 rows are read.
TEST_F(StatementMemoryTest, WhatAStatementKeepsFromRowToRowCounts)
{
    const QString breadthFirst = QStringLiteral("WITH RECURSIVE t(depth, v) AS (SELECT 0, printf('%.*c', 300000, 'x') "
                                                "UNION ALL SELECT depth + 1, v FROM t, (SELECT 1 UNION ALL SELECT 2) "
                                                "WHERE depth < 10) SELECT depth FROM t");
    const std::unique_ptr<db::Connection> connection = open();
    db::Statement walk = connection->prepare(breadthFirst, db::Origin::Client);
    walk.streamAnswer();
    const Reading reading = ReadAll(walk);
    // A machine too slow to reach the bound in time stops it at its time bound instead.
    EXPECT_TRUE(reading.refusal == MemoryText || reading.refusal == TimeText) << reading.refusal.toStdString();
    EXPECT_LT(reading.rows, 600);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT 1")).toInt(), 1) << "the connection goes on";
}

} // namespace
