#include "platform/db/ClientPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionFactory.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/WriteGate.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

// The engine's progress handler looks at a statement's bounds of time only between the engine's
// steps, and one call of a function, or one sort of the rows the engine holds in memory, is one
// step. The server's SQL functions and its collation look at them within the step: a statement
// past its bound is stopped there, with the bound's text in both languages, and nothing of it is
// stored.
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

QString TurnText(std::chrono::milliseconds bound)
{
    return QStringLiteral("The call's statements held the write turn for longer than %1 ms and were stopped; nothing "
                          "of the call was stored.\n"
                          "احتجزت عبارات الاستدعاء دور الكتابة أكثر من %1 مللي ثانية فأُوقفت؛ ولم يُحفظ شيء من "
                          "الاستدعاء.")
        .arg(bound.count());
}
const QString StatementText = QStringLiteral("The statement ran longer than 5000 ms and was stopped.\n"
                                             "استغرقت العبارة أكثر من 5000 مللي ثانية فأُوقفت.");

qlonglong MillisecondsSince(Clock::time_point start)
{
    return qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The processor time the calling thread has had: unlike the wall clock, a busy machine does not
// make it grow while the thread waits for a processor.
qlonglong ThreadProcessorMilliseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qlonglong(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The refusal that ended the work; empty when it ended well.
QString RefusalOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const db::DbError &error) {
        return error.message();
    }
    return QString();
}

class FunctionBoundTest : public ::testing::Test
{
protected:
    FunctionBoundTest()
    {
        db::Connection(path, {.create = true})
            .executeScript(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY);"
                                          "CREATE TABLE sorted (v Text COLLATE ARABIC_CI_AI PRIMARY KEY);"));
    }

    // A client's statement in a call of the batch whose turn has the bound, after a write of the
    // server's own; in a lane of its own, which a call stopped at its bound keeps shut a while.
    QString RefusalInTurn(const QString &sql, std::chrono::milliseconds bound, db::WriteGate::Lane lane)
    {
        return RefusalOf([&] {
            db::WriteInBatch(
                factory, bound,
                [&] {
                    factory.connection()->execute(QStringLiteral("INSERT INTO t VALUES (-1)"));
                    factory.connection()->prepare(sql, db::Origin::Client).run();
                },
                lane);
        });
    }

    int count(const QString &table)
    {
        return factory.connection()->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }

    TempFolder folder;
    QString path = folder.filePath(QStringLiteral("t.db"));
    db::ConnectionFactory factory{path};
};

// A call of like() or glob() whose work grows with the product of its texts' lengths, and a
// trim() by a set and an instr() of a text that are not UTF-8, in a statement of a write's turn:
// each is stopped within its call at the turn's bound, and the next write is stored. Each would
// run for tens of seconds in one step.
TEST_F(FunctionBoundTest, ACallIsStoppedWithinItselfAtTheWriteTurnsBound)
{
    const QString longText = QStringLiteral("printf('%.*c', 1000000, 'a')");
    const QString stretch = QStringLiteral("printf('%.*c', 20000, 'a')");
    struct Case {
        const char *name;
        QString call;
    };
    const Case cases[] = {
        {"like", QStringLiteral("like('%' || %1 || 'b', %2)").arg(stretch, longText)},
        {"glob", QStringLiteral("glob('*' || %1 || 'b', %2)").arg(stretch, longText)},
        {"trim by a set that is not UTF-8",
         QStringLiteral("length(trim(%1, (SELECT group_concat(CAST(x'C3' AS TEXT) || replace(printf('%.*c', n, 'x'), "
                        "'x', CAST(x'80' AS TEXT)), '') FROM (WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT "
                        "n + 1 FROM c WHERE n < 300) SELECT n FROM c)) || 'a'))")
             .arg(longText)},
        {"instr of a text that is not UTF-8",
         QStringLiteral("instr(replace(printf('%.*c', 500000, 'x'), 'x', 'é'), "
                        "CAST(x'A9' AS TEXT) || replace(printf('%.*c', 100000, 'x'), 'x', 'é'))")},
    };
    int stored = 0;
    db::WriteGate::Lane lane = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = Clock::now();
        EXPECT_EQ(RefusalInTurn(QStringLiteral("SELECT ") + c.call, 100ms, lane++), TurnText(100ms));
        std::printf("[  figure  ] %s stopped after %lld ms\n", c.name, MillisecondsSince(start));
        db::WriteInBatch(factory, 5000ms, [&] {
            factory.connection()->execute(QStringLiteral("INSERT INTO t VALUES (?1)"), {++stored});
        });
    }
    EXPECT_EQ(count(QStringLiteral("t WHERE x > 0")), stored);
    EXPECT_EQ(count(QStringLiteral("t WHERE x < 0")), 0) << "nothing of a stopped call is stored";
}

// One row of as many calls as a statement's text holds, each making a text of 1 MB (upper() of
// it, and printf() repeating its first character): the engine makes a row's values without
// jumping back in a loop, where alone its progress handler looks at the bounds, and so took 3.5 s
// and 20 s for 5,000 calls (here some 5,900 and 1,600). The bounds are looked at where the
// engine allocates and where printf() begins, and the row is stopped at the turn's.
TEST_F(FunctionBoundTest, ARowOfCallsThatEachMakeALongValueIsStoppedWithinIt)
{
    factory.connection()->executeScript(
        QStringLiteral("CREATE TABLE long (v Text); INSERT INTO long VALUES (printf('%.*c', 1000000, 'x'));"));
    db::WriteGate::Lane lane = 1;
    for (const QString &call : {QStringLiteral("length(upper(upper(upper(upper(v)))))"),
                                QStringLiteral("length(printf('%.*c', 1000000, v))")}) {
        SCOPED_TRACE(call.toStdString());
        constexpr int Columns = 25;
        const qsizetype perColumn = db::clientpolicy::StatementTextCharacters * 9 / 10 / Columns / (call.size() + 3);
        // The first `calls` calls of the row, in columns of at most perColumn: one column of more
        // would pass the engine's bound on an expression's depth.
        const auto rowOf = [&](qsizetype calls) {
            QStringList columns;
            for (qsizetype made = 0; made < calls; made += perColumn) {
                QStringList column;
                for (qsizetype one = made; one < std::min(calls, made + perColumn); ++one)
                    column << call;
                columns << column.join(QStringLiteral(" + "));
            }
            return QStringLiteral("SELECT %1 FROM long").arg(columns.join(QStringLiteral(", ")));
        };
        const qsizetype rowCalls = perColumn * Columns;
        const auto start = Clock::now();
        const qlonglong processorAtStart = ThreadProcessorMilliseconds();
        EXPECT_EQ(RefusalInTurn(rowOf(rowCalls), 100ms, lane++), TurnText(100ms));
        const qlonglong stoppedAfter = ThreadProcessorMilliseconds() - processorAtStart;
        // Ever larger parts of the row, run without a bound, until one takes twice the processor time
        // of the stopped row: a row stopped only at its end would have taken more than any of them.
        constexpr int Parts = 100;
        const auto partTime = [&](int hundredths) {
            const QString part = rowOf(std::max<qsizetype>(1, rowCalls * hundredths / Parts));
            const qlonglong atStart = ThreadProcessorMilliseconds();
            factory.connection()->scalar(part);
            return ThreadProcessorMilliseconds() - atStart;
        };
        int hundredths = 1;
        while (hundredths < Parts && partTime(hundredths) < 2 * stoppedAfter)
            hundredths *= 2;
        std::printf("[  figure  ] stopped after %lld ms (%lld ms of the processor; %d hundredths of the row took twice "
                    "that)\n",
                    MillisecondsSince(start), stoppedAfter, hundredths);
        EXPECT_LT(hundredths, Parts) << "the row was stopped at its end, not within it";
    }
}

// Texts of 480,000 bytes outside the collation's fold table (Korean, which the collation
// decomposes), all alike but for their last characters: the engine sorts the rows it holds in
// memory in one step, which took 1.4 s for 48 of them, 3.2 s for 80 and 9 s for 160 (beside
// other work, up to five times as long).
class LongTextSorts : public FunctionBoundTest
{
protected:
    LongTextSorts()
    {
        factory.connection()->executeScript(
            QStringLiteral("CREATE TABLE texts (v Text);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 160) "
                           "INSERT INTO texts SELECT replace(printf('%.*c', 160000, 'x'), 'x', '가') || (160 - i) "
                           "FROM n;"));
    }

    static QString Sort(int rows)
    {
        return QStringLiteral("SELECT length(v) FROM texts WHERE rowid <= %1 ORDER BY v COLLATE ARABIC_CI_AI")
            .arg(rows);
    }
    // Sorted (each row twice, as its key and its value), then put in the collation's index.
    static QString SortedInsert(int rows)
    {
        return QStringLiteral("INSERT INTO sorted SELECT v FROM texts WHERE rowid <= %1 ORDER BY v COLLATE "
                              "ARABIC_CI_AI")
            .arg(rows);
    }

    // The whole file is as it should be: an index that a cut comparison left out of order is not.
    void expectIntact()
    {
        EXPECT_EQ(factory.connection()->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
    }
};

// In a write's turn, a sort of 80 of them that reads and one that writes the collation's index are
// stopped within their step at the turn's bound, and the index is left whole. (The rows are read
// within the bound; a sort of more rows would be stopped while they are read.)
TEST_F(LongTextSorts, AreStoppedWithinTheirStepAtTheWriteTurnsBound)
{
    db::WriteGate::Lane lane = 1;
    for (const QString &sql : {Sort(80), SortedInsert(80)}) {
        SCOPED_TRACE(sql.toStdString());
        const auto start = Clock::now();
        const qlonglong processorAtStart = ThreadProcessorMilliseconds();
        EXPECT_EQ(RefusalInTurn(sql, 200ms, lane++), TurnText(200ms));
        const qlonglong stoppedAfter = ThreadProcessorMilliseconds() - processorAtStart;
        std::printf("[  figure  ] stopped after %lld ms (%lld ms of the processor)\n", MillisecondsSince(start),
                    stoppedAfter);
        // Some 300 ms; the sort's one step alone takes seconds of the processor.
        EXPECT_LT(stoppedAfter, 3000);
    }
    EXPECT_EQ(count(QStringLiteral("sorted")), 0);
    EXPECT_EQ(count(QStringLiteral("t")), 0);
    expectIntact();
}

// Outside a batch, a client's read and a client's write of such a sort, at once on connections of
// their own, are stopped within the step at the statement's bound (a machine fast enough to sort
// them within it answers them whole); the write is undone and the index left whole.
TEST_F(LongTextSorts, AreStoppedWithinTheirStepAtTheStatementsBound)
{
    struct Run {
        explicit Run(QString text) : sql(std::move(text)) {}

        QString sql;
        int rows = 0;
        QString refusal;
        qlonglong took = 0;
    };
    Run runs[] = {Run(Sort(160)), Run(SortedInsert(80))};
    std::vector<std::thread> statements;
    for (Run &run : runs) {
        statements.emplace_back([&] {
            db::Connection connection(path);
            connection.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
            const auto start = Clock::now();
            run.refusal = RefusalOf([&] {
                db::Statement statement = connection.prepare(run.sql, db::Origin::Client);
                while (statement.next())
                    ++run.rows;
            });
            run.took = MillisecondsSince(start);
        });
    }
    for (std::thread &statement : statements)
        statement.join();
    for (const Run &run : runs) {
        SCOPED_TRACE(run.sql.toStdString());
        std::printf("[  figure  ] %s after %lld ms\n", run.refusal.isEmpty() ? "answered" : "stopped", run.took);
        if (!run.refusal.isEmpty()) {
            EXPECT_EQ(run.refusal, StatementText);
        }
    }
    EXPECT_TRUE(runs[0].refusal.isEmpty() ? runs[0].rows == 160 : runs[0].rows == 0) << runs[0].rows;
    EXPECT_EQ(count(QStringLiteral("sorted")), runs[1].refusal.isEmpty() ? 80 : 0);
    expectIntact();
}

} // namespace
