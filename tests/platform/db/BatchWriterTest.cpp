#include "platform/db/ConnectionFactory.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/db/WriteGate.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/SlowToPlanSql.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WideRowSql.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

// Writers that share one commit through the factory's batches: each keeps or loses its own
// writes, sees the batch's earlier ones, and hears back only once the commit is on disk.
namespace {

using namespace std::chrono_literals;

constexpr auto Bound = 5000ms;

class BatchWriterTest : public ::testing::Test
{
protected:
    BatchWriterTest()
    {
        db::Connection(path, {.create = true}).executeScript(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY);"));
    }

    // What another connection sees: the committed rows only.
    QString committed() const
    {
        db::Connection reader(path);
        return rows(reader);
    }

    static QString rows(db::Connection &connection)
    {
        return connection.scalar(QStringLiteral("SELECT ifnull(group_concat(x), '') FROM (SELECT x FROM t ORDER BY x)"))
            .toString();
    }

    void insert(int x) { factory.connection()->execute(QStringLiteral("INSERT INTO t VALUES (?1)"), {x}); }

    // Starts the work on a thread of its own and waits until it stands in line behind the
    // writers already there.
    std::thread inLine(std::function<void()> work)
    {
        const int before = gate->waiting();
        std::thread thread(std::move(work));
        waitUntil([&] { return gate->waiting() == before + 1; });
        return thread;
    }

    static void waitUntil(const std::function<bool()> &condition)
    {
        while (!condition())
            std::this_thread::yield();
    }

    static QString errorOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const db::DbError &error) {
            return error.message();
        }
        return QString();
    }

    TempFolder folder;
    QString path = folder.filePath(QStringLiteral("t.db"));
    std::shared_ptr<db::WriteGate> gate = std::make_shared<db::WriteGate>();
    db::ConnectionFactory factory{path, {.writeGate = gate}};
};

TEST_F(BatchWriterTest, WritersInLineShareOneCommitAndAFailedOneLosesOnlyItsOwnWrites)
{
    std::atomic<bool> firstInTurn = false;
    std::atomic<bool> firstStored = false;
    std::thread first([&] {
        db::WriteInBatch(factory, Bound, [&] {
            insert(1);
            firstInTurn = true;
            waitUntil([&] { return gate->waiting() == 2; });
        });
        firstStored = true;
    });
    waitUntil([&] { return firstInTurn.load(); });
    QString failingError;
    std::thread failing = inLine([&] {
        failingError = errorOf([&] {
            db::WriteInBatch(factory, Bound, [&] {
                insert(2);
                throw db::DbError(QStringLiteral("the call failed"));
            });
        });
    });
    QString lastSaw;
    QString committedMeanwhile;
    // Behind the failing one, which holds its place until the first writer sees both in line.
    std::thread last([&] {
        db::WriteInBatch(factory, Bound, [&] {
            insert(3);
            lastSaw = rows(*factory.connection());
            committedMeanwhile = committed();
            EXPECT_FALSE(firstStored) << "no writer hears back before the batch's commit";
        });
    });
    for (std::thread *thread : {&first, &failing, &last})
        thread->join();

    EXPECT_TRUE(firstStored);
    EXPECT_EQ(failingError, QStringLiteral("the call failed")) << "the failed writer gets its own error";
    EXPECT_EQ(lastSaw, QStringLiteral("1,3")) << "the batch's earlier writes, and not those of the failed writer";
    EXPECT_EQ(committedMeanwhile, QString()) << "nothing was committed before the last writer ended";
    EXPECT_EQ(committed(), QStringLiteral("1,3"));
}

TEST_F(BatchWriterTest, AWriterAloneAndANestedTransactionKeepTheirPlaces)
{
    QString aloneSaw;
    std::thread alone;
    db::WriteInBatch(factory, Bound, [&] {
        insert(1);
        {
            db::Transaction part(*factory.connection());
            insert(2);
            // Not committed: a savepoint inside the batch, undone alone.
        }
        alone = inLine([&] {
            db::Connection own(path, {.writeGate = gate});
            own.execute(QStringLiteral("INSERT INTO t VALUES (4)"));
            aloneSaw = rows(own);
        });
    });
    alone.join();
    EXPECT_EQ(aloneSaw, QStringLiteral("1,4")) << "the writer alone wrote after the batch's commit";
    EXPECT_EQ(committed(), QStringLiteral("1,4"));
}

// A writer past a bound loses its own writes only, whether it was stopped between two statements
// or inside one, at its time bound or at a client statement's bound of memory: a statement stopped
// half way may take the whole transaction with it (a read of a table refused memory does), and
// the batch's earlier writers, not yet answered, are run again in a new batch.
TEST_F(BatchWriterTest, AWriterPastABoundIsStoppedAndFailsAlone)
{
    const QString slowUpdate =
        QStringLiteral("UPDATE t SET x = x WHERE (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) "
                       "SELECT count(*) FROM (SELECT n FROM c LIMIT 2000000000)) > 0");
    // Reads the table, so that the refusal undoes the whole transaction.
    const QString wideRead = QStringLiteral("SELECT x, w.* FROM t, (%1) AS w").arg(WideRowSql(200));
    // Its values are all held at once for the row's DISTINCT.
    const QString wideInsert =
        QStringLiteral("INSERT INTO t SELECT 100 + count(*) FROM (SELECT DISTINCT * FROM (%1))").arg(WideRowSql(200));
    const auto client = [this](const QString &sql) {
        return [this, sql] { factory.connection()->prepare(sql, db::Origin::Client).run(); };
    };
    // A machine too slow to reach the bound of memory within the turn's bound of a client's
    // statement is stopped at the turn's.
    const QString pastMemory = QStringLiteral("128 MiB|longer than 200 ms");
    struct Case {
        const char *name;
        std::chrono::milliseconds bound;
        std::function<void()> pastTheBound;
        // What the stopped writer's error holds: one of the texts between the bars.
        QString refusals;
    };
    const Case cases[] = {
        {"between statements", 200ms, [] { std::this_thread::sleep_for(300ms); }, QStringLiteral("longer than 200 ms")},
        {"inside a statement", 200ms, [&] { factory.connection()->execute(slowUpdate); },
         QStringLiteral("longer than 200 ms")},
        {"a client's read past its memory", Bound, client(wideRead), pastMemory},
        {"a client's write past its memory", Bound, client(wideInsert), pastMemory},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        factory.connection()->execute(QStringLiteral("DELETE FROM t"));
        QString stoppedError;
        std::thread stopped;
        int firstRuns = 0;
        const QString firstError = errorOf([&] {
            db::WriteInBatch(factory, Bound, [&] {
                ++firstRuns;
                insert(1);
                if (firstRuns == 1) {
                    stopped = inLine([&] {
                        stoppedError = errorOf([&] {
                            db::WriteInBatch(factory, c.bound, [&] {
                                insert(2);
                                c.pastTheBound();
                                insert(3);
                            });
                        });
                    });
                }
            });
        });
        stopped.join();

        bool named = false;
        for (const QString &refusal : c.refusals.split(QLatin1Char('|')))
            named = named || stoppedError.contains(refusal);
        EXPECT_TRUE(named) << stoppedError.toStdString();
        EXPECT_EQ(firstError, QString()) << "only the writer past its bound fails";
        EXPECT_EQ(committed(), QStringLiteral("1"));
    }
    db::WriteInBatch(factory, Bound, [&] { insert(5); });
    EXPECT_EQ(committed(), QStringLiteral("1,5"));
}

// A writer that failed on what an earlier writer of its batch wrote answers only from what is
// stored: when the batch is undone, both run again.
TEST_F(BatchWriterTest, AnUndoneBatchsWritersAnswerFromWhatIsStored)
{
    const QString endless =
        QStringLiteral("UPDATE t SET x = x WHERE (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) "
                       "SELECT count(*) FROM (SELECT n FROM c LIMIT 2000000000)) > 0");
    std::atomic<bool> firstInTurn = false;
    std::thread first([&] {
        db::WriteInBatch(factory, Bound, [&] {
            insert(1);
            if (!firstInTurn.exchange(true))
                waitUntil([&] { return gate->waiting() == 2; });
        });
    });
    waitUntil([&] { return firstInTurn.load(); });
    QStringList sawFirstRow;
    std::thread reader = inLine([&] {
        db::WriteInBatch(factory, Bound, [&] {
            sawFirstRow << rows(*factory.connection());
            insert(10);
        });
    });
    QString stoppedError;
    std::thread stopped([&] {
        stoppedError = errorOf([&] {
            db::WriteInBatch(factory, 100ms, [&] { factory.connection()->execute(endless); });
        });
    });
    for (std::thread *thread : {&first, &reader, &stopped})
        thread->join();

    EXPECT_TRUE(stoppedError.contains(QLatin1String("longer than 100 ms"))) << stoppedError.toStdString();
    EXPECT_EQ(sawFirstRow, (QStringList{QStringLiteral("1"), QStringLiteral("1")})) << "it ran again";
    EXPECT_EQ(committed(), QStringLiteral("1,10"));
}

// Whatever the call's own bound, a client statement holds the turn a short while only, its
// preparing included, so the writers in line behind it wait for it no longer than that.
TEST_F(BatchWriterTest, AClientStatementHoldsTheTurnAShortWhileOnly)
{
    const QString endlessInsert =
        QStringLiteral("INSERT INTO t SELECT n + 100 FROM (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                       "FROM c) SELECT n FROM c) WHERE n < 0");
    struct Case {
        const char *name;
        QString sql;
    };
    const Case cases[] = {
        {"a statement that runs on", endlessInsert},
        {"a text whose preparing runs on", QStringLiteral("INSERT INTO t ") + SlowToPlanSql()},
    };
    db::Connection(path).executeScript(SlowToPlanTable);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString error = errorOf([&] {
            db::WriteInBatch(factory, Bound, [&] {
                insert(1);
                db::Statement statement = factory.connection()->prepare(c.sql, db::Origin::Client);
                statement.run();
            });
        });
        EXPECT_TRUE(error.contains(QLatin1String("held the write turn for longer than 200 ms"))) << error.toStdString();
        EXPECT_EQ(committed(), QString());
    }
    db::WriteInBatch(factory, Bound, [&] {
        factory.connection()->prepare(QStringLiteral("INSERT INTO t VALUES (2)"), db::Origin::Client).run();
    });
    EXPECT_EQ(committed(), QStringLiteral("2")) << "a short client statement writes as before";
}

// The writes of one lane (the server's: one user's, from any of his sessions) take one place in
// the line: the next joins it once the one before has run, behind whoever came meanwhile, and
// still in the same batch.
TEST_F(BatchWriterTest, TheWritesOfOneLaneTakeOnePlaceInTheLine)
{
    constexpr db::WriteGate::Lane Busy = 7;
    constexpr db::WriteGate::Lane Other = 8;
    QStringList ran; // by the holder of the batch only
    QString committedBeforeTheLast = QStringLiteral("?");
    const auto writeAs = [&](db::WriteGate::Lane lane, int x, const std::function<void()> &then = {}) {
        db::WriteInBatch(
            factory, Bound,
            [&, x] {
                insert(x);
                ran << QString::number(x);
                if (then)
                    then();
            },
            lane);
    };
    std::atomic<bool> firstInTurn = false;
    std::thread first([&] {
        writeAs(Busy, 1, [&] {
            firstInTurn = true;
            waitUntil([&] { return gate->waiting() == 3; });
        });
    });
    waitUntil([&] { return firstInTurn.load(); });
    std::thread second = inLine([&] { writeAs(Busy, 2); });
    std::thread third = inLine([&] { writeAs(Busy, 3, [&] { committedBeforeTheLast = committed(); }); });
    // The first writer goes on once this one is in line too.
    std::thread other([&] { writeAs(Other, 4); });
    for (std::thread *thread : {&first, &second, &third, &other})
        thread->join();

    EXPECT_EQ(ran.join(QLatin1Char(' ')), QStringLiteral("1 4 2 3")) << "came in the order 1 2 3 4";
    EXPECT_EQ(committedBeforeTheLast, QString()) << "one batch";
    EXPECT_EQ(committed(), QStringLiteral("1,2,3,4"));
}

// A lane whose write was stopped at its bound stays shut a while, whichever thread writes in it
// next; other lanes go on meanwhile.
TEST_F(BatchWriterTest, ALaneStaysShutAWhileAfterAWriteStoppedAtItsBound)
{
    using Clock = std::chrono::steady_clock;
    constexpr db::WriteGate::Lane Stopped = 7;
    constexpr db::WriteGate::Lane Other = 8;
    const auto start = Clock::now();
    EXPECT_FALSE(errorOf([&] {
                     db::WriteInBatch(
                         factory, 50ms,
                         [&] {
                             std::this_thread::sleep_for(100ms);
                             insert(9);
                         },
                         Stopped);
                 }).isEmpty());
    bool otherFirst = false;
    Clock::time_point nextWritten;
    std::thread next([&] {
        db::WriteInBatch(
            factory, Bound,
            [&] {
                // The other lane's write, once it came while this lane was shut, ran before.
                otherFirst = rows(*factory.connection()) == QStringLiteral("2");
                insert(1);
            },
            Stopped);
        nextWritten = Clock::now();
    });
    Clock::time_point otherCame;
    std::thread other([&] {
        otherCame = Clock::now();
        db::WriteInBatch(factory, Bound, [&] { insert(2); }, Other);
    });
    next.join();
    other.join();

    EXPECT_GE(nextWritten - start, db::BatchWriter::StoppedWriterPause);
    // The pause ends no sooner than this, since the stopped write began after the start: a writer
    // of another lane that came before it is served first, however slow the machine.
    if (otherCame < start + db::BatchWriter::StoppedWriterPause) {
        EXPECT_TRUE(otherFirst) << "the other lane did not wait";
    }
    EXPECT_EQ(committed(), QStringLiteral("1,2"));
}

// The line itself: a writer whose deadline passes while it waits leaves the line, but one whose
// job the holder took waits on for that job's end, however late that is.
TEST(WriteGateTest, ALateWriterLeavesTheLineButATakenJobWaitsForItsEnd)
{
    using Clock = std::chrono::steady_clock;
    db::WriteGate gate;
    ASSERT_TRUE(gate.enterAlone(Clock::now() + Bound));

    db::WriteGate::Job late;
    std::thread([&] { EXPECT_EQ(gate.enter(late, Clock::now() + 30ms), db::WriteGate::Entry::Late); }).join();
    EXPECT_EQ(gate.waiting(), 0) << "the late writer is out of the line";

    db::WriteGate::Job taken;
    std::atomic<bool> answered = false;
    std::thread writer([&] {
        EXPECT_EQ(gate.enter(taken, Clock::now() + 30ms), db::WriteGate::Entry::Served);
        answered = true;
    });
    while (gate.waiting() == 0)
        std::this_thread::yield();
    EXPECT_EQ(gate.takeJob(), &taken);
    // At its deadline the writer looks again: it finds its job taken and waits on, or it leaves.
    while (gate.waitingForTakenJobs() == 0 && !answered)
        std::this_thread::yield();
    gate.leave();
    EXPECT_FALSE(answered) << "its job is under way past its deadline";
    gate.endJobs({&taken});
    writer.join();
    EXPECT_TRUE(answered);
}

// A holder waiting for company takes the job of a batched writer that comes; a writer alone that
// comes ends the wait without a job, since it needs the turn itself; with nobody, the time is up.
TEST(WriteGateTest, TheHolderWaitingForCompanyTakesWhoComesOrGivesUpAtItsTime)
{
    using Clock = std::chrono::steady_clock;
    // Only a hang waits this long, however busy the machine.
    constexpr auto Patience = 60s;
    enum class Comer { Batched, Alone, Nobody };
    for (const Comer comer : {Comer::Batched, Comer::Alone, Comer::Nobody}) {
        SCOPED_TRACE(int(comer));
        db::WriteGate gate;
        ASSERT_TRUE(gate.enterAlone(Clock::now() + Patience));
        db::WriteGate::Job job;
        std::thread writer([&] {
            // Comes while the holder waits: one that came before would find a writer in line.
            while (comer != Comer::Nobody && !gate.holderWaitsForCompany())
                std::this_thread::yield();
            if (comer == Comer::Batched)
                EXPECT_EQ(gate.enter(job, Clock::now() + Patience), db::WriteGate::Entry::Served);
            else if (comer == Comer::Alone) {
                EXPECT_TRUE(gate.enterAlone(Clock::now() + Patience));
                gate.leave();
            }
        });
        const auto start = Clock::now();
        const auto until = start + (comer == Comer::Nobody ? 100ms : Patience);
        db::WriteGate::Job *taken = gate.takeJob(until);
        EXPECT_EQ(taken, comer == Comer::Batched ? &job : nullptr);
        if (comer == Comer::Nobody)
            EXPECT_GE(Clock::now(), until);
        else
            EXPECT_LT(Clock::now(), until) << "the comer ended the wait";
        gate.leave();
        if (taken)
            gate.endJobs({taken});
        writer.join();
    }
}

// The hook before a write runs on the writer that is given the turn, alone or to hold a batch,
// and not for a job that the holder takes; a hook that fails fails its writer, which passes the
// turn on.
TEST(WriteGateTest, TheHookBeforeAWriteRunsOnTheWriterGivenTheTurn)
{
    using Clock = std::chrono::steady_clock;
    db::WriteGate gate;
    std::atomic<int> ran = 0;
    std::atomic<bool> fails = false;
    gate.setBeforeWrite([&] {
        ++ran;
        if (fails)
            throw std::runtime_error("no room");
    });
    ASSERT_TRUE(gate.enterAlone(Clock::now() + Bound));
    db::WriteGate::Job taken;
    std::thread writer([&] { EXPECT_EQ(gate.enter(taken, Clock::now() + Bound), db::WriteGate::Entry::Served); });
    while (gate.waiting() == 0)
        std::this_thread::yield();
    EXPECT_EQ(gate.takeJob(), &taken);
    gate.leave();
    gate.endJobs({&taken});
    writer.join();
    EXPECT_EQ(ran, 1) << "the writer of a taken job ran it";

    db::WriteGate::Job holding;
    EXPECT_EQ(gate.enter(holding, Clock::now() + Bound), db::WriteGate::Entry::Turn);
    EXPECT_EQ(ran, 2);
    gate.leave();

    fails = true;
    EXPECT_THROW(gate.enterAlone(Clock::now() + Bound), std::runtime_error);
    fails = false;
    EXPECT_TRUE(gate.enterAlone(Clock::now() + Bound)) << "the failed writer kept the turn";
    gate.leave();
}

} // namespace
