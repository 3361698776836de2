/*
 * Checks BringDatabaseVersionUpToDate, which compares Settings row 1 with ProgramVersion and
 * leaves that row holding ProgramVersion. When the two differ it runs the upgrade steps and the
 * callback and returns the version reached; when they match it returns nullopt. Two earlier
 * layouts are rebuilt by hand and upgraded: Orders without its KeyMarks mark, and Order_History
 * with a small-integer TransID. Each of these is upgraded twice, so a second run must leave the
 * result as the first left it. Files that are missing or are not databases of the system must
 * throw AppError and stay unchanged.
 */
#include "server/startup/DatabaseUpgrade.h"

#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/schema/StoredBounds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>

namespace {

// Reads Setting_value of row 1, where the stored version lives.
QVariant VersionRow(const QString &file)
{
    return db::Connection(file).scalar(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = 1"));
}

TEST(DatabaseUpgrade, BringsEveryOtherVersionToTheServersAndLeavesTheCurrentOneAlone)
{
    // Each case sets row 1, then gives the expected return value and whether the callback must
    // run.
    struct Case {
        const char *stored; // nullptr: no row 1
        std::optional<QString> reached;
        bool stepsRun;
    };
    const Case cases[] = {
        {ProgramVersion, std::nullopt, false},
        {nullptr, std::nullopt, false},
        {"1.0.0", QString::fromLatin1(ProgramVersion), true},
        {"1.0.1", QString::fromLatin1(ProgramVersion), true},
        {"0.9 beta", QString::fromLatin1(ProgramVersion), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no row");
        // Each case gets a fresh folder and database, so no case sees a version written by an
        // earlier one.
        TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("Lab.db"));
        createDatabase(file);
        {
            db::Connection connection(file);
            connection.execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id = 1"));
            if (c.stored)
                connection.execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                                                  "Dept_ID, User_ID) VALUES (1, 'Version', ?1, 0, 0)"),
                                   {QString::fromUtf8(c.stored)});
        }
        bool stepsRun = false;
        // The callback only records that it was called. The optional that is returned must match:
        // nullopt for a current or missing row, ProgramVersion otherwise.
        EXPECT_EQ(BringDatabaseVersionUpToDate(file, [&] { stepsRun = true; }), c.reached);
        EXPECT_EQ(stepsRun, c.stepsRun);
        // This holds in every case, including the missing row. That row is written with
        // ProgramVersion even though no step or callback runs.
        EXPECT_EQ(VersionRow(file), ProgramVersion);
    }
}

// A database made before order numbers were marked gets its mark at the next start: from its
// largest order, so that a number given before the start is not given again either.
TEST(DatabaseUpgrade, AnEarlierDatabaseMarksItsLargestOrderNumber)
{
    TempFolder folder;
    const QString file = folder.filePath(QStringLiteral("Lab.db"));
    createDatabase(file);
    {
        db::Connection connection(file);
        // The Orders triggers go first because their bodies refer to KeyMarks and would fail on
        // the inserts below once the table is gone. Dropping all five plus the table makes the
        // file look as it did before order numbers were marked.
        for (const char *trigger : {"Orders_MarkNumber", "Orders_MarkChangedNumber", "KeyMarks_OnlyRise",
                                    "KeyMarks_NoLowerCopy", "KeyMarks_Stay"})
            connection.execute(QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        connection.execute(QStringLiteral("DROP TABLE KeyMarks"));
        // Two orders with no mark; the largest, 41, is the number the upgrade must record.
        connection.execute(QStringLiteral("INSERT INTO Orders (Order_id) VALUES (7), (41)"));
    }
    BringDatabaseVersionUpToDate(file, {});
    // A second run must not add another mark row, as the single-row concatenation below checks.
    BringDatabaseVersionUpToDate(file, {});
    db::Connection connection(file);
    EXPECT_EQ(connection
                  .scalar(QStringLiteral("SELECT group_concat(Table_name || '.' || Field_name || '=' || Last_key) "
                                         "FROM KeyMarks"))
                  .toString(),
              "Orders.Order_id=41");
    // Inserting 42 and deleting it again leaves Last_key at 42. This shows that the marking
    // triggers are installed again and that a deletion does not lower the mark.
    connection.execute(QStringLiteral("INSERT INTO Orders (Order_id) VALUES (42)"));
    connection.execute(QStringLiteral("DELETE FROM Orders WHERE Order_id = 42"));
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT Last_key FROM KeyMarks")).toInt(), 42);
}

// A database whose orders' history was numbered in a small integer takes 32-bit numbers from its
// next start on, its rows, index and bounds kept.
TEST(DatabaseUpgrade, AnEarlierDatabaseNumbersAnOrdersHistoryIn32Bits)
{
    TempFolder folder;
    const QString file = folder.filePath(QStringLiteral("Lab.db"));
    createDatabase(file);
    {
        db::Connection connection(file);
        // The table is rebuilt as an earlier one with TransID Smallint, WITHOUT ROWID and its own
        // index. It holds 32767, the largest 16-bit value, a NULL remark and Arabic text, so
        // conversion must keep all three.
        connection.executeScript(QStringLiteral(
            "DROP TABLE Order_History;"
            "CREATE TABLE Order_History (TransID Smallint NOT NULL, Order_id Integer NOT NULL, Status_id Smallint NOT "
            "NULL, Trans_time Smallint DEFAULT 0, Trans_date Integer DEFAULT 0, Remarks VarChar(100) COLLATE "
            "ARABIC_CI_AI CHECK (length(Remarks) <= 100), User_id Smallint DEFAULT 0, PRIMARY KEY (TransID, "
            "Order_id)) WITHOUT ROWID;"
            "CREATE INDEX Order_History_Key_1 ON Order_History (TransID);"
            "INSERT INTO Order_History (TransID, Order_id, Status_id, Remarks) VALUES (32767, 7, 5, 'كما هي'), "
            "(1, 8, 1, NULL);"));
        // The bound triggers reject 32768 here, which proves the small integer's limit is enforced
        // before the upgrade.
        InstallStoredBounds(connection);
        EXPECT_THROW(connection.execute(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) "
                                                       "VALUES (32768, 7, 6)")),
                     std::exception)
            << "the small integer's bound";
    }
    BringDatabaseVersionUpToDate(file, {});
    BringDatabaseVersionUpToDate(file, {});

    db::Connection connection(file);
    // value_or turns a missing column into an empty string, so this comparison then fails instead
    // of throwing.
    EXPECT_EQ(connection.declaredType(QStringLiteral("Order_History"), QStringLiteral("TransID"))
                  .value_or(QString())
                  .toUpper(),
              QStringLiteral("INTEGER"));
    // Rows are joined in Order_id order, and '-' stands in for NULL, giving "32767:7:5:كما هي
    // 1:8:1:-".
    EXPECT_EQ(connection
                  .scalar(QStringLiteral("SELECT group_concat(TransID || ':' || Order_id || ':' || Status_id || ':' || "
                                         "ifnull(Remarks, '-'), ' ') FROM (SELECT * FROM Order_History ORDER BY "
                                         "Order_id)"))
                  .toString(),
              QStringLiteral("32767:7:5:كما هي 1:8:1:-"));
    // The filter on sql IS NOT NULL leaves out SQLite's automatic key indexes. Only the two bound
    // triggers and the named index must survive the rebuild.
    EXPECT_EQ(connection
                  .scalar(QStringLiteral(
                      "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema WHERE "
                      "tbl_name = 'Order_History' AND type <> 'table' AND sql IS NOT NULL ORDER BY name)"))
                  .toString(),
              QStringLiteral("Order_History_Bounds_Insert Order_History_Bounds_Update Order_History_Key_1"));
    // 32768 now fits, but 2147483648 is one past the largest signed 32-bit value, 2147483647, so
    // the new bound refuses it.
    connection.execute(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (32768, 7, 6)"));
    EXPECT_THROW(connection.execute(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES "
                                                   "(2147483648, 7, 6)")),
                 std::exception)
        << "the 32-bit bound";
    EXPECT_EQ(connection.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST(DatabaseUpgrade, NeverCreatesOrChangesAFileThatIsNoDatabaseOfTheSystem)
{
    TempFolder folder;
    const QString missing = folder.filePath(QStringLiteral("Missing.db"));
    // The upgrade must not open a missing file in create mode; the file must still not exist
    // afterwards.
    EXPECT_THROW(BringDatabaseVersionUpToDate(missing), AppError);
    EXPECT_FALSE(QFile::exists(missing));

    const QString other = folder.filePath(QStringLiteral("Other.db"));
    // This file has a Settings table with the right columns but nothing else of the system. The
    // upgrade must refuse it without inserting a version row, so the count stays 0.
    db::Connection(other, {.create = true})
        .execute(QStringLiteral("CREATE TABLE Settings (Setting_id Integer, Setting_name Text, Setting_value Text, "
                                "Dept_ID Integer, User_ID Integer)"));
    EXPECT_THROW(BringDatabaseVersionUpToDate(other), AppError);
    EXPECT_EQ(db::Connection(other).scalar(QStringLiteral("SELECT count(*) FROM Settings")), 0);
}

} // namespace
