#include "platform/db/StatementMemory.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionFactory.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include "tests/platform/db/StatementPatience.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WideRowSql.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <initializer_list>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

// A client statement is stopped for what the engine holds for it: what its own steps allocated
// and kept, from its first row to its last, whatever other statements hold meanwhile, refused at
// the allocation that passes its bound or the bound of all client statements together.
namespace {

const QString MemoryText =
    QStringLiteral("The statement took more than 128 MiB of the server's memory and was stopped.\n"
                   "استهلك الاستعلام أكثر من 128 ميغابايت من ذاكرة الخادم فأُوقف.");
const QString TimeText = QStringLiteral("The statement ran longer than 5000 ms and was stopped.\n"
                                        "استغرقت العبارة أكثر من 5000 مللي ثانية فأُوقفت.");

// A sort of the rows, each a value of 1 MB.
QString SortOf(int rows)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT length(v) FROM (SELECT printf('%.*c', 1000000, 'x') || i AS v FROM n) ORDER BY v")
        .arg(rows);
}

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
    // A connection whose temporary data stays in memory, as the factory's do: its sorts and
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
    // Nor is either stopped at its bound of time, which is not under test here: the engine's sort
    // copies such rows for a second or two on a quiet machine, longer than the bound on a busy one.
    const StatementPatience patience;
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

// One row of values of 1 MiB, all made between two looks of the progress handler: the row is
// refused at the value that passes the bound, long before it is whole (a bound looked at between
// steps let 500 such values take half a gigabyte and more), and the connection goes on.
TEST_F(StatementMemoryTest, ARowIsRefusedAtTheValueThatPassesTheBound)
{
    const std::unique_ptr<db::Connection> connection = open();
    for (const int columns : {250, 500}) {
        SCOPED_TRACE(columns);
        db::Statement wide = connection->prepare(WideRowSql(columns), db::Origin::Client);
        const Reading reading = ReadAll(wide);
        // A machine too slow to make 128 values in time stops it at its time bound instead.
        EXPECT_TRUE(reading.refusal == MemoryText || reading.refusal == TimeText) << reading.refusal.toStdString();
        EXPECT_EQ(reading.rows, 0);
        EXPECT_FALSE(connection->inTransaction());
        EXPECT_EQ(connection->scalar(QStringLiteral("SELECT 1")).toInt(), 1) << "the connection goes on";
    }
}

// The bounds of one statement and of all of them together hold at the allocation: blocks that the
// engine allocates for statements, one step each (never written, so that they cost the test no
// memory), and given back as a statement's end gives them back.
TEST(StatementMemoryBounds, RefuseTheAllocationThatPassesOneAndOnlyThatStatementsStep)
{
    using Exceeded = db::StatementMemory::Exceeded;
    constexpr qint64 MiB = 1024 * 1024;
    db::ConfigureEngine();
    ASSERT_TRUE(db::EngineMemoryCount::allocatorInstalled());
    struct Held {
        db::StatementMemory::Carried carried;
        std::vector<void *> blocks;
        Exceeded exceeded = Exceeded::No;

        // One step that allocates the blocks, in turn; whether each was given.
        std::vector<bool> step(std::initializer_list<qint64> sizes)
        {
            std::vector<bool> given;
            const db::StatementMemory memory(carried, {});
            for (const qint64 bytes : sizes) {
                void *block = sqlite3_malloc64(sqlite3_uint64(bytes));
                given.push_back(block != nullptr);
                if (block)
                    blocks.push_back(block);
            }
            exceeded = memory.exceeded();
            return given;
        }
        void end()
        {
            for (void *block : blocks)
                sqlite3_free(block);
            blocks.clear();
            db::StatementMemory::release(carried);
        }
    };
    // Four statements hold 120 MiB each, each under its own bound.
    Held holders[4];
    for (Held &holder : holders) {
        EXPECT_EQ(holder.step({120 * MiB}), std::vector<bool>{true});
        EXPECT_EQ(holder.exceeded, Exceeded::No);
    }
    // A fifth would take the total past its bound: refused, and so is every later allocation of its step.
    Held fifth;
    EXPECT_EQ(fifth.step({60 * MiB, 1024}), (std::vector<bool>{false, false}));
    EXPECT_EQ(fifth.exceeded, Exceeded::AllStatements);
    // The others go on within their own bounds, and the one that passes its own is refused alone.
    EXPECT_EQ(holders[0].step({7 * MiB}), std::vector<bool>{true});
    EXPECT_EQ(holders[0].exceeded, Exceeded::No);
    EXPECT_EQ(holders[1].step({9 * MiB}), std::vector<bool>{false});
    EXPECT_EQ(holders[1].exceeded, Exceeded::Statement);
    EXPECT_EQ(holders[2].step({1024}), std::vector<bool>{true}) << "another's refusal sticks to its own step only";
    // What an ended statement held goes back to the total.
    holders[0].end();
    EXPECT_EQ(fifth.step({60 * MiB}), std::vector<bool>{true});
    EXPECT_EQ(fifth.exceeded, Exceeded::No);
    for (Held &held : holders)
        held.end();
    fifth.end();
}

// The factory's connections sort in memory: a client's sort of 200 MB is stopped at its bound of
// memory instead of filling the temporary folder's disk, which is often the database's.
TEST_F(StatementMemoryTest, AFactoryConnectionsSortIsHeldInItsMemoryNotOnDisk)
{
    db::Connection(path, {.create = true});
    db::ConnectionFactory factory(path);
    db::Statement sort = factory.connection()->prepare(SortOf(200), db::Origin::Client);
    const Reading reading = ReadAll(sort);
    // A machine too slow to reach the bound in time stops it at its time bound instead.
    EXPECT_TRUE(reading.refusal == MemoryText || reading.refusal == TimeText) << reading.refusal.toStdString();
    EXPECT_EQ(reading.rows, 0);
}

} // namespace
