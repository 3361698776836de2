/*
 * Tests the administrator remote methods against a fresh database file: value lookups, counts and
 * sums, next keys, running client statements, deleting rows and reading the clock. Table and
 * column names reach the methods through L, and criteria and statements through UL, the encoded
 * forms the methods decode first. The fixture creates the schema, opens dm.Conn, seeds centres and
 * a user, and hands the connection to admin. Tests without the fixture build the object over a
 * connection never opened, or with their own clock.
 */
#include "server/remote/TMethodAdmin.h"

#include "foundation/utils/DateTime.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Table and column names are passed encoded with EncodeLetterPairs, the form the methods take them
// in.
QString L(const QString &text)
{
    return EncodeLetterPairs(text);
}

// Criteria and statements use the URL form. A text with an incomplete percent escape fails while
// decoding, as ABrokenUrlEscapeFailsWithTheDecodersError shows.
QString UL(const QString &text)
{
    return EncodeUrlLetterPairs(text);
}

// A fresh database of the system with three centres: one with an Arabic name, one with a
// NULL phone and amounts whose binary sum is not exact.
class TMethodAdminTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createDatabase refuses an existing file, so each test relies on the fresh folder its own
        // fixture object gets.
        createDatabase(folder.filePath(QStringLiteral("Lab.db")));
        dm.Conn.Open(folder.filePath(QStringLiteral("Lab.db")));
        // User 7's password 'secret' lets the tests check that clients can neither read, match nor
        // overwrite the password column.
        ASSERT_TRUE(dm.Conn.Exec(QStringLiteral(
            "INSERT INTO Centers (Center_id, Name_a, Name_e, Phone, Debits, Credits) "
            "VALUES (1, 'مركز النور', 'Light', '555', 100.25, 40);"
            "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits, Credits) VALUES (2, 'Smile', 'Smile', 0.1, 0);"
            "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits, Credits) VALUES (4, 'Bright', 'Bright', 0.2, 0);"
            "INSERT INTO secUsers (User_id, User_name, User_pass, Parent_id) VALUES (7, 'admin', 'secret', 1)")))
            << dm.Conn.ErrorMessage().toStdString();
    }

    int centers() { return dm.Conn.DCount(QStringLiteral("Centers"), QString()); }

    TempFolder folder;
    TDM dm;
    // Members are built in declaration order, so dm and its connection exist before admin takes
    // it. When the fixture is destroyed, folder outlives the connection.
    TMethodAdmin admin{dm.Conn};
};

TEST_F(TMethodAdminTest, LookupsAnswerTheValueAsText)
{
    struct Case {
        const char *what;
        std::function<QString(TMethodAdmin &)> call;
        QString expected;
    };
    // A missing row and a NULL both answer "0", and so does the password column. The expression
    // case answers 100.25 - 40 as "60.25".
    const Case cases[] = {
        {"a text", [](TMethodAdmin &a) { return a.DLookup(L("Centers"), L("Name_e"), UL("Center_id = 1")); }, "Light"},
        {"no row", [](TMethodAdmin &a) { return a.DLookup(L("Centers"), L("Name_e"), UL("Center_id = 9")); }, "0"},
        {"a NULL", [](TMethodAdmin &a) { return a.DLookup(L("Centers"), L("Phone"), UL("Center_id = 2")); }, "0"},
        {"an expression", [](TMethodAdmin &a) { return a.DLookup(L("Centers"), L("Debits - Credits"), UL("Center_id = 1")); },
         "60.25"},
        {"an Arabic criteria", [](TMethodAdmin &a) { return a.DLookup(L("Centers"), L("Center_id"), UL("Name_a = 'مركز النور'")); },
         "1"},
        {"the maximum", [](TMethodAdmin &a) { return a.DMax(L("Centers"), L("Center_id"), UL("")); }, "4"},
        {"the maximum of no row", [](TMethodAdmin &a) { return a.DMax(L("Centers"), L("Center_id"), UL("Center_id > 9")); }, "0"},
        {"the password column", [](TMethodAdmin &a) { return a.DLookup(L("secUsers"), L("User_pass"), UL("User_id = 7")); }, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.call(admin), c.expected) << c.what;
}

TEST_F(TMethodAdminTest, CountsAndSumsAreExact)
{
    EXPECT_EQ(admin.DCount(L("Centers"), UL("")), 3);
    EXPECT_EQ(admin.DCount(L("Centers"), UL("Debits > 50")), 1);
    EXPECT_EQ(admin.DCount(L("Centers"), UL("Name_e = 'light'")), 1) << "the collation ignores letter case";
    // Centres 2 and 4 hold 0.1 and 0.2, whose double sum is 0.30000000000000004. The answer is the
    // exact 0.3 with four decimals, and 0.0000 when no row matches.
    EXPECT_EQ(admin.DSum(L("Centers"), L("Debits"), UL("Center_id > 1")).toString(), "0.3000");
    EXPECT_EQ(admin.DSum(L("Centers"), L("Debits"), UL("")).toString(), "100.5500");
    EXPECT_EQ(admin.DSum(L("Centers"), L("Debits"), UL("Center_id > 9")).toString(), "0.0000");
}

TEST_F(TMethodAdminTest, FailingStatementsAnswerAnErrorNotZero)
{
    // A wrong table, a wrong column, broken syntax, an unbound parameter and a wrong table for the
    // next key each throw AppError. None of them answers the 0 that a missing row gives.
    const std::function<void()> calls[] = {
        [&] { admin.DLookup(L("Centres"), L("Name_e"), UL("")); },
        [&] { admin.DLookup(L("Centers"), L("Name"), UL("")); },
        [&] { admin.DMax(L("Centers"), L("Center_id"), UL("Center_id = ")); },
        [&] { admin.DCount(L("Centers"), UL("Missing = 1")); },
        [&] { admin.DSum(L("Centers"), L("Debits"), UL("Center_id = :P1")); },
        [&] { admin.Get_Next_ID(L("Centres"), L("Center_id"), L("")); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i)
        EXPECT_THROW(calls[i](), AppError) << "call " << i;
}

TEST_F(TMethodAdminTest, ABrokenUrlEscapeFailsWithTheDecodersError)
{
    const QString broken = L("Center_id = 1%4");
    // Each call fails while decoding its argument, before any statement runs.
    for (const auto &call : std::initializer_list<std::function<void()>>{
             [&] { admin.DLookup(L("Centers"), L("Name_e"), broken); },
             [&] { admin.DCount(L("Centers"), broken); },
             [&] { admin.Exec(broken); },
             [&] { admin.DeleteRecord(L("Centers"), broken); },
         }) {
        try {
            call();
            ADD_FAILURE() << "the call answered";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().startsWith("UrlDecode")) << error.message().toStdString();
        }
    }
    // Nothing was deleted, and the thrown error is not kept as the session's error text.
    EXPECT_EQ(centers(), 3);
    EXPECT_EQ(admin.ErrorMessage(), "");
}

TEST_F(TMethodAdminTest, NextIdIsTheLargestKeyPlusOne)
{
    // No doctors gives 1, and the largest centre key 4 gives 5. The criteria limit the keys to 1
    // and 2, giving 3.
    EXPECT_EQ(admin.Get_Next_ID(L("Doctors"), L("Doctor_id"), L("")), 1);
    EXPECT_EQ(admin.Get_Next_ID(L("Centers"), L("Center_id"), L("")), 5);
    EXPECT_EQ(admin.Get_Next_ID(L("Centers"), L("Center_id"), L("Center_id < 3")), 3);
}

TEST_F(TMethodAdminTest, ExecRunsItsStatementsWholeOrNotAtAll)
{
    // An empty text runs nothing and succeeds without error text.
    EXPECT_TRUE(admin.Exec(UL("")));
    EXPECT_EQ(admin.ErrorMessage(), "");

    // Statements separated by ";" all run, so deleting centre 4 leaves two centres.
    EXPECT_TRUE(admin.Exec(UL("UPDATE Centers SET Phone = '1' WHERE Center_id = 2; DELETE FROM Centers WHERE Center_id = 4")));
    EXPECT_EQ(centers(), 2);

    // The failing insert rolls back the delete of centre 2 that came before it.
    EXPECT_FALSE(admin.Exec(UL("DELETE FROM Centers WHERE Center_id = 2; INSERT INTO Nowhere VALUES (1)")));
    EXPECT_EQ(centers(), 2) << "the statement before the failing one is undone with it";
    EXPECT_TRUE(admin.ErrorMessage().contains("no such table: Nowhere")) << admin.ErrorMessage().toStdString();

    EXPECT_TRUE(admin.Exec(UL("UPDATE Centers SET Phone = '2'")));
    EXPECT_TRUE(admin.ErrorMessage().contains("Nowhere")) << "a success leaves the last error text";
}

TEST_F(TMethodAdminTest, ExecRunsClientTextUnderThePolicy)
{
    const char *refused[] = {
        "DROP TABLE Centers",
        "UPDATE secUsers SET User_pass = 'x'",
        "INSERT INTO secUsers (User_id, User_name, Parent_id) VALUES (8, 'intruder', 1)",
        "ATTACH DATABASE 'other.db' AS other",
        "PRAGMA journal_mode = DELETE",
    };
    for (const char *sql : refused) {
        EXPECT_FALSE(admin.Exec(UL(QString::fromUtf8(sql)))) << sql;
        EXPECT_TRUE(admin.ErrorMessage().contains("not authorized")) << sql << ": " << admin.ErrorMessage().toStdString();
    }
    EXPECT_EQ(centers(), 3);
    EXPECT_EQ(dm.Conn.DLookup("secUsers", "User_pass", "User_id = 7").toString(), "secret");
}

TEST_F(TMethodAdminTest, DeleteRecordAnswersWhetherTheStatementRan)
{
    // A criteria matching no row still counts as run. An empty criteria, or a second statement, is
    // refused.
    EXPECT_TRUE(admin.DeleteRecord(L("Centers"), UL("Center_id = 9")));
    EXPECT_TRUE(admin.DeleteRecord(L("Centers"), UL("Center_id = 2")));
    EXPECT_EQ(centers(), 2);
    EXPECT_FALSE(admin.DeleteRecord(L("Centers"), UL("")));
    EXPECT_FALSE(admin.DeleteRecord(L("Centers"), UL("Center_id = 1; DELETE FROM Doctors")));
    EXPECT_EQ(centers(), 2);
    // The password reads as NULL here, so the criteria match nothing and user 7 stays, although
    // the call answers true.
    EXPECT_TRUE(admin.DeleteRecord(L("secUsers"), UL("User_pass = 'secret'")));
    EXPECT_EQ(dm.Conn.DCount("secUsers", QString()), 1) << "the password column reads as NULL for clients";
    EXPECT_EQ(admin.ErrorMessage(), "") << "DeleteRecord keeps no failure text";
}

TEST_F(TMethodAdminTest, SessionsKeepTheirOwnErrorTexts)
{
    // A second session on the same connection shares the data but not the error state.
    TMethodAdmin other(dm.Conn);
    EXPECT_FALSE(admin.Exec(UL("DELETE FROM Nowhere")));
    EXPECT_FALSE(admin.ErrorMessage().isEmpty());
    EXPECT_EQ(other.ErrorMessage(), "");
    EXPECT_EQ(other.ErrorMessageCode(), 0);
}

TEST_F(TMethodAdminTest, TheDatabaseVersionIsSettingsRowOne)
{
    QString version = "stale";
    // A new database holds the program's version. The "stale" start shows that the call overwrites
    // its argument.
    ReadDatabaseVersion(dm.Conn, version);
    EXPECT_EQ(version, ProgramVersion);
    dm.Conn.SaveSetting(1, "Version", "1.0.1");
    ReadDatabaseVersion(dm.Conn, version);
    EXPECT_EQ(version, "1.0.1");
}

TEST(TMethodAdminTime, TheClockIsReadOnceForDateAndTime)
{
    // Each reading moves on to the next day, so date and time of two readings would not match.
    int readings = 0;
    const auto clock = [&readings] {
        return QDateTime(QDate(2013, 10, 21).addDays(readings++), QTime(9, 5, 7));
    };
    Tx11AdoConnection closed;
    TMethodAdmin admin(closed, clock);

    int date = 0;
    int time = 0;
    admin.GetServerDateAndTime(date, time);
    EXPECT_EQ(date, 20131021);
    // 905 is 09:05:07 as hhmm, and 90507 the same time as hhmmss. One reading per call shows that
    // date and time come from the same moment.
    EXPECT_EQ(time, 905);
    EXPECT_EQ(readings, 1);

    readings = 0;
    admin.GetServerDateAndTimeS(date, time);
    EXPECT_EQ(date, 20131021);
    EXPECT_EQ(time, 90507);
    EXPECT_EQ(readings, 1);

    // Resetting the count puts the reading on the first day, so the date proves it came from the
    // injected clock.
    readings = 0;
    EXPECT_EQ(DateTimeToDate(admin.GetCurrentSQLServerDateTime()), QDate(2013, 10, 21));
}

TEST(TMethodAdminTime, TimeToIntCountsHoursMinutesAndSeconds)
{
    // The time is packed as hhmmss, and a NaN time answers 0.
    EXPECT_EQ(TimeToInt(ComposeDateTime(QDate(2013, 10, 21), QTime(23, 59, 58))), 235958);
    EXPECT_EQ(TimeToInt(ComposeDateTime(QDate(2013, 10, 21), QTime(0, 0, 1))), 1);
    EXPECT_EQ(TimeToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(TMethodAdminClosed, AClosedConnectionGivesTheNeutralAnswers)
{
    // This connection is never opened. Each method answers its empty value without throwing or
    // storing error text.
    Tx11AdoConnection closed;
    TMethodAdmin admin(closed);
    EXPECT_EQ(admin.GetVersion(), ProgramVersion);
    // Lookups answer "" here, unlike the "0" an open database gives for a missing row.
    EXPECT_EQ(admin.DLookup(L("Centers"), L("Name_e"), UL("")), "");
    EXPECT_EQ(admin.DCount(L("Centers"), UL("")), 0);
    EXPECT_EQ(admin.Get_Next_ID(L("Centers"), L("Center_id"), L("")), 0);
    EXPECT_FALSE(admin.Exec(UL("DELETE FROM Centers")));
    EXPECT_FALSE(admin.DeleteRecord(L("Centers"), UL("1 = 1")));
    EXPECT_EQ(admin.ErrorMessage(), "");
}

} // namespace
