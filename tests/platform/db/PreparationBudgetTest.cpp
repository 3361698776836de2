#include "platform/db/PreparationBudget.h"
#include "platform/core/BothLanguages.h"
#include "platform/db/ClientPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include "tests/support/ExplodingSql.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SlowToPlanSql.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <thread>

// Preparing a client's text is bounded in time and memory on the preparing thread alone.
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A short text whose preparing makes an allocation or more for each item; 100,000 hold some
// megabytes at once.
QByteArray LongInList(int items = 100000)
{
    QByteArray text = "SELECT 1 WHERE 1 IN (";
    for (int i = 0; i < items; ++i)
        text += QByteArray::number(i) + ',';
    return text + "0)";
}

class PreparationBudgetTest : public ::testing::Test
{
protected:
    PreparationBudgetTest() { connection.execute(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY)")); }

    // The engine's own answer for preparing the text on the connection.
    static int prepare(db::Connection &on, const QByteArray &text)
    {
        sqlite3_stmt *statement = nullptr;
        const int rc = sqlite3_prepare_v2(on.handle(), text.constData(), int(text.size()), &statement, nullptr);
        sqlite3_finalize(statement);
        return rc;
    }

    TempFolder folder;
    db::Connection connection{folder.filePath(QStringLiteral("t.db")), {.create = true}};
};

// A client's text is stopped at the bound it reaches, with that bound's own reason, inside an open
// transaction that stays as it was. Each text can reach one bound only: the slow one holds a few
// megabytes at the most, and the large one asks for more than the budget at one allocation,
// however fast or busy the machine.
TEST_F(PreparationBudgetTest, AClientTextPastABoundIsStoppedWithItsReasonAndTheConnectionGoesOn)
{
    ASSERT_TRUE(db::PreparationBudget::allocatorInstalled());
    connection.executeScript(SlowToPlanTable);
    // A client's text is short, but the engine copies a view it names into the statement: one that
    // the server made of a literal larger than the budget.
    connection.execute(QStringLiteral("CREATE VIEW large_view AS SELECT '%1' AS x")
                           .arg(QString(db::clientpolicy::PrepareMemoryBytes, QLatin1Char('x'))));
    const struct {
        const char *name;
        QString text;
        QString reason;
    } cases[] = {
        {"slow to plan", SlowToPlanSql(),
         QStringLiteral("Preparing the statement took longer than %1 ms and was stopped.")
             .arg(db::clientpolicy::PrepareMilliseconds)},
        {"a view whose copy is larger than the budget", QStringLiteral("SELECT x FROM large_view"),
         QStringLiteral("Preparing the statement took more than %1 MiB of the server's memory and was stopped.")
             .arg(db::clientpolicy::PrepareMemoryBytes / (1024 * 1024))},
    };
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        connection.execute(QStringLiteral("BEGIN"));
        connection.execute(QStringLiteral("INSERT INTO t VALUES (?1)"), {++row});

        const auto start = Clock::now();
        QString error;
        try {
            connection.prepare(c.text, db::Origin::Client);
        } catch (const db::PreparationStopped &stopped) {
            error = stopped.message();
        }
        std::printf("a client text %s, of %lld characters, was refused after %lld ms\n", c.name,
                    qlonglong(c.text.size()),
                    qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));

        EXPECT_EQ(EnglishLineOf(error), c.reason);
        EXPECT_TRUE(HoldsBothLanguages(error)) << error.toStdString();
        EXPECT_TRUE(connection.inTransaction()) << "the transaction is not undone";
        connection.execute(QStringLiteral("INSERT INTO t VALUES (?1)"), {++row});
        connection.execute(QStringLiteral("COMMIT"));
    }
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT group_concat(x) FROM t")).toString(), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(connection.prepare(ExplodingSql(3), db::Origin::Client).next(), true) << "a shallow one runs";
}

// The budget counts and refuses the allocations of its own thread: another thread prepares the
// same text meanwhile, and the thread itself does once its budget has ended.
TEST_F(PreparationBudgetTest, ABudgetRefusesOnlyItsOwnThreadsAllocations)
{
    struct Case {
        const char *name;
        Clock::duration time;
        std::chrono::nanoseconds work;
        qint64 bytes;
        db::PreparationBudget::Exceeded exceeded;
    };
    const Case cases[] = {
        {"memory", 1h, 1h, 256 * 1024, db::PreparationBudget::Exceeded::Memory},
        {"deadline", -1ms, 1h, qint64(1) << 40, db::PreparationBudget::Exceeded::Time},
        {"work", 1h, 0ns, qint64(1) << 40, db::PreparationBudget::Exceeded::Time},
    };
    const QByteArray text = LongInList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int otherThread = -1;
        {
            db::PreparationBudget budget(Clock::now() + c.time, c.work, c.bytes);
            EXPECT_EQ(prepare(connection, text), SQLITE_NOMEM);
            EXPECT_EQ(budget.exceeded(), c.exceeded);
            std::thread([&] {
                db::Connection own(connection.path());
                otherThread = prepare(own, text);
            }).join();
        }
        EXPECT_EQ(otherThread, SQLITE_OK);
        EXPECT_EQ(prepare(connection, text), SQLITE_OK);
    }
    db::PreparationBudget roomy(Clock::now() + 1h, 1h, qint64(1) << 40);
    EXPECT_EQ(prepare(connection, text), SQLITE_OK);
    EXPECT_GT(roomy.peakBytes(), 1024 * 1024) << "what the preparing held is counted";
}

// The work of a preparing is the processor time of its thread: the time that a busy machine
// keeps the thread waiting, here a sleep longer than the whole budget, is not counted.
TEST_F(PreparationBudgetTest, WaitingForAProcessorIsNotWork)
{
    const db::PreparationBudget budget(Clock::time_point::max(), 50ms, qint64(1) << 40);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(prepare(connection, LongInList(2000)), SQLITE_OK);
    EXPECT_EQ(budget.exceeded(), db::PreparationBudget::Exceeded::No);
}

} // namespace
