#include "platform/db/ClientPolicy.h"
#include "platform/db/ClientWriteCheck.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include "tests/platform/db/StatementPatience.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

class ClientPolicyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection.executeScript(QStringLiteral(
            "CREATE TABLE secUsers (User_id Integer NOT NULL PRIMARY KEY, User_name VarChar(50),"
            " User_pass VarChar(128), Phone VarChar(15)) WITHOUT ROWID;"
            "INSERT INTO secUsers VALUES (1, 'Admins', NULL, NULL), (2, 'admin', '$argon2id$hash', '555');"
            "CREATE TABLE Orders (Order_id Integer NOT NULL PRIMARY KEY, Patient VarChar(50)) WITHOUT ROWID;"
            "INSERT INTO Orders VALUES (1, 'Ali');"));
    }

    // Runs a client text to its end; false when it was refused or failed.
    bool runAsClient(const QString &sql)
    {
        try {
            connection.prepare(sql, db::Origin::Client).run();
            return true;
        } catch (const db::DbError &) {
            return false;
        }
    }

    QVariant clientScalar(const QString &sql)
    {
        db::Statement statement = connection.prepare(sql, db::Origin::Client);
        return statement.next() ? statement.value(0) : QVariant(QStringLiteral("<no row>"));
    }

    TempFolder folder;
    db::Connection connection{folder.filePath(QStringLiteral("t.db")), {.create = true}};
};

struct PolicyCase {
    const char *sql;
    bool allowed;
};

TEST_F(ClientPolicyTest, RefusesWhatMayChangeTheDatabaseItselfAndAllowsOrdinaryWork)
{
    connection.execute(QStringLiteral("ATTACH DATABASE ':memory:' AS scratch"));
    const PolicyCase cases[] = {
        {"SELECT * FROM Orders WHERE Patient LIKE 'a%'", true},
        {"INSERT INTO Orders VALUES (2, 'Omar')", true},
        {"UPDATE Orders SET Patient = 'Sami' WHERE Order_id = 2", true},
        {"DELETE FROM Orders WHERE Order_id = 2", true},
        {"UPDATE secUsers SET Phone = '777' WHERE User_id = 2", true},
        {"SELECT User_name FROM secUsers", true},
        {"PRAGMA table_info(Orders)", true},
        {"PRAGMA foreign_keys", true},
        {"SELECT name FROM pragma_table_info('Orders')", false},
        {"BEGIN", false},
        {"BEGIN IMMEDIATE", false},
        {"COMMIT", false},
        {"END", false},
        {"ROLLBACK", false},
        {"SAVEPOINT s", false},
        {"RELEASE s", false},
        {"INSERT OR ROLLBACK INTO Orders VALUES (1, 'Omar')", false},
        {"ATTACH DATABASE 'other.db' AS other", false},
        {"DETACH DATABASE scratch", false},
        {"CREATE TABLE Evil (x)", false},
        {"CREATE TEMP TABLE Evil (x)", false},
        {"CREATE INDEX Orders_X ON Orders (Patient)", false},
        {"CREATE VIEW V AS SELECT * FROM Orders", false},
        {"CREATE TRIGGER T AFTER INSERT ON Orders BEGIN DELETE FROM Orders; END", false},
        {"DROP TABLE Orders", false},
        {"ALTER TABLE Orders ADD COLUMN x", false},
        {"REINDEX", false},
        {"ANALYZE", false},
        {"VACUUM", false},
        {"  /* tidy */ vacuum", false},
        {"VACUUM INTO 'copy.db'", false},
        {"PRAGMA foreign_keys = OFF", false},
        {"PRAGMA journal_mode = DELETE", false},
        {"PRAGMA writable_schema = ON", false},
        {"PRAGMA wal_checkpoint", false},
        {"SELECT load_extension('libevil')", false},
        {"INSERT INTO secUsers (User_id, User_name) VALUES (3, 'intruder')", false},
        {"UPDATE secUsers SET User_pass = 'x' WHERE User_id = 2", false},
        {"SELECT * FROM Orders WHERE Order_id = ?", false},
        {"SELECT * FROM Orders WHERE Order_id = :P1", false},
        {"DELETE FROM Orders WHERE Order_id = @x", false},
        {"SELECT 1; DROP TABLE Orders", false},
        {"SELECT count(*), upper(Patient), coalesce(NULL, 1), round(1.5) FROM Orders WHERE Patient LIKE '%'", true},
        {"SELECT fts3_tokenizer('simple')", false},
        {"SELECT hex(zeroblob(10))", false},
        {"UPDATE Orders SET Patient = Patient RETURNING Patient", false},
        {"SELECT length(replace(printf('%.*c', 1000000, 'x'), 'x', 'xx'))", false},
    };
    for (const PolicyCase &c : cases)
        EXPECT_EQ(runAsClient(QString::fromLatin1(c.sql)), c.allowed) << c.sql;

    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema")).toInt(), 2)
        << "no refused text changed the schema";
    EXPECT_EQ(connection.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list")).toInt(), 2);
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2")).toString(),
              QStringLiteral("$argon2id$hash"));
}

TEST_F(ClientPolicyTest, PasswordColumnReadsAsNullForClientsOnly)
{
    EXPECT_TRUE(clientScalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2")).isNull());
    EXPECT_TRUE(clientScalar(QStringLiteral("SELECT u.user_pass FROM SECUSERS u WHERE User_id = 2")).isNull())
        << "names are matched without letter case";
    EXPECT_TRUE(clientScalar(QStringLiteral("SELECT p FROM (SELECT User_pass AS p FROM secUsers) WHERE p IS NOT NULL"))
                    .toString() == QStringLiteral("<no row>"));
    EXPECT_EQ(clientScalar(QStringLiteral("SELECT count(*) FROM secUsers WHERE User_pass LIKE '$%'")).toInt(), 0)
        << "the password cannot be probed through a condition either";

    db::Statement all = connection.prepare(QStringLiteral("SELECT * FROM secUsers WHERE User_id = 2"), db::Origin::Client);
    ASSERT_TRUE(all.next());
    EXPECT_EQ(all.value(1).toString(), QStringLiteral("admin"));
    EXPECT_TRUE(all.value(2).isNull());

    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2")).toString(),
              QStringLiteral("$argon2id$hash"))
        << "the server's own statements are not restricted";
}

TEST_F(ClientPolicyTest, StaysInForceWhenTheEngineRepreparesWhileStepping)
{
    db::Statement statement =
        connection.prepare(QStringLiteral("SELECT User_pass FROM secUsers WHERE User_id = 2"), db::Origin::Client);
    // A schema change makes the engine prepare the statement again inside its next step.
    connection.execute(QStringLiteral("CREATE TABLE Later (x)"));
    ASSERT_TRUE(statement.next());
    EXPECT_TRUE(statement.value(0).isNull());
}

TEST_F(ClientPolicyTest, TransactionControlIsRefusedWithItsReason)
{
    for (const char *sql :
         {"BEGIN IMMEDIATE", "end transaction", "Savepoint s", "UPDATE OR ROLLBACK Orders SET Patient = 'x'"}) {
        try {
            connection.prepare(QString::fromLatin1(sql), db::Origin::Client);
            ADD_FAILURE() << sql << " was accepted";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message(), db::clientpolicy::TransactionControlText()) << sql;
        }
    }
    EXPECT_FALSE(db::clientpolicy::usesRollback("UPDATE t SET a = 'or rollback' -- rollback"));
    EXPECT_FALSE(db::clientpolicy::usesRollback("UPDATE \"rollback\" SET rolled_back = 1"));
}

// A client's text longer than a statement may be is refused before anything is made of it; the
// server's own texts have no such bound.
TEST_F(ClientPolicyTest, AClientTextLongerThanAStatementMayBeIsRefusedBeforeItIsPrepared)
{
    const QString head = QStringLiteral("SELECT 1 --");
    const QString longest = head + QString(db::clientpolicy::StatementTextCharacters - head.size(), 'x');
    EXPECT_EQ(clientScalar(longest).toInt(), 1);
    for (const db::Origin origin : {db::Origin::Client, db::Origin::ClientValues}) {
        try {
            connection.prepare(longest + 'x', origin);
            ADD_FAILURE() << "a text longer than a statement was prepared";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("The statement's text holds 65537 characters, more than the "
                                                      "65536 that a statement may hold.\nيحمل نص العبارة 65537 حرفاً، "
                                                      "أكثر من 65536 حرفاً وهو أقصى ما تحمله العبارة."));
        }
    }
    EXPECT_EQ(connection.scalar(longest + 'x').toInt(), 1);
}

// The answer of a client statement is counted as a reader that keeps its rows holds them: a row of
// one empty text takes its list and its value's variant, so a million of them pass the bound after
// some 175,000 rows; counted by their text, they took 454 MB before any bound stopped them. Rows
// that their reader passes on as it reads them are not held to it.
TEST_F(ClientPolicyTest, AnAnswerIsCountedAsItsReaderHoldsItsRows)
{
    // A million rows take longer than a statement's bound of time on a busy machine.
    const StatementPatience patience;
    const QString empties = QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < "
                                           "1000000) SELECT '' FROM c");
    db::Statement kept = connection.prepare(empties, db::Origin::Client);
    int read = 0;
    try {
        while (kept.next())
            ++read;
        ADD_FAILURE() << "a million rows were answered";
    } catch (const db::DbError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The answer would take more than 16 MiB of the server's memory; ask "
                                                  "for fewer rows or columns.\nستستهلك الإجابة أكثر من 16 ميغابايت من "
                                                  "ذاكرة الخادم؛ اطلب صفوفاً أو أعمدة أقل."));
    }
    EXPECT_GT(read, 150000);
    EXPECT_LT(read, 200000);

    db::Statement passedOn = connection.prepare(empties, db::Origin::Client);
    passedOn.streamAnswer();
    read = 0;
    while (passedOn.next())
        ++read;
    EXPECT_EQ(read, 1000000);
}

// A stop that has waited for the running calls ends the clients' statements at its deadline,
// whatever their own bound, and leaves the server's own; after it, client statements run again.
TEST_F(ClientPolicyTest, AStopsDeadlineEndsTheClientStatementsOnly)
{
    const StatementPatience patience;
    const QString count = QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                                         "SELECT count(*) FROM c");
    db::clientpolicy::endClientStatementsBy(std::chrono::steady_clock::now());
    EXPECT_THROW(clientScalar(count.arg(50000000)), db::DbError) << "a client statement ran on past the stop";
    db::Statement own = connection.prepare(count.arg(100000));
    ASSERT_TRUE(own.next());
    EXPECT_EQ(own.toInt64(0), 100000);

    db::clientpolicy::endClientStatementsBy(std::chrono::steady_clock::time_point::max());
    EXPECT_EQ(clientScalar(count.arg(100000)).toLongLong(), 100000);
}

// The engine's table functions are refused with what was refused, also on a connection that has
// met them before: the engine reports one to the authorizer as a write of sqlite_master only the
// first time a connection meets it. A PRAGMA itself still reads the setting.
TEST_F(ClientPolicyTest, TableFunctionsAreRefusedAsSuchEveryTime)
{
    connection.scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('Orders')"));
    connection.scalar(QStringLiteral("SELECT count(*) FROM json_each('[1]')"));
    const struct {
        const char *sql;
        const char *name;
    } cases[] = {
        {"SELECT * FROM pragma_temp_store", "pragma_temp_store"},
        {"SELECT temp_store FROM pragma_temp_store WHERE 1", "pragma_temp_store"},
        {"SELECT name FROM Pragma_Table_Info('Orders')", "pragma_table_info"},
        {"SELECT * FROM Orders WHERE Order_id IN (SELECT value FROM json_each('[1]'))", "json_each"},
        {"SELECT count(*) FROM dbstat", "dbstat"},
        {"SELECT sql FROM sqlite_stmt", "sqlite_stmt"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString refusal =
            QStringLiteral("A statement sent to the server may not read the table function %1: it reads tables and "
                           "views only (a PRAGMA's value is read with the PRAGMA itself).\n"
                           "لا يجوز لعبارة مرسلة إلى الخادم أن تقرأ دالة الجدول %1: فهي تقرأ الجداول وطرق العرض فقط "
                           "(وتُقرأ قيمة PRAGMA بعبارة PRAGMA نفسها).")
                .arg(name);
        for (int time = 0; time < 2; ++time) {
            try {
                connection.prepare(QString::fromLatin1(c.sql), db::Origin::Client).run();
                ADD_FAILURE() << c.sql << " was accepted";
            } catch (const db::DbError &error) {
                EXPECT_EQ(error.message(), refusal) << c.sql;
            }
        }
    }
    EXPECT_EQ(clientScalar(QStringLiteral("PRAGMA temp_store")).toInt(), 0);
}

TEST(ClientPolicyText, ReplaceIsFoundAsAConflictResolutionOnly)
{
    const PolicyCase cases[] = {
        {"REPLACE INTO t VALUES (1)", true},
        {"insert or replace into t values (1)", true},
        {"UPDATE OR\n/* x */ Replace t SET a = 1", true},
        {"UPDATE t SET a = replace(a, 'x', 'y')", false},
        {"UPDATE t SET a = REPLACE /* f */ (a, 'x', 'y')", false},
        {"UPDATE t SET a = 'or replace'", false},
        {"UPDATE \"replace\" SET a = 1 -- replace", false},
        {"UPDATE t SET replaced = 1", false},
    };
    for (const PolicyCase &c : cases)
        EXPECT_EQ(db::clientpolicy::usesReplace(c.sql), c.allowed) << c.sql;
}

// Refuses every write that changes the number of orders.
class OrderCountCheck : public db::ClientWriteCheck
{
public:
    bool watches(const QString &table) const override { return table == QLatin1String("Orders"); }
    void before(db::Connection &connection, const QStringList &) override { m_count = count(connection); }
    void after(db::Connection &connection) override
    {
        if (count(connection) != m_count)
            throw db::DbError(QStringLiteral("the number of orders changed"));
    }

private:
    static int count(db::Connection &connection)
    {
        return connection.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt();
    }
    int m_count = 0;
};

TEST_F(ClientPolicyTest, TheThreadsWriteCheckUndoesWhatItRefuses)
{
    OrderCountCheck check;
    const db::ClientWriteCheckScope scope(check);
    EXPECT_TRUE(runAsClient(QStringLiteral("UPDATE Orders SET Patient = 'Sami'")));
    EXPECT_FALSE(runAsClient(QStringLiteral("INSERT INTO Orders VALUES (2, 'Omar')")));
    EXPECT_FALSE(runAsClient(QStringLiteral("REPLACE INTO Orders VALUES (1, 'Omar')")));
    connection.execute(QStringLiteral("BEGIN"));
    EXPECT_FALSE(runAsClient(QStringLiteral("DELETE FROM Orders")));
    EXPECT_TRUE(connection.inTransaction()) << "the caller's transaction stays open";
    connection.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT group_concat(Order_id || Patient) FROM Orders")).toString(),
              QStringLiteral("1Sami"));
}

// Keeps what each client statement was found to read and write, and refuses it on a table.
class AccessRecord : public db::ClientWriteCheck
{
public:
    void checkAccess(db::Connection &, const db::TableAccesses &accesses) override
    {
        seen = accesses;
        for (const db::TableAccess &access : accesses) {
            if (access.table == refused)
                throw db::DbError(QStringLiteral("refused"));
        }
    }
    bool watches(const QString &) const override { return false; }
    void before(db::Connection &, const QStringList &) override {}
    void after(db::Connection &) override {}

    db::TableAccesses seen;
    QString refused;
};

TEST_F(ClientPolicyTest, TheThreadsCheckSeesEachStatementsTablesBeforeItRuns)
{
    connection.executeScript(QStringLiteral(
        "CREATE TABLE Log (Line Integer);"
        "CREATE TRIGGER Logged AFTER DELETE ON Orders BEGIN INSERT INTO Log VALUES (old.Order_id); END;"));
    AccessRecord record;
    const db::ClientWriteCheckScope scope(record);
    using A = db::TableAccess;
    const struct {
        const char *sql;
        db::TableAccesses accesses;
    } cases[] = {
        {"SELECT count(*) FROM secUsers", {{"secUsers", A::Read}}},
        {"UPDATE Orders SET Patient = (SELECT User_name FROM secUsers WHERE User_id = 2)",
         {{"Orders", A::Update}, {"secUsers", A::Read}}},
        {"INSERT INTO Orders SELECT 5, Patient FROM Orders", {{"Orders", A::Insert | A::Read}}},
        // REPLACE deletes and overwrites the rows in its way.
        {"REPLACE INTO Orders VALUES (5, 'Omar')", {{"Orders", A::Insert | A::Update | A::Delete}}},
        {"UPDATE OR REPLACE Orders SET Patient = 'Sami' WHERE Order_id = 5",
         {{"Orders", A::Update | A::Delete | A::Read}}},
        {"INSERT INTO Orders VALUES (5, 'Sami') ON CONFLICT DO UPDATE SET Patient = 'Sami'",
         {{"Orders", A::Insert | A::Update}}},
        // The trigger's own insert is the trigger's, not the statement's.
        {"DELETE FROM Orders WHERE Order_id = 5", {{"Orders", A::Delete | A::Read}}},
    };
    for (const auto &test : cases) {
        ASSERT_TRUE(runAsClient(QString::fromLatin1(test.sql))) << test.sql;
        db::TableAccesses seen = record.seen;
        std::sort(seen.begin(), seen.end(), [](const A &a, const A &b) { return a.table < b.table; });
        EXPECT_EQ(seen, test.accesses) << test.sql;
    }

    // A refusal comes before the statement runs, also for a statement kept from an earlier use.
    record.refused = QStringLiteral("Orders");
    EXPECT_FALSE(runAsClient(QStringLiteral("DELETE FROM Orders WHERE Order_id = 5")));
    EXPECT_FALSE(runAsClient(QStringLiteral("UPDATE Orders SET Patient = 'Omar'")));
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT group_concat(Order_id || Patient) FROM Orders")).toString(),
              QStringLiteral("1admin"));
}

TEST_F(ClientPolicyTest, ServerStatementsMayChangeTheSchemaAndUseParameters)
{
    connection.execute(QStringLiteral("CREATE TABLE Extra (x Integer)"));
    connection.execute(QStringLiteral("INSERT INTO Extra VALUES (?1)"), {42});
    connection.execute(QStringLiteral("UPDATE secUsers SET User_pass = ?1 WHERE User_id = 1"), {QStringLiteral("h")});
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT x FROM Extra")).toInt(), 42);
}

} // namespace
