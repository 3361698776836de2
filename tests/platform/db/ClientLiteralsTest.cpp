/*
 * Checks which integer and string literals in client SQL are taken out as numbered parameters, and
 * that client statements run through a connection store exactly what the text run directly would
 * store. The first test drives TakeOutLiterals over a table of cases. The fixture gives later
 * tests a fresh database with tables t and log, a way to run text as a client statement, a dump of
 * stored values with their types, and a count of the statements the connection holds. Tests
 * compare a client-written table with a server-written one, and count held statements to show that
 * writes of one shape share one prepared statement.
 */
#include "platform/db/ClientLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// A null text means TakeOutLiterals must return nothing; otherwise the expected rewritten text and
// the values in the order of their parameters. Queries are left alone unless a case asks for
// WritesAndQueries.
struct LiteralsCase {
    const char *sql;
    const char *text; // null: the text stays as it came
    QVariantList values;
    db::LiteralStatements statements = db::LiteralStatements::Writes;
};

TEST(ClientLiterals, TakesOutIntegersAndStringsWhereAParameterMeansTheSame)
{
    // In "-3" only the unsigned 3 becomes a parameter, giving "-?1", and the minus stays in the
    // text as an operator. Likewise 'x' || 'y' yields two parameters, not one joined string.
    const LiteralsCase cases[] = {
        {"INSERT INTO t (a, b) VALUES (7, 'it''s')",
         "INSERT INTO t (a, b) VALUES (?1, ?2)",
         {7LL, QStringLiteral("it's")}},
        {"update t set a = -3, b = 'x' || 'y' where c = 0 ;  ",
         "update t set a = -?1, b = ?2 || ?3 where c = ?4 ;  ",
         {3LL, QStringLiteral("x"), QStringLiteral("y"), 0LL}},
        {"DELETE FROM t WHERE a IN (1,2) AND b LIKE 'x%' ESCAPE '\\'",
         "DELETE FROM t WHERE a IN (?1,?2) AND b LIKE ?3 ESCAPE ?4",
         {1LL, 2LL, QStringLiteral("x%"), QStringLiteral("\\")}},
        // Names, comments, reals, exponents, hexadecimals and integers past 64 bits stay.
        {"REPLACE INTO \"t 1\" ([a 2], `b`, c2) VALUES (1.5, 1e-3, 0x1F, 9223372036854775808, .5, 2) -- 3",
         "REPLACE INTO \"t 1\" ([a 2], `b`, c2) VALUES (1.5, 1e-3, 0x1F, 9223372036854775808, .5, ?1) -- 3",
         {2LL}},
        {"/* 1 */ INSERT INTO t VALUES ('\xd8\xb9\xd9\x84\xd9\x8a')",
         "/* 1 */ INSERT INTO t VALUES (?1)",
         {QString::fromUtf8("\xd8\xb9\xd9\x84\xd9\x8a")}},
        // Where a parameter would not mean the same, or nothing is gained.
        {"SELECT 1", nullptr, {}},
        {"WITH c AS (SELECT 1) INSERT INTO t SELECT * FROM c", nullptr, {}},
        {"INSERT INTO t SELECT a, 1 FROM u ORDER BY 1", nullptr, {}},
        {"INSERT INTO t SELECT a, count(*) FROM u GROUP BY 1", nullptr, {}},
        {"UPDATE t SET a = CAST(5 AS VarChar(3))", nullptr, {}},
        {"INSERT INTO t SELECT sum(a) OVER (ROWS 2 PRECEDING) FROM u", nullptr, {}},
        {"INSERT INTO t VALUES (?1)", nullptr, {}},
        {"INSERT INTO t VALUES (:a)", nullptr, {}},
        {"INSERT INTO t VALUES ($a)", nullptr, {}},
        {"INSERT INTO t VALUES (x'00', 1)", nullptr, {}},
        {"INSERT INTO t VALUES (1); DROP TABLE t", nullptr, {}},
        {"INSERT INTO t VALUES (1); -- more", nullptr, {}},
        {"INSERT INTO t VALUES ('open", nullptr, {}},
        {"INSERT INTO t VALUES (1) /* open", nullptr, {}},
        {"INSERT INTO t DEFAULT VALUES", nullptr, {}},
        {"(INSERT INTO t VALUES (1))", nullptr, {}},
        // Queries only where asked, as a lookup reads its answer by position.
        {"Select Max (Year_id * 100 + Month_id) As m From t Where (Center_id=5 And Name = 'x')",
         "Select Max (Year_id * ?1 + Month_id) As m From t Where (Center_id=?2 And Name = ?3)",
         {100LL, 5LL, QStringLiteral("x")},
         db::LiteralStatements::WritesAndQueries},
        {"Select a From t Where (b = 1) Order By 1", nullptr, {}, db::LiteralStatements::WritesAndQueries},
        {"WITH c AS (SELECT 1) SELECT * FROM c", nullptr, {}, db::LiteralStatements::WritesAndQueries},
        {"Select a From t Where (b = 1); Select 2", nullptr, {}, db::LiteralStatements::WritesAndQueries},
    };
    for (const LiteralsCase &c : cases) {
        // Each case is parsed with its own statement kinds, so the same SELECT text can be refused
        // under Writes and rewritten under WritesAndQueries.
        const std::optional<db::ClientLiterals> literals = db::TakeOutLiterals(QString::fromUtf8(c.sql), c.statements);
        if (!c.text) {
            EXPECT_FALSE(literals) << c.sql << " became " << qPrintable(literals->text);
            continue;
        }
        ASSERT_TRUE(literals) << c.sql;
        EXPECT_EQ(literals->text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(literals->values, c.values) << c.sql;
    }
}

class ClientLiteralsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        connection.executeScript(QStringLiteral("CREATE TABLE t (n, i Integer, r Real, s VarChar(20));"
                                                "CREATE TABLE log (v);"));
    }

    // Origin::Client sends the text down the client path, where literals are taken out and the
    // refusals tested below apply; connection.execute is the direct path used for comparison.
    void runAsClient(const QString &sql) { connection.prepare(sql, db::Origin::Client).run(); }

    // Every stored value with its type, row by row.
    QStringList stored(const QString &table)
    {
        QStringList rows;
        db::Statement all = connection.prepare(
            QStringLiteral("SELECT quote(n), typeof(n), quote(i), typeof(i), quote(r), typeof(r), quote(s), typeof(s) "
                           "FROM %1 ORDER BY rowid")
                .arg(table));
        while (all.next()) {
            QStringList row;
            for (int column = 0; column < all.columnCount(); ++column)
                row.append(all.toText(column));
            rows.append(row.join(QLatin1Char(' ')));
        }
        return rows;
    }

    // Walks sqlite3_next_stmt over the connection's handle to count every statement prepared on it
    // and not yet finalized, including any the connection keeps for reuse.
    int statementsHeld()
    {
        int count = 0;
        for (sqlite3_stmt *statement = sqlite3_next_stmt(connection.handle(), nullptr); statement;
             statement = sqlite3_next_stmt(connection.handle(), statement))
            ++count;
        return count;
    }

    TempFolder folder;
    db::Connection connection{folder.filePath(QStringLiteral("t.db")), {.create = true}};
};

TEST_F(ClientLiteralsTest, AClientWriteStoresWhatItsTextSaysAndWritesOfOneShapeShareAStatement)
{
    // Same columns as t, so each text below can run once as a client write on t and once directly
    // on server.
    connection.executeScript(QStringLiteral("CREATE TABLE server (n, i Integer, r Real, s VarChar(20));"));
    // %1 is the table name. The texts cover values that affinity converts, expressions over
    // literals, a copy ordered by position, and a table named by a string literal.
    const char *const writes[] = {
        "INSERT INTO %1 VALUES (1, '2', 3, 4)",
        "INSERT INTO %1 VALUES ('1', 2, '3', 'it''s')",
        "INSERT INTO %1 VALUES (-9223372036854775808, 9223372036854775807, -0, '')",
        "INSERT INTO %1 VALUES (9223372036854775808, 1.5, 1e3, 0x10)",
        "INSERT INTO %1 VALUES ('a' || 5, 5 / 2, '7' + 1, 10 % 3)",
        "INSERT INTO %1 VALUES (007, ' 12 ', 'x', upper('\xd8\xb9\xd9\x84\xd9\x8a'))",
        "INSERT INTO %1 (n, s) SELECT 'copy', s FROM %1 WHERE i = 2 ORDER BY 1",
        "UPDATE %1 SET s = s || '!' WHERE n = 1 OR i = '2'",
        "DELETE FROM %1 WHERE s = 'x' AND i = ' 12 '",
        "INSERT INTO '%1' VALUES ('named by a string', 1, 1, 1)",
    };
    for (const char *write : writes) {
        const QString text = QString::fromUtf8(write);
        runAsClient(text.arg(QStringLiteral("t")));
        connection.execute(text.arg(QStringLiteral("server")));
    }
    EXPECT_EQ(stored(QStringLiteral("t")), stored(QStringLiteral("server")));

    // "INSERT INTO t (s, i) VALUES ('row 7', 7)" becomes "... VALUES (?1, ?2)" for every key, so
    // fifty writes leave exactly one more held statement.
    const int held = statementsHeld();
    for (int key = 0; key < 50; ++key)
        runAsClient(QStringLiteral("INSERT INTO t (s, i) VALUES ('row %1', %1)").arg(key));
    EXPECT_EQ(statementsHeld(), held + 1) << "fifty writes of one shape, one prepared statement";
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT group_concat(s, ',') FROM t WHERE i IN (0, 49)")),
              QVariant(QStringLiteral("row 0,row 49")));
}

TEST_F(ClientLiteralsTest, KeptWriteBindsItsValuesAgainAfterASchemaChangeAndKeepsTheClientBounds)
{
    runAsClient(QStringLiteral("INSERT INTO t (n) VALUES (1)"));
    // A second connection adds the trigger, changing the schema under the statement this
    // connection kept from the first insert.
    db::Connection(connection.path())
        .executeScript(
            QStringLiteral("CREATE TRIGGER copy AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.n); END;"));
    runAsClient(QStringLiteral("INSERT INTO t (n) VALUES (2)"));
    // The log holds only 2, since row 1 came before the trigger. quote shows 2 unquoted, so the
    // value rebound to the re-prepared statement kept its integer type.
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT group_concat(quote(v)) FROM log")),
              QVariant(QStringLiteral("2")))
        << "prepared anew for the trigger, with the value bound again";

    // A parameter written in client text is refused, and so is a string one character past 1 MiB.
    EXPECT_THROW(runAsClient(QStringLiteral("INSERT INTO t (n) VALUES (?1)")), db::DbError);
    const QString tooLong = QString(1024 * 1024 + 1, QLatin1Char('x'));
    EXPECT_THROW(runAsClient(QStringLiteral("INSERT INTO t (s) VALUES ('%1')").arg(tooLong)), db::DbError);
    // Two rows, from the two inserts before, show that neither refused write stored anything.
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
}

} // namespace
