#include "platform/db/Connection.h"
#include "platform/db/GatheredWalVfs.h"
#include "platform/db/Statement.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>
#include <sys/stat.h>

// A connection whose log writes are gathered: every commit reads back whole and at once through
// another connection, which reads the log's file through a file of its own, whatever the writer's
// synchronous setting, through small commits, transactions larger than the cache (frames that
// SQLite rewrites and reads back before the commit) and logs that start again from their head.
namespace {

struct Content {
    qint64 rows = 0;
    qint64 bytes = 0;
    qint64 sum = 0;
};

Content contentOf(db::Connection &connection)
{
    db::Statement statement = connection.prepare(
        QStringLiteral("SELECT count(*), ifnull(sum(length(b)), 0), ifnull(sum(x), 0) FROM t"));
    statement.next();
    return {statement.toInt64(0), statement.toInt64(1), statement.toInt64(2)};
}

class GatheredWalVfsTest : public ::testing::TestWithParam<const char *>
{
protected:
    GatheredWalVfsTest()
    {
        writer.execute(QStringLiteral("PRAGMA synchronous = %1").arg(QLatin1String(GetParam())));
        writer.executeScript(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY, b Blob);"));
    }

    // Runs the script in one transaction on the writer and checks at once what a reader sees.
    void commit(const QString &script, qint64 rows, qint64 bytes, qint64 sum)
    {
        writer.executeScript(QStringLiteral("BEGIN; ") + script + QStringLiteral(" COMMIT;"));
        const Content seen = contentOf(reader);
        EXPECT_EQ(seen.rows, rows) << qPrintable(script);
        EXPECT_EQ(seen.bytes, bytes) << qPrintable(script);
        EXPECT_EQ(seen.sum, sum) << qPrintable(script);
    }

    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("t.db"));
    db::Connection writer{path, {.create = true}};
    db::Connection reader{path};
};

TEST_P(GatheredWalVfsTest, EveryCommitReadsBackWholeThroughAnotherConnection)
{
    qint64 rows = 0;
    qint64 sum = 0;
    // Small commits, each a few frames.
    for (int x = 1; x <= 50; ++x) {
        ++rows;
        sum += x;
        commit(QStringLiteral("INSERT INTO t VALUES (%1, zeroblob(100));").arg(x), rows, rows * 100, sum);
    }

    // Larger than the cache: frames go to the log before the commit, some are written again in
    // place, and the transaction reads pages back from the log.
    writer.execute(QStringLiteral("PRAGMA cache_size = 8"));
    commit(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO t SELECT i, randomblob(900) FROM n; "
                          "UPDATE t SET b = randomblob(700) WHERE x > 1000; "
                          "UPDATE t SET x = x + 10000 WHERE x > 2000;"),
           rows + 2000, 50 * 100 + 2000 * 700, sum + (1001 + 3000) * 1000 + 1000 * 10000);
    rows += 2000;
    sum += (1001 + 3000) * 1000 + 1000 * 10000;
    writer.execute(QStringLiteral("PRAGMA cache_size = -2000"));

    // The log checkpointed and started again from its head.
    ASSERT_EQ(reader.scalar(QStringLiteral("PRAGMA wal_checkpoint(RESTART)")).toInt(), 0);
    for (int x = 51; x <= 60; ++x) {
        ++rows;
        sum += x;
        commit(QStringLiteral("INSERT INTO t VALUES (%1, zeroblob(100));").arg(x), rows,
               50 * 100 + 2000 * 700 + (x - 50) * 100, sum);
    }

    // A transaction undone leaves nothing behind.
    writer.executeScript(QStringLiteral("BEGIN; DELETE FROM t; ROLLBACK;"));
    EXPECT_EQ(contentOf(reader).rows, rows);
    EXPECT_EQ(reader.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(Synchronous, GatheredWalVfsTest, ::testing::Values("FULL", "NORMAL", "OFF"));

// A commit that makes the database larger has room in the file for all of it, taken on the disk,
// before it is acknowledged: copying the log in later never needs room that a full disk may no
// longer have.
TEST(GatheredWalVfs, ACommitTakesRoomInTheFileForTheDatabaseItLeaves)
{
    TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("t.db"));
    db::Connection writer(path, {.create = true});
    writer.scalar(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    writer.executeScript(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY, b Blob);"));
    const qint64 pageSize = writer.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        writer.executeScript(QStringLiteral("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                            "WHERE i < 500) INSERT INTO t SELECT %1 + i, randomblob(3000) FROM n; "
                                            "COMMIT;")
                                 .arg(round * 1000));
        const qint64 databaseBytes = writer.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() * pageSize;
        struct stat file = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0);
        EXPECT_GE(qint64(file.st_size), databaseBytes);
        EXPECT_GE(qint64(file.st_blocks) * 512, databaseBytes) << "the room is not taken on the disk";
    }
}

} // namespace
