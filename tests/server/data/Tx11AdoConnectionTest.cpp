/*
 * Tests Tx11AdoConnection, a SQLite-backed connection with the lookup helpers DLookup, DCount,
 * DSum, DMax and DMin, plus Exec, GetNextID, schema probes, record sets and setting rows. The
 * fixture opens a fresh TestDatabase and seeds three Centers rows, including one with a NULL name
 * and one with its Bit off. Lookups run both as server text and as client text, where literals
 * become parameters and a restricting policy applies. Error text is kept per thread, and
 * SaveSetting is driven from four threads at once.
 */
#include "server/data/Tx11AdoConnection.h"

#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "platform/db/DbError.h"
#include "server/data/DbValues.h"
#include "tests/server/data/TestDatabase.h"
#include "tests/support/LogLines.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>

#include <atomic>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

class Tx11AdoConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        conn.Open(database.path());
        // Row 3 leaves Credits and Is_Active at their column defaults of 0 and 1, so only its name
        // is NULL.
        ASSERT_TRUE(conn.Exec(QStringLiteral(
            "INSERT INTO Centers VALUES (1, 'مركز النور', 100.5, 20.25, 1);"
            "INSERT INTO Centers VALUES (2, 'Smile', 0.1, 0, 0);"
            "INSERT INTO Centers (Center_id, Name_a, Debits) VALUES (3, NULL, 0.2)")))
            << conn.ErrorMessage().toStdString();
    }

    // An empty criteria string counts every row of the table.
    int count(const QString &table) { return conn.DCount(table, QString()); }

    TestDatabase database;
    Tx11AdoConnection conn;
};

TEST(Tx11AdoConnectionClosed, AnswersTheNeutralResults)
{
    // A connection that was never opened answers neutral values instead of throwing: no lookup
    // value with ok cleared, zero counts, a text zero for sums, and false for Exec and the probes.
    Tx11AdoConnection conn;
    bool ok = true;
    EXPECT_FALSE(conn.Connected());
    EXPECT_FALSE(conn.DLookup(QStringLiteral("Centers"), QStringLiteral("Name_a"), QString(), db::Origin::Server, &ok)
                     .isValid());
    EXPECT_FALSE(ok);
    EXPECT_EQ(conn.DCount(QStringLiteral("Centers"), QString()), 0);
    EXPECT_EQ(conn.DSum(QStringLiteral("Centers"), QStringLiteral("Debits"), QString()), QVariant(QStringLiteral("0")));
    EXPECT_FALSE(conn.Exec(QStringLiteral("DELETE FROM Centers")));
    EXPECT_FALSE(conn.GetNextID(QStringLiteral("Centers"), QStringLiteral("Center_id"), QString()).isValid());
    EXPECT_FALSE(conn.TableExists(QStringLiteral("Centers")));
    EXPECT_FALSE(conn.OpenRecordSet(QStringLiteral("SELECT 1")).has_value());
    // ReadSetting hands back its default unchanged, but SaveSetting throws DbError because there
    // is no database to write into.
    EXPECT_EQ(conn.ReadSetting(1, QStringLiteral("1.0.2")), QVariant(QStringLiteral("1.0.2")));
    EXPECT_THROW(conn.SaveSetting(1, QStringLiteral("Version"), QStringLiteral("1.0.2")), db::DbError);
    // None of these neutral answers leaves any error text behind.
    EXPECT_EQ(conn.ErrorMessage(), QString());

    TestDatabase database;
    // Opening a missing file throws, since the connection is not asked to create it, and the
    // object stays closed. A later open of the real file still succeeds.
    EXPECT_THROW(conn.Open(database.path() + QStringLiteral(".missing")), db::DbError);
    EXPECT_FALSE(conn.Connected()) << "a failed open leaves nothing configured";
    conn.Open(database.path());
    EXPECT_TRUE(conn.Connected());
    conn.Close();
    // After Close, the probes answer as they did before the first open.
    EXPECT_FALSE(conn.TableExists(QStringLiteral("Centers")));
}

// One lookup to run against the fixture: a label for the failure message, a call taking the
// connection and the origin, and the expected printed text.
struct LookupCase {
    const char *what;
    std::function<QVariant(Tx11AdoConnection &, db::Origin)> call;
    const char *text;  // the answer as the remote methods print it
};

// Each case twice: as the server's own text and as a client's, whose literals become parameters.
TEST_F(Tx11AdoConnectionTest, LookupsAnswerTheValueOrZero)
{
    const QString centers = QStringLiteral("Centers");
    // The printed text shows a missing row or a NULL as 0, Bit values as True and False, and REAL
    // results without trailing zeros: 100.5 − 20.25 prints 80.25 and 100.5 × 2 prints 201. The 0.1
    // + 0.2 case must print exactly 0.3. The sum over all rows is 100.5 + 0.1 + 0.2 = 100.8, and
    // all three Debits are above 0, so the count is 3.
    const LookupCase cases[] = {
        {"a text", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Name_a"), QStringLiteral("Center_id = 1"), o); },
         "مركز النور"},
        {"no row", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Name_a"), QStringLiteral("Center_id = 9"), o); }, "0"},
        {"a NULL value", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Name_a"), QStringLiteral("Center_id=3"), o); }, "0"},
        {"blank criteria add no Where", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("count(*)"), QStringLiteral("   "), o); }, "3"},
        {"an expression", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Debits - Credits"), QStringLiteral("Center_id = 1"), o); }, "80.25"},
        {"money sums exactly", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Debits + 0.2"), QStringLiteral("Center_id = 2"), o); }, "0.3"},
        {"a whole REAL", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Debits * 2"), QStringLiteral("Center_id = 1"), o); }, "201"},
        {"a Bit column", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Is_Active"), QStringLiteral("Center_id = 1"), o); }, "True"},
        {"a Bit column off", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Is_Active"), QStringLiteral("Center_id = 2"), o); }, "False"},
        {"Arabic criteria by the collation", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Center_id"), QStringLiteral("Name_a = 'مركز النّور  '"), o); }, "1"},
        {"a number given as text", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("Name_a"), QStringLiteral("Center_id = '2'"), o); }, "Smile"},
        {"a literal as the value", [&](auto &c, auto o) { return c.DLookup(centers, QStringLiteral("'x' || Center_id"), QStringLiteral("Center_id = 2"), o); }, "x2"},
        {"count", [&](auto &c, auto o) { return c.DCount(centers, QStringLiteral("Debits > 0"), o); }, "3"},
        {"max", [&](auto &c, auto o) { return c.DMax(centers, QStringLiteral("Debits"), QString(), o); }, "100.5"},
        {"max of an expression", [&](auto &c, auto o) { return c.DMax(centers, QStringLiteral("Center_id * 100 + 7"), QStringLiteral("Center_id < 3"), o); }, "207"},
        {"min", [&](auto &c, auto o) { return c.DMin(centers, QStringLiteral("Debits"), QString(), o); }, "0.1"},
        {"max of no rows", [&](auto &c, auto o) { return c.DMax(centers, QStringLiteral("Debits"), QStringLiteral("Center_id > 5"), o); }, "0"},
        {"sum", [&](auto &c, auto o) { return c.DSum(centers, QStringLiteral("Debits"), QString(), o); }, "100.8"},
        {"sum of no rows", [&](auto &c, auto o) { return c.DSum(centers, QStringLiteral("Debits"), QStringLiteral("1 = 0"), o); }, "0"},
    };
    // Each case runs first under the server origin and then under the client origin. Both must
    // print the same text, so making literals into parameters may not change any answer.
    for (const db::Origin origin : {db::Origin::Server, db::Origin::Client}) {
        for (const LookupCase &c : cases)
            EXPECT_EQ(DbValueText(c.call(conn, origin)), QString::fromUtf8(c.text)) << c.what << " " << int(origin);
    }
    // Read without DbValueText and with the origin left out, a Bit column comes back as a real
    // bool.
    EXPECT_EQ(conn.DLookup(centers, QStringLiteral("Is_Active"), QStringLiteral("Center_id = 1")), QVariant(true));
    // No lookup above fails, so no error text is kept.
    EXPECT_EQ(conn.ErrorMessage(), QString());
}

// The prepared statements that this thread's connection holds.
int StatementsHeld(Tx11AdoConnection &conn)
{
    int count = 0;
    // sqlite3_next_stmt called with a null statement starts the handle's list of live prepared
    // statements, and it returns null after the last one.
    sqlite3 *handle = conn.connection()->handle();
    for (sqlite3_stmt *statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement))
        ++count;
    return count;
}

TEST_F(Tx11AdoConnectionTest, LookupsThatDifferInLiteralsAloneShareAStatementThroughSchemaChanges)
{
    ASSERT_TRUE(conn.Exec(QStringLiteral("CREATE TABLE Shapes (k Integer PRIMARY KEY, v VarChar(10));"
                                         "INSERT INTO Shapes VALUES (1, 'one');"
                                         "INSERT INTO Shapes VALUES (2, 'two')")));
    // The criteria repeat the key both as a number and inside a quoted text. Two lookups therefore
    // differ only in literals, which under the client origin become parameters of one statement
    // text.
    const auto lookup = [&](int key, const QString &value = QStringLiteral("v")) {
        bool ok = false;
        const QString text = DbValueText(conn.DLookup(QStringLiteral("Shapes"), value,
                                                      QStringLiteral("k = %1 And 'k%1' <> 'none'").arg(key), db::Origin::Client, &ok));
        EXPECT_TRUE(ok) << conn.ErrorMessage().toStdString();
        return text;
    };
    EXPECT_EQ(lookup(1), QStringLiteral("one"));
    // Counted after the first lookup, so the statement that lookup prepared is already included.
    const int held = StatementsHeld(conn);
    // Keys 3 to 59 have no row and print 0. These 58 further lookups must add no prepared
    // statement.
    for (int key = 2; key < 60; ++key)
        EXPECT_EQ(lookup(key), key == 2 ? QStringLiteral("two") : QStringLiteral("0")) << key;
    EXPECT_EQ(StatementsHeld(conn), held) << "every key through the one statement";

    // Another connection changes what the same texts read: the kept statements follow.
    db::Connection other(database.path());
    // A second connection drops and recreates the table with its columns swapped. The statement
    // kept by conn was prepared against the old layout.
    other.executeScript(QStringLiteral("DROP TABLE Shapes;"
                                       "CREATE TABLE Shapes (v VarChar(10), k Integer PRIMARY KEY);"
                                       "INSERT INTO Shapes VALUES ('new two', 2);"));
    EXPECT_EQ(lookup(2), QStringLiteral("new two"));
    // Selecting * takes the first column, which after the swap is v, so the kept statement reads
    // the new layout.
    EXPECT_EQ(lookup(2, QStringLiteral("*")), QStringLiteral("new two")) << "the first column is v now";
    // After this rename there is no column v left to read.
    other.executeScript(QStringLiteral("ALTER TABLE Shapes RENAME COLUMN v TO w"));
    bool ok = true;
    conn.DLookup(QStringLiteral("Shapes"), QStringLiteral("v"), QStringLiteral("k = 2 And 'k2' <> 'none'"), db::Origin::Client, &ok);
    EXPECT_FALSE(ok) << "a kept statement of a column that is gone fails as a new one would";
    EXPECT_EQ(lookup(2, QStringLiteral("w")), QStringLiteral("new two"));
}

TEST_F(Tx11AdoConnectionTest, ALookupOfTheServersShapeStillRunsUnderTheClientPolicy)
{
    // Under the client policy User_pass reads as NULL, even from a lookup whose text matches the
    // one the server runs.
    ASSERT_TRUE(conn.Exec(QStringLiteral("CREATE TABLE secUsers (User_id Integer PRIMARY KEY, User_pass VarChar(128));"
                                         "INSERT INTO secUsers VALUES (1, 'hash one');"
                                         "INSERT INTO secUsers VALUES (2, 'hash two')")));
    const QString users = QStringLiteral("secUsers");
    const QString password = QStringLiteral("User_pass");
    // Under the default origin the stored value comes back.
    EXPECT_EQ(conn.DLookup(users, password, QStringLiteral("User_id = 1")), QVariant(QStringLiteral("hash one")));
    for (const char *criteria : {"User_id = 1", "User_id = 2", "User_pass = 'hash two'"}) {
        bool ok = false;
        EXPECT_EQ(DbValueText(conn.DLookup(users, password, QString::fromLatin1(criteria), db::Origin::Client, &ok)),
                  QStringLiteral("0"))
            << criteria << ": the password reads as NULL";
        EXPECT_TRUE(ok);
    }
    // A criterion on the password column also sees NULL, so it matches no row.
    EXPECT_EQ(conn.DCount(users, QStringLiteral("User_pass = 'hash two'"), db::Origin::Client), 0);

    bool ok = true;
    conn.DLookup(QStringLiteral("Centers"), QStringLiteral("load_extension('x')"), QString(), db::Origin::Client, &ok);
    EXPECT_FALSE(ok) << "a function outside the client's list";
    ok = true;
    conn.DLookup(QStringLiteral("Centers"), QStringLiteral("Name_a"), QStringLiteral("Center_id = 1 Or Center_id = ?"),
                 db::Origin::Client, &ok);
    EXPECT_FALSE(ok) << "a parameter marker beside literals";
}

TEST_F(Tx11AdoConnectionTest, FailingLookupAnswersZeroAndKeepsTheTextForThisThreadOnly)
{
    bool ok = true;
    // A failing helper answers its neutral value, clears ok and keeps the SQLite message as the
    // error text.
    EXPECT_EQ(conn.DCount(QStringLiteral("Nowhere"), QString(), db::Origin::Server, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(conn.ErrorMessage().contains(QStringLiteral("no such table: Nowhere")));

    conn.DLookup(QStringLiteral("Centers"), QStringLiteral("Name_a"), QStringLiteral("Center_id = 1"), db::Origin::Server, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(conn.ErrorMessage().contains(QStringLiteral("Nowhere"))) << "a success does not clear the text";

    QString otherThreadText = QStringLiteral("unset");
    // The new thread starts with no error text of its own. Its failing DSum must not overwrite the
    // text held for the test's thread.
    std::thread([&] {
        otherThreadText = conn.ErrorMessage();
        conn.DSum(QStringLiteral("Centers"), QStringLiteral("NoSuchColumn"), QString());
    }).join();
    EXPECT_EQ(otherThreadText, QString()) << "another session's failure is not this one's";
    EXPECT_TRUE(conn.ErrorMessage().contains(QStringLiteral("Nowhere")));
}

TEST_F(Tx11AdoConnectionTest, ClientTextsRunUnderTheClientPolicy)
{
    // Under the client origin a DROP is refused and the table stays, while the UPDATE of data
    // below is allowed.
    EXPECT_FALSE(conn.Exec(QStringLiteral("DROP TABLE Centers"), db::Origin::Client));
    EXPECT_TRUE(conn.TableExists(QStringLiteral("Centers")));
    bool ok = true;
    conn.DLookup(QStringLiteral("Centers"), QStringLiteral("Name_a"), QStringLiteral("Center_id = ?"), db::Origin::Client, &ok);
    EXPECT_FALSE(ok) << "a parameter marker would read NULL and match nothing";
    EXPECT_TRUE(conn.Exec(QStringLiteral("UPDATE Centers SET Credits = 1 WHERE Center_id = 2"), db::Origin::Client));
}

TEST_F(Tx11AdoConnectionTest, ExecCutsAtSemicolonsOutsideQuotesAndStopsAtTheFirstFailure)
{
    // Empty pieces between semicolons, blanks and line breaks are skipped. A text that is only
    // blanks, or is empty, counts as success.
    EXPECT_TRUE(conn.Exec(QStringLiteral(" ;INSERT INTO Codes VALUES ('a') ;; \n ;INSERT INTO Codes VALUES ('b');")));
    EXPECT_EQ(count(QStringLiteral("Codes")), 2);
    EXPECT_TRUE(conn.Exec(QStringLiteral("  \n ")));
    EXPECT_TRUE(conn.Exec(QString()));

    // The first statement holds a semicolon and a doubled quote inside a quoted literal, so the
    // cutting must follow quotes. After SQL unescapes the doubled quote, the stored code is c;';".
    EXPECT_FALSE(conn.Exec(QStringLiteral("INSERT INTO Codes VALUES ('c;'';\"'); INSERT INTO NoCodes VALUES ('x');"
                                          " INSERT INTO Codes VALUES ('d')")));
    EXPECT_FALSE(conn.ErrorMessage().isEmpty());
    EXPECT_EQ(conn.DLookup(QStringLiteral("Codes"), QStringLiteral("group_concat(Code, ',')"), QString()),
              QVariant(QStringLiteral("a,b,c;';\"")))
        << "a quoted ';' stays in its literal; the statement before the broken one stays done, the one after it "
           "never runs";

    EXPECT_FALSE(conn.Exec(QStringLiteral("DELETE FROM Codes WHERE Code <> :P1")))
        << "a marker with nothing bound to it fails rather than reading NULL";
    // The count stays at 3, so the failed DELETE removed nothing.
    EXPECT_EQ(count(QStringLiteral("Codes")), 3);
}

TEST_F(Tx11AdoConnectionTest, NextIdOfNumberKeys)
{
    const QString history = QStringLiteral("Order_History");
    // An empty table starts numbering at 1. The answers are doubles, one above the current
    // maximum.
    EXPECT_EQ(conn.GetNextID(history, QStringLiteral("TransID"), QString()), QVariant(1.0));
    ASSERT_TRUE(conn.Exec(QStringLiteral("INSERT INTO Order_History VALUES (7, 1, ''), (7, 2, ''), (8, 5, '')")));
    // The criteria narrow the maximum to order 7, whose highest TransID is 2, giving 3. Without
    // criteria the maximum is 5, giving 6. The field name matches in any letter case.
    EXPECT_EQ(conn.GetNextID(history, QStringLiteral("TransID"), QStringLiteral("(Order_id=7)")), QVariant(3.0));
    EXPECT_EQ(conn.GetNextID(history, QStringLiteral("transid"), QString()), QVariant(6.0));
    // Debits peaks at 100.5 in the fixture, so the next value is 101.5.
    EXPECT_EQ(conn.GetNextID(QStringLiteral("Centers"), QStringLiteral("Debits"), QString()), QVariant(101.5))
        << "a Money column takes the number path";

    // These errors throw DbError instead of answering a number: a missing table, a missing column,
    // and criteria that are not valid SQL.
    EXPECT_THROW(conn.GetNextID(QStringLiteral("Nowhere"), QStringLiteral("Id"), QString()), db::DbError);
    EXPECT_THROW(conn.GetNextID(history, QStringLiteral("Nothing"), QString()), db::DbError);
    EXPECT_THROW(conn.GetNextID(history, QStringLiteral("TransID"), QStringLiteral("Order_id =")), db::DbError)
        << "a maximum that cannot be read is not taken as 0";
}

TEST(NextTextKey, IncreasesTheTrailingNumberSoTheKeySortsAfterTheMaximum)
{
    // Trailing digits are increased by one with carry and keep their count, so A09 gives A10 and
    // 19 gives 20. When every trailing digit is 9, the carry would make a key that sorts before
    // the maximum as text (A10 before A9), so a 0 is appended instead: A9 gives A90 and A99 gives
    // A990. A key with no trailing digit gets a 1 appended.
    const std::pair<const char *, const char *> cases[] = {
        {"0", "1"}, {"X", "X1"}, {"A1", "A2"}, {"19", "20"}, {"A09", "A10"}, {"A199", "A200"},
        {"9", "90"}, {"A9", "A90"}, {"A99", "A990"}, {"ب9", "ب90"},
    };
    for (const auto &[maximum, next] : cases)
        EXPECT_EQ(NextTextKey(QString::fromUtf8(maximum)), QString::fromUtf8(next)) << maximum;
}

TEST_F(Tx11AdoConnectionTest, NextIdOfTextKeysNeverRepeatsAKey)
{
    std::set<QString> keys;
    // Each key is inserted before the next request, so every call sees the latest key as the
    // maximum. The set catches any key handed out twice.
    for (int i = 0; i < 25; ++i) {
        const QString key = conn.GetNextID(QStringLiteral("Codes"), QStringLiteral("Code"), QString()).toString();
        ASSERT_TRUE(keys.insert(key).second) << "key handed out twice: " << key.toStdString();
        ASSERT_TRUE(conn.Exec(QStringLiteral("INSERT INTO Codes VALUES ('%1')").arg(key))) << conn.ErrorMessage().toStdString();
    }
}

TEST_F(Tx11AdoConnectionTest, NextIdOfAnUnsupportedKeyTypeIsLoggedAndAnswersNothing)
{
    TempFolder logFolder;
    // Points the log at a temporary folder so that the single line written by this failure can be
    // read back. A Bit key column fits neither the number path nor the text path.
    InitProgramPaths(logFolder.filePath(QStringLiteral("DravenorSvr")));
    EXPECT_FALSE(conn.GetNextID(QStringLiteral("Flags"), QStringLiteral("Flag"), QString()).isValid());
    EXPECT_EQ(Unstamped(logFolder.read(QStringLiteral("DravenorSvr.LOG"))),
              QByteArray("GetNextID error: Unsupported field data type.\r\n"));
}

TEST_F(Tx11AdoConnectionTest, SchemaProbesIgnoreLetterCaseAndTheEngineTables)
{
    // AUTOINCREMENT makes SQLite create its sqlite_sequence table, which TableExists must not
    // report.
    ASSERT_TRUE(conn.Exec(QStringLiteral("CREATE TABLE Counted (n Integer PRIMARY KEY AUTOINCREMENT);"
                                         "INSERT INTO Counted DEFAULT VALUES")));
    // Table and column names match regardless of letter case, but never as prefixes.
    EXPECT_TRUE(conn.TableExists(QStringLiteral("centers")));
    EXPECT_FALSE(conn.TableExists(QStringLiteral("Center")));
    EXPECT_FALSE(conn.TableExists(QStringLiteral("sqlite_sequence")));
    EXPECT_TRUE(conn.FieldExists(QStringLiteral("CENTERS"), QStringLiteral("name_A")));
    EXPECT_FALSE(conn.FieldExists(QStringLiteral("Centers"), QStringLiteral("Name")));
    EXPECT_FALSE(conn.FieldExists(QStringLiteral("Nowhere"), QStringLiteral("Name_a")));
}

TEST_F(Tx11AdoConnectionTest, RecordSetHoldsRowsNamesAndTypesOrTheFailure)
{
    const auto records = conn.OpenRecordSet(QStringLiteral("SELECT * FROM Centers ORDER BY Center_id"));
    ASSERT_TRUE(records.has_value());
    EXPECT_EQ(records->fieldNames, QStringList({"Center_id", "Name_a", "Debits", "Credits", "Is_Active"}));
    // declaredTypes keeps each column's type as written in CREATE TABLE, here Money for Debits.
    EXPECT_EQ(records->declaredTypes.at(2), QStringLiteral("Money"));
    ASSERT_EQ(records->rows.size(), 3);
    // value finds a column by name regardless of case and throws AppError for a name that is not
    // in the set. Bit columns come back as bool, and NULL comes back as a null QVariant.
    EXPECT_EQ(records->value(0, QStringLiteral("NAME_A")), QVariant(QStringLiteral("مركز النور")));
    EXPECT_EQ(records->value(1, QStringLiteral("Is_Active")), QVariant(false));
    EXPECT_TRUE(records->value(2, QStringLiteral("Name_a")).isNull());
    EXPECT_THROW(records->value(0, QStringLiteral("Nothing")), AppError);

    const QString broken = QStringLiteral("SELECT * FROM Nowhere");
    EXPECT_FALSE(conn.OpenRecordSet(broken).has_value());
    // On failure the error text is the SQLite message, then a CRLF, then the statement that
    // failed.
    EXPECT_TRUE(conn.ErrorMessage().endsWith(QStringLiteral("\r\n") + broken));
    EXPECT_TRUE(conn.ErrorMessage().startsWith(QStringLiteral("no such table")));
}

TEST_F(Tx11AdoConnectionTest, ReadSettingInsertsAMissingRowWithItsDefault)
{
    // With no row for id 6, ReadSetting inserts one with no name, the default as text and user and
    // department 0, and answers the default as it was given.
    EXPECT_EQ(conn.ReadSetting(6, 10), QVariant(10));
    const auto row = conn.OpenRecordSet(QStringLiteral("SELECT * FROM Settings"));
    ASSERT_EQ(row->rows.size(), 1);
    EXPECT_EQ(row->rows.at(0), QVariantList({6, QString(), QStringLiteral("10"), 0, 0}));

    // Once the row exists, its text wins over any default passed later, and it comes back as text,
    // not converted to the default's type.
    EXPECT_EQ(conn.ReadSetting(6, 99), QVariant(QStringLiteral("10"))) << "the stored text, not the new default";
    ASSERT_TRUE(conn.Exec(QStringLiteral("UPDATE Settings SET Setting_value = '' WHERE Setting_id = 6")));
    EXPECT_EQ(conn.ReadSetting(6, 10), QVariant(10)) << "an empty value reads as the default";
    EXPECT_EQ(conn.DLookup(QStringLiteral("Settings"), QStringLiteral("Setting_value"), QStringLiteral("Setting_id = 6")),
              QVariant(QString()))
        << "and the row is left as it is";
}

TEST_F(Tx11AdoConnectionTest, SaveSettingWritesTheFirstRowAndKeepsItsName)
{
    // The first save inserts the row. Later saves change only its value, so the name from the
    // first save stays.
    conn.SaveSetting(3, QStringLiteral("DoBackup"), true);
    conn.SaveSetting(3, QStringLiteral("Other name"), false);
    auto rows = conn.OpenRecordSet(QStringLiteral("SELECT Setting_name, Setting_value FROM Settings WHERE Setting_id = 3"));
    ASSERT_EQ(rows->rows.size(), 1) << "the second save edits the row the first inserted";
    EXPECT_EQ(rows->rows.at(0), QVariantList({QStringLiteral("DoBackup"), QStringLiteral("False")}));

    conn.ReadSetting(5, 0);  // inserted without a name
    // Saving into a row that was inserted without a name fills the name in.
    conn.SaveSetting(5, QStringLiteral("BackupLastDate"), 20240131);
    EXPECT_EQ(conn.DLookup(QStringLiteral("Settings"), QStringLiteral("Setting_name || '=' || Setting_value"),
                           QStringLiteral("Setting_id = 5")),
              QVariant(QStringLiteral("BackupLastDate=20240131")));

    // Per-user rows share the id; the shared row is the first one whatever the insert order.
    ASSERT_TRUE(conn.Exec(QStringLiteral("INSERT INTO Settings VALUES (108, 'DesktopBackground', 'u7.jpg', 0, 7);"
                                         "INSERT INTO Settings VALUES (108, 'DesktopBackground', 'shared.jpg', 0, 0)")));
    EXPECT_EQ(conn.ReadSetting(108, QString()), QVariant(QStringLiteral("shared.jpg")));
    // Both the read above and this save touch the user-0 row, so the user-7 row must keep its
    // value.
    conn.SaveSetting(108, QStringLiteral("DesktopBackground"), QStringLiteral("new.jpg"));
    EXPECT_EQ(conn.DLookup(QStringLiteral("Settings"), QStringLiteral("Setting_value"), QStringLiteral("Setting_id = 108 AND User_ID = 7")),
              QVariant(QStringLiteral("u7.jpg")));

    // 129 characters is one over the 128 allowed by the CHECK on Setting_value.
    EXPECT_THROW(conn.SaveSetting(100, QStringLiteral("SetupData.FirmInfo.FirmName"), QString(129, QLatin1Char('x'))),
                 db::DbError)
        << "a value longer than the column fails";
}

TEST_F(Tx11AdoConnectionTest, ThreadsSavingAtOnceLoseNoRow)
{
    constexpr int threads = 4;
    constexpr int idsEach = 50;
    // Each thread saves its own 50 ids, 1000 + t × 50 + i, so no two threads share an id, and
    // between them all threads save the shared id 999. A lost or duplicated insert shows in the
    // final count of 4 × 50 + 1 = 201 rows.
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < idsEach; ++i) {
                try {
                    conn.SaveSetting(1000 + t * idsEach + i, QStringLiteral("n"), i);
                    conn.SaveSetting(999, QStringLiteral("shared"), t);  // every thread the same row
                } catch (const db::DbError &error) {
                    ADD_FAILURE() << error.what();
                    ++failures;
                }
            }
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(count(QStringLiteral("Settings")), threads * idsEach + 1);
}

} // namespace
