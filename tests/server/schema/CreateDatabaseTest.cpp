/*
 * Tests createDatabase and HasRequiredTables on real files in temporary folders. createDatabase
 * builds the schema and seed rows and runs the caller's callback. It must leave either the
 * finished file under its name or no file at all. HasRequiredTables judges an open connection by
 * its four account and settings tables.
 */
#include "server/schema/DatabaseSchema.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/schema/SchemaTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover file of any kind shows up in the comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(CreateDatabase, BuildsTheFileUnderItsNameAndLeavesNothingElse)
{
    TempFolder folder;
    const QString path = folder.filePath("Data/Lab.db");
    // The missing Data folder is created. The callback's row is stored alongside the seeded rows,
    // which include 28 order statuses.
    createDatabase(path, [](db::Connection &connection) {
        connection.execute("INSERT INTO secUsers (User_id, Parent_id, User_name) VALUES (1, 0, 'Administrators')");
    });

    EXPECT_EQ(filesIn(folder.filePath("Data")), QStringList{"Lab.db"});
    DatabaseProbe database(path);
    EXPECT_TRUE(HasRequiredTables(database.connection()));
    EXPECT_EQ(database.row("SELECT User_id, User_name FROM secUsers"), "1|Administrators");
    EXPECT_EQ(database.row("SELECT count(*) FROM Orders_Status"), "28");
}

TEST(CreateDatabase, RefusesAnExistingFileAndLeavesItAsItWas)
{
    TempFolder folder;
    folder.write("Lab.db", "not to be touched");
    // The existing file is refused and its content stays untouched.
    EXPECT_THROW(createDatabase(folder.filePath("Lab.db")), AppError);
    EXPECT_EQ(folder.read("Lab.db"), "not to be touched");
    EXPECT_EQ(filesIn(folder.path()), QStringList{"Lab.db"});
}

TEST(CreateDatabase, AFailedBuildLeavesNoFileAndARetrySucceeds)
{
    TempFolder folder;
    const QString path = folder.filePath("Lab.db");

    // A failure of the caller's rows, and one of the engine, each half way through the transaction.
    EXPECT_THROW(createDatabase(path, [](db::Connection &) { throw AppError("stop"); }), AppError);
    // Both failures leave the folder empty, so no partial file remains to block a retry.
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());
    EXPECT_THROW(createDatabase(path,
                                [](db::Connection &connection) {
                                    connection.execute("INSERT INTO LCCard VALUES (1, 'x', 'y')");
                                }),
                 AppError);
    EXPECT_TRUE(filesIn(folder.path()).isEmpty());

    // The retry on the same path succeeds. LCCard holds its 2 seeded rows, not the row from the
    // failed build.
    createDatabase(path);
    EXPECT_EQ(filesIn(folder.path()), QStringList{"Lab.db"});
    DatabaseProbe database(path);
    EXPECT_EQ(database.row("SELECT count(*) FROM LCCard"), "2");
}

TEST(CreateDatabase, ReportsAFolderThatCannotBeMade)
{
    TempFolder folder;
    folder.write("plain-file", "");
    // A plain file sits where a folder is needed, so the build fails and that file is left alone.
    EXPECT_THROW(createDatabase(folder.filePath("plain-file/Lab.db")), AppError);
    EXPECT_EQ(filesIn(folder.path()), QStringList{"plain-file"});
}

struct TablesCase
{
    const char *script;
    bool accepted;
};

TEST(HasRequiredTables, LooksForTheFourAccountAndSettingsTablesIgnoringCase)
{
    const TablesCase cases[] = {
        {"CREATE TABLE secUsers (a); CREATE TABLE secUsersList (a); CREATE TABLE secLog (a); "
         "CREATE TABLE Settings (a);",
         true},
        {"CREATE TABLE SECUSERS (a); CREATE TABLE secuserslist (a); CREATE TABLE SecLog (a); "
         "CREATE TABLE settings (a); CREATE TABLE Other (a);",
         true},
        {"CREATE TABLE secUsers (a); CREATE TABLE secUsersList (a); CREATE TABLE Settings (a);", false},
        {"CREATE TABLE secUsers (a); CREATE TABLE secUsersList (a); CREATE TABLE secLog (a); "
         "CREATE VIEW Settings AS SELECT 1;",
         false},
        {"CREATE TABLE Orders (a);", false},
        {"", false},
    };
    for (const TablesCase &c : cases) {
        // Each case gets a fresh in-memory database. A view named Settings does not count, extra
        // tables do no harm, and names match in any letter case.
        db::Connection connection(":memory:", {.create = true});
        connection.executeScript(c.script);
        EXPECT_EQ(HasRequiredTables(connection), c.accepted) << c.script;
    }
}

} // namespace
