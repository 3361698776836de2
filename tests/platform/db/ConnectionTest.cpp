#include "platform/db/ConnectionFactory.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StatementCache.h"
#include "platform/db/TableCommits.h"
#include "platform/db/Transaction.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    QString createDatabase(const QString &script)
    {
        const QString path = folder.filePath(QStringLiteral("t.db"));
        db::Connection(path, {.create = true}).executeScript(script);
        return path;
    }

    TempFolder folder;
};

TEST_F(ConnectionTest, OpensAnExistingFileOnlyAndSetsUpTheConnection)
{
    const QString missing = folder.filePath(QStringLiteral("missing.db"));
    try {
        db::Connection connection(missing);
        FAIL() << "a missing file was opened";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(error.message().contains(missing)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(missing));

    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x);"));
    db::Connection connection(path);
    EXPECT_EQ(connection.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(connection.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_GT(connection.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 0);
    // Defensive mode: the schema table cannot be written even by the server.
    connection.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE FROM sqlite_schema")), db::DbError);
    EXPECT_THROW(connection.scalar(QStringLiteral("SELECT load_extension('libm.so.6')")), db::DbError);
}

// A table's declaration changes in place inside a transaction: this connection reads it at once,
// another one before its next statement, a rollback leaves the old one everywhere, and the
// defensive flag is back afterwards.
TEST_F(ConnectionTest, ReplacesATablesDeclarationInPlaceWithinItsTransaction)
{
    const QString path = createDatabase(
        QStringLiteral("CREATE TABLE h (n Smallint NOT NULL, o Integer NOT NULL, PRIMARY KEY (n, o)) WITHOUT ROWID;"
                       "CREATE INDEX h_n ON h (n); INSERT INTO h VALUES (32767, 1), (5, 2);"));
    const QString wide = QStringLiteral("CREATE TABLE h (n Integer NOT NULL, o Integer NOT NULL, PRIMARY KEY (n, o)) "
                                        "WITHOUT ROWID");
    db::Connection connection(path);
    db::Connection other(path);
    EXPECT_EQ(other.declaredType(QStringLiteral("h"), QStringLiteral("n")), QStringLiteral("Smallint"));
    EXPECT_THROW(connection.replaceTableDeclaration(QStringLiteral("h"), wide), db::DbError) << "outside a transaction";

    {
        db::Transaction undone(connection);
        connection.replaceTableDeclaration(QStringLiteral("h"), wide);
        // The engine keeps its own standard type names in capitals, whatever the text's case.
        EXPECT_EQ(connection.declaredType(QStringLiteral("h"), QStringLiteral("n")), QStringLiteral("INTEGER"));
        EXPECT_THROW(connection.replaceTableDeclaration(QStringLiteral("missing"), wide), db::DbError);
    }
    EXPECT_EQ(connection.declaredType(QStringLiteral("h"), QStringLiteral("n")), QStringLiteral("Smallint"));

    {
        db::Transaction transaction(connection);
        connection.replaceTableDeclaration(QStringLiteral("h"), wide);
        transaction.commit();
    }
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT type FROM pragma_table_info('h') WHERE name = 'n'")).toString(),
              QStringLiteral("INTEGER"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT group_concat(n, ',') FROM h")).toString(), QStringLiteral("5,32767"));
    EXPECT_EQ(connection.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    connection.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    EXPECT_THROW(connection.execute(QStringLiteral("DELETE FROM sqlite_schema")), db::DbError) << "defensive again";
}

TEST_F(ConnectionTest, StatementsBindAndReadTypedValues)
{
    const QString path = createDatabase(QStringLiteral(
        "CREATE TABLE v (i Integer, r Money, t VarChar(10), b Bit, raw Blob);"));
    db::Connection connection(path);
    connection.execute(QStringLiteral("INSERT INTO v VALUES (?1, ?2, ?3, ?4, ?5)"),
                       {qint64(1) << 40, 12.5, QStringLiteral("نص"), true, QByteArray("\0\1", 2)});
    connection.execute(QStringLiteral("INSERT INTO v VALUES (?1, ?2, ?3, ?4, ?5)"),
                       {QVariant(), QVariant(), QString(), false, QVariant()});

    db::Statement statement = connection.prepare(QStringLiteral("SELECT i, r, t, b, raw, i + 1 AS n FROM v"));
    ASSERT_EQ(statement.columnCount(), 6);
    EXPECT_EQ(statement.declaredType(1), QStringLiteral("Money"));
    EXPECT_EQ(statement.declaredType(3), QStringLiteral("Bit"));
    EXPECT_EQ(statement.declaredType(5), QString()) << "an expression has no declared type";
    EXPECT_EQ(statement.columnName(5), QStringLiteral("n"));

    ASSERT_TRUE(statement.next());
    EXPECT_EQ(statement.value(0), QVariant::fromValue<qint64>(qint64(1) << 40));
    EXPECT_EQ(statement.value(1), QVariant(12.5));
    EXPECT_EQ(statement.value(2), QVariant(QStringLiteral("نص")));
    EXPECT_EQ(statement.value(3).toInt(), 1);
    EXPECT_EQ(statement.value(4).toByteArray(), QByteArray("\0\1", 2));

    ASSERT_TRUE(statement.next());
    EXPECT_TRUE(statement.value(0).isNull());
    EXPECT_TRUE(statement.isNull(1));
    EXPECT_EQ(statement.value(2), QVariant(QString())) << "an empty text stays text, not NULL";
    EXPECT_FALSE(statement.isNull(2));
    EXPECT_FALSE(statement.next());
}

TEST_F(ConnectionTest, OneStatementPerTextAndEngineErrorsCarryTheirText)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x Integer NOT NULL);"));
    db::Connection connection(path);

    connection.execute(QStringLiteral("INSERT INTO t VALUES (1);  -- one row\n ; "));
    EXPECT_TRUE(connection.prepare(QStringLiteral("  /* nothing */ ")).isEmpty());
    EXPECT_THROW(connection.execute(QStringLiteral("INSERT INTO t VALUES (2); INSERT INTO t VALUES (3)")), db::DbError);
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1) << "nothing of it ran";

    try {
        connection.execute(QStringLiteral("INSERT INTO t VALUES (NULL)"));
        FAIL();
    } catch (const db::DbError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("NOT NULL"))) << error.what();
        EXPECT_EQ(error.primaryCode(), 19 /* SQLITE_CONSTRAINT */);
    }
    EXPECT_THROW(connection.scalar(QStringLiteral("SELECT * FROM nowhere")), db::DbError);
}

TEST_F(ConnectionTest, TransactionRollsBackUnlessCommitted)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY);"));
    db::Connection connection(path);
    const auto count = [&] { return connection.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(); };

    {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        EXPECT_TRUE(connection.inTransaction());
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(connection.inTransaction());

    try {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        connection.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        transaction.commit();
    } catch (const db::DbError &) {
    }
    EXPECT_EQ(count(), 0) << "the first insert went with the failed second";

    {
        db::Transaction transaction(connection, db::Transaction::Mode::Deferred);
        connection.execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        transaction.commit();
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(ConnectionTest, ImmediateTransactionHoldsOffOtherWritersUntilItEnds)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x Integer);"));
    db::Connection first(path);
    db::Connection second(path, {.busyTimeoutMs = 50});

    db::Transaction transaction(first);
    EXPECT_THROW(second.execute(QStringLiteral("INSERT INTO t VALUES (1)")), db::DbError);
    EXPECT_EQ(second.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0) << "readers go on in WAL mode";
    transaction.commit();
    second.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
}

TEST_F(ConnectionTest, ThreadsWritingAtOnceLoseNothing)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY, thread Integer);"
                                                       "CREATE TABLE counter (n Integer);"
                                                       "INSERT INTO counter VALUES (0);"));
    db::ConnectionFactory factory(path);
    constexpr int threads = 4;
    constexpr int rowsEach = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            try {
                auto connection = factory.connection();
                for (int i = 0; i < rowsEach; ++i) {
                    connection->execute(QStringLiteral("INSERT INTO t VALUES (?1, ?2)"), {t * rowsEach + i, t});
                    // A read-modify-write that is only safe inside an immediate transaction.
                    db::Transaction transaction(*connection);
                    const int n = connection->scalar(QStringLiteral("SELECT n FROM counter")).toInt();
                    connection->execute(QStringLiteral("UPDATE counter SET n = ?1"), {n + 1});
                    transaction.commit();
                }
            } catch (const db::DbError &error) {
                ADD_FAILURE() << error.what();
                ++failures;
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();

    EXPECT_EQ(failures.load(), 0);
    auto connection = factory.connection();
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), threads * rowsEach);
    EXPECT_EQ(connection->scalar(QStringLiteral("SELECT n FROM counter")).toInt(), threads * rowsEach);
}

TEST_F(ConnectionTest, FactoryGivesEachThreadItsOwnConnectionWithTheHooks)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x);"));
    db::ConnectionFactory factory;
    EXPECT_FALSE(factory.hasPath());
    EXPECT_THROW(factory.connection(), db::DbError);

    std::atomic<int> hookRuns{0};
    factory.addConnectionHook([&](db::Connection &connection) {
        ++hookRuns;
        connection.execute(QStringLiteral("CREATE TEMP TABLE marker (x)"));
    });
    factory.setPath(path);

    const auto mine = factory.connection();
    EXPECT_EQ(factory.connection(), mine) << "the same thread keeps its connection";
    db::Connection *other = nullptr;
    std::thread([&] {
        const auto connection = factory.connection();
        other = connection.get();
        EXPECT_EQ(connection->scalar(QStringLiteral("SELECT count(*) FROM temp.marker")).toInt(), 0);
    }).join();
    EXPECT_NE(other, mine.get());
    EXPECT_EQ(hookRuns.load(), 2);

    const QString second = folder.filePath(QStringLiteral("second.db"));
    db::Connection(second, {.create = true}).execute(QStringLiteral("CREATE TABLE other (y)"));
    factory.setPath(second);
    const auto moved = factory.connection();
    EXPECT_EQ(moved->path(), second);
    EXPECT_EQ(hookRuns.load(), 3);
}

TEST_F(ConnectionTest, FactoryKeepsAConnectionThatIsInsideATransaction)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x);"));
    db::ConnectionFactory factory(path);
    const auto connection = factory.connection();
    db::Transaction transaction(*connection);
    factory.setPath(folder.filePath(QStringLiteral("elsewhere.db")));
    EXPECT_EQ(factory.connection(), connection);
    transaction.commit();
    EXPECT_THROW(factory.connection(), db::DbError) << "after the transaction the new, missing file is opened";
}

TEST_F(ConnectionTest, FactoryWritersWaitTheirTurnWhileReadersGoOn)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY);"));
    db::ConnectionFactory factory(path, {.busyTimeoutMs = 50});
    const auto writer = factory.connection();
    const auto count = [](db::Connection &connection) {
        return connection.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt();
    };

    std::optional<db::Transaction> transaction(std::in_place, *writer, db::Transaction::Mode::Deferred);
    writer->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    std::thread([&] {
        auto other = factory.connection();
        EXPECT_EQ(count(*other), 0) << "a reader does not wait for the open write";
        try {
            other->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
            ADD_FAILURE() << "a second writer wrote while the first held its turn";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.primaryCode(), 5 /* SQLITE_BUSY */) << error.what();
        }
    }).join();
    transaction->commit();
    transaction.reset();

    std::thread([&] {
        auto other = factory.connection();
        other->execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        EXPECT_THROW(other->execute(QStringLiteral("INSERT INTO t VALUES (2)")), db::DbError);
    }).join();
    EXPECT_EQ(count(*writer), 2) << "the turn passed on after the commit and after a failed write";
    writer->execute(QStringLiteral("INSERT INTO t VALUES (3)"));
}

TEST_F(ConnectionTest, KeptStatementsFollowSchemaChangesAndFailures)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY);"
                                                       "INSERT INTO t VALUES (1);"));
    db::Connection connection(path);
    const QString everything = QStringLiteral("SELECT * FROM t");
    EXPECT_EQ(connection.prepare(everything).columnCount(), 1);

    db::Connection(path).execute(QStringLiteral("ALTER TABLE t ADD COLUMN y VarChar(5) DEFAULT 'new'"));
    {
        db::Statement statement = connection.prepare(everything);
        ASSERT_EQ(statement.columnCount(), 2) << "the columns are the new schema's before the first step";
        EXPECT_EQ(statement.columnName(1), QStringLiteral("y"));
        EXPECT_EQ(statement.declaredType(1), QStringLiteral("VarChar(5)"));
        ASSERT_TRUE(statement.next());
        EXPECT_EQ(statement.value(1), QVariant(QStringLiteral("new")));
    }
    connection.executeScript(QStringLiteral("ALTER TABLE t ADD COLUMN z DEFAULT 3;"));
    EXPECT_EQ(connection.prepare(everything).columnCount(), 3) << "a change made on the same connection";

    const QString insert = QStringLiteral("INSERT INTO t (x) VALUES (?1)");
    EXPECT_THROW(connection.execute(insert, {1}), db::DbError);
    connection.execute(insert, {2});
    EXPECT_THROW(connection.prepare(QStringLiteral("SELECT * FROM later")), db::DbError);
    connection.execute(QStringLiteral("CREATE TABLE later (v)"));
    EXPECT_EQ(connection.prepare(QStringLiteral("SELECT * FROM later")).columnCount(), 1);

    db::Statement first = connection.prepare(everything);
    db::Statement second = connection.prepare(everything);
    ASSERT_TRUE(first.next());
    ASSERT_TRUE(second.next());
    ASSERT_TRUE(second.next()) << "two users of one text each step their own statement";
    EXPECT_EQ(first.value(0).toInt(), 1);
    EXPECT_EQ(second.value(0).toInt(), 2);
}

// A connection keeps the statements it is done with, but no more of them than its bounds let it:
// at most 64, and at most 4 MiB of their texts and programs, the least recently used going first;
// one that alone holds more than a mebibyte is not kept at all.
TEST_F(ConnectionTest, KeptStatementsStayWithinTheCachesBoundsOfMemory)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE t (x);"));
    db::Connection connection(path);
    db::StatementCache cache(connection.handle());
    const auto keep = [&](const QString &sql) {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(connection.handle(), sql.toUtf8().constData(), -1, &statement, nullptr),
                  SQLITE_OK);
        db::StatementCache::Entry entry;
        entry.statement = statement;
        cache.put(sql, std::move(entry));
    };
    const auto kept = [&](const QString &sql) {
        std::optional<db::StatementCache::Entry> entry = cache.take(sql);
        if (!entry)
            return false;
        cache.put(sql, std::move(*entry));
        return true;
    };
    const auto text = [](int tag, qsizetype characters) {
        const QString head = QStringLiteral("SELECT %1 --").arg(tag);
        return head + QString(characters - head.size(), 'x');
    };

    for (int tag = 0; tag < 64; ++tag)
        keep(text(tag, 100));
    EXPECT_TRUE(kept(text(0, 100)));
    keep(text(64, 100));
    EXPECT_FALSE(kept(text(1, 100))) << "the 65th statement makes the least recently used go";

    for (int tag = 0; tag < 64; ++tag)
        keep(text(tag, 60000));
    EXPECT_LE(cache.heldBytes(), db::StatementCache::CapacityBytes);
    EXPECT_GT(cache.heldBytes(), db::StatementCache::CapacityBytes / 2);
    EXPECT_TRUE(kept(text(63, 60000)));
    EXPECT_FALSE(kept(text(0, 60000)));

    const qint64 before = cache.heldBytes();
    keep(text(99, 600000));
    EXPECT_FALSE(kept(text(99, 600000))) << "a statement of more than a mebibyte is not kept";
    EXPECT_EQ(cache.heldBytes(), before);
    EXPECT_LE(db::StatementCache::allCachesHeldBytes(), db::StatementCache::AllCachesBytes);
}

TEST_F(ConnectionTest, SchemaProbesFindTablesAndDeclaredTypesAlsoAfterAnotherConnectionChangedThem)
{
    const QString path = createDatabase(QStringLiteral(
        "CREATE TABLE Orders (Order_id Integer PRIMARY KEY, Code VARCHAR(10), Loose);"
        "CREATE VIEW Recent AS SELECT Order_id FROM Orders;"
        "CREATE TABLE Counted (n Integer PRIMARY KEY AUTOINCREMENT); INSERT INTO Counted DEFAULT VALUES;"));
    db::Connection connection(path);
    EXPECT_TRUE(connection.hasTable(QStringLiteral("orders")));
    EXPECT_FALSE(connection.hasTable(QStringLiteral("Recent"))) << "a view";
    EXPECT_FALSE(connection.hasTable(QStringLiteral("sqlite_sequence")));
    EXPECT_FALSE(connection.hasTable(QStringLiteral("Order")));

    EXPECT_EQ(connection.declaredType(QStringLiteral("ORDERS"), QStringLiteral("code")), QStringLiteral("VARCHAR(10)"));
    EXPECT_EQ(connection.declaredType(QStringLiteral("Orders"), QStringLiteral("Loose")), QString());
    EXPECT_EQ(connection.declaredType(QStringLiteral("Orders"), QStringLiteral("Missing")), std::nullopt);
    EXPECT_EQ(connection.declaredType(QStringLiteral("Orders"), QStringLiteral("rowid")), std::nullopt)
        << "the engine's own name, not a declared column";
    EXPECT_EQ(connection.declaredType(QStringLiteral("Nowhere"), QStringLiteral("Code")), std::nullopt);

    db::Connection(path).execute(QStringLiteral("CREATE TABLE Later (Number Integer)"));
    EXPECT_TRUE(connection.hasTable(QStringLiteral("Later")));
    EXPECT_EQ(connection.declaredType(QStringLiteral("Later"), QStringLiteral("Number")), QStringLiteral("INTEGER"));
}

TEST_F(ConnectionTest, KeptClientStatementWritesNoTableItWasNotCheckedFor)
{
    const QString path = createDatabase(QStringLiteral("CREATE TABLE a (x); CREATE TABLE b (x);"));
    db::Connection connection(path);
    const QString insert = QStringLiteral("INSERT INTO a VALUES (1)");
    connection.prepare(insert, db::Origin::Client).run();

    db::Connection(path).executeScript(
        QStringLiteral("CREATE TRIGGER copy AFTER INSERT ON a BEGIN INSERT INTO b VALUES (new.x); END;"));
    connection.prepare(insert, db::Origin::Client).run();
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM b")).toInt(), 1)
        << "prepared anew for the new schema, with the trigger's write seen by the checks";
}

// A watched table's count moves once a transaction that wrote it has ended, whatever wrote it
// (a statement, a trigger, a script, a kept statement run again), and not for other tables.
const db::WatchedTable WatchedAccounts("accounts");

TEST_F(ConnectionTest, AWatchedTableCountsTheCommitsThatWroteIt)
{
    const QString path = createDatabase(QStringLiteral(
        "CREATE TABLE accounts (id Integer PRIMARY KEY, name) WITHOUT ROWID;"
        "CREATE TABLE other (x);"
        "CREATE TABLE leavers (id);"
        "CREATE TRIGGER leave AFTER INSERT ON leavers BEGIN DELETE FROM accounts WHERE id = new.id; END;"));
    db::Connection connection(path);
    quint64 seen = WatchedAccounts.commits();
    const auto moved = [&] {
        const quint64 now = WatchedAccounts.commits();
        return std::exchange(seen, now) != now;
    };

    const QString insert = QStringLiteral("INSERT INTO accounts VALUES (?1, ?2)");
    connection.execute(insert, {1, QStringLiteral("a")});
    EXPECT_TRUE(moved()) << "a statement of its own";
    connection.execute(QStringLiteral("INSERT INTO other VALUES (1)"));
    connection.scalar(QStringLiteral("SELECT count(*) FROM accounts"));
    EXPECT_FALSE(moved()) << "another table, and a read";
    connection.execute(insert, {2, QStringLiteral("b")});
    EXPECT_TRUE(moved()) << "a kept statement run again";

    {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("INSERT INTO leavers VALUES (1)"));
        EXPECT_FALSE(moved()) << "not before the commit";
        transaction.commit();
    }
    EXPECT_TRUE(moved()) << "a trigger, once committed";
    {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("UPDATE accounts SET name = 'c'"));
    }
    EXPECT_TRUE(moved()) << "a transaction undone";

    connection.executeScript(QStringLiteral("DELETE FROM accounts; INSERT INTO other VALUES (2);"));
    EXPECT_TRUE(moved()) << "a script";

    db::ConnectionFactory factory(path);
    factory.setPath(path);
    EXPECT_TRUE(moved()) << "the file changed";
}

} // namespace
