/*
 * Tests of the TArchiveNew set-up dialog, which either creates a new database or takes an existing
 * one from a data folder, and then records it in the program's ini file. The fixture points the
 * program paths at a real server folder, marks the ini's Host with "***" and empties its data
 * source, so any write the dialog makes can be seen. Each test fills the dialog's edits, presses
 * Ok while AnswerBoxDuring answers the message box, and then checks the box's text, the ini file,
 * the connection of dm and the files in the data folder. TearDown puts the layout direction and
 * program paths back, so later tests start from the defaults.
 */
#include "server/ui/Archive_New.h"

#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/utils/Encodings.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Holds an apostrophe and spaces. It creates the administrator, and the server login at the end of
// the first test checks it again.
const QString Password = QStringLiteral("Lab's first pass");

// The set-up window of a program in a folder of its own (the folder of a real server program,
// not started yet), with no database set up.
class ArchiveNewTest : public ::testing::Test
{
protected:
    // The window is shown only after the paths point at the server folder and the ini has been
    // marked.
    void SetUp() override
    {
        InitProgramPaths(server.folder() + QStringLiteral("/DravenorSvr"));
        server.setIni("Connection", "Host", "***");
        server.setIni("Connection", "Data source", "");
        window.show();
    }
    // The layout test changes the application's direction, and SetUp moved the program paths. Both
    // are reset here so that no later test inherits them.
    void TearDown() override
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        InitProgramPaths(QCoreApplication::applicationFilePath());
    }

    // Looks a child up by its object name and returns null when no child of that type has the
    // name. Callers dereference the result at once.
    template <typename Control>
    Control *Find(const char *name)
    {
        return window.findChild<Control *>(QString::fromLatin1(name));
    }
    void Type(const char *edit, const QString &text) { Find<Tx11Edit>(edit)->setText(text); }
    // Presses Ok and answers whichever box appears with its "Ok" button. It returns what that box
    // showed, or that no box opened.
    BoxSeen ClickOk() { return AnswerBoxDuring([&] { Find<Tx11BitBtn>("btnOk")->Click(); }, QStringLiteral("Ok")); }
    // The click lands at the centre of the box's own square rather than the widget's centre, so it
    // falls on the box itself.
    void TickExistingDatabase()
    {
        auto *box = Find<Tx11CheckBox>("cbExistedDB");
        QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
    }
    // Reads the ini afresh on each call, so it sees what the dialog has just written.
    QString Ini(const QString &key) { return IniFile(server.iniPath()).read(QStringLiteral("Connection"), key); }
    QString DataFile(const QString &name) { return server.folder() + QStringLiteral("/Data/") + name; }

    // Members are built in declaration order, so dm exists before window takes a reference to it.
    ServerProcess server;
    TDM dm;
    TArchiveNew window{dm};
};

TEST_F(ArchiveNewTest, CreatesTheDatabaseWhoseAdministratorAClientThenLogsInAs)
{
    EXPECT_EQ(Find<Tx11Edit>("HostName")->text(), "local");
    EXPECT_EQ(Find<Tx11Edit>("ArchiveName")->text(), "DravenorDB");
    EXPECT_EQ(Find<Tx11Edit>("AdminGroup")->text(), QStringLiteral("Administrators الإدارة"));
    EXPECT_EQ(Find<Tx11Edit>("UserName")->text(), "Admin");
    Type("Password1", Password);
    Type("Password2", Password);

    const BoxSeen seen = ClickOk();

    EXPECT_EQ(seen.message, "New Database has been created successfuly and ready for use.");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const QString file = DataFile(QStringLiteral("DravenorDB.db"));
    EXPECT_EQ(Ini("Host"), "local");
    EXPECT_EQ(Ini("Data source"), file);
    // The ini keeps no database user or password after a database is created.
    EXPECT_EQ(Ini("User name"), "") << "no database login is kept";
    EXPECT_EQ(Ini("Password"), "");
    EXPECT_TRUE(dm.Conn.Connected());
    db::Connection created(file);
    EXPECT_TRUE(HasRequiredTables(created));
    db::Connection reference(server.databasePath());
    // Each count must match the server's reference database, so the whole schema and its seed rows
    // were written.
    for (const char *count : {"SELECT count(*) FROM sqlite_schema", "SELECT count(*) FROM CeramicColors",
                              "SELECT count(*) FROM Dental_Status"})
        EXPECT_EQ(created.scalar(count), reference.scalar(count)) << count << ": the whole schema and its seed rows";
    // The group is user 1 with parent 0, and the admin is user 2 under it. Both carry the same
    // features value of 4095.
    EXPECT_EQ(created.scalar("SELECT group_concat(User_id || ':' || Parent_id || ':' || User_name || ':' || Features, "
                             "'|') FROM (SELECT * FROM secUsers ORDER BY User_id)"),
              QStringLiteral("1:0:Administrators الإدارة:4095|2:1:Admin:4095"));
    // The stored password must begin with "$argon2", so it is kept only as a hash and never as the
    // text typed.
    EXPECT_TRUE(created.scalar("SELECT User_pass FROM secUsers WHERE User_id = 2").toString().startsWith("$argon2"))
        << "the password is kept only as a hash";
    // Setting 1 holds the program version, and settings 3, 5 and 6 carry fixed values.
    EXPECT_EQ(created.scalar("SELECT group_concat(Setting_id || '=' || Setting_value, ' ') FROM "
                             "(SELECT * FROM Settings WHERE Setting_id IN (1, 3, 5, 6) ORDER BY Setting_id)"),
              QStringLiteral("1=%1 3=False 5=0 6=1").arg(ProgramVersion));
    QStringList files = QDir(server.folder() + "/Data").entryList(QDir::Files);
    // Files ending in -wal and -shm are dropped from the list, since SQLite may keep them beside a
    // database that is still open.
    files.removeIf([](const QString &name) { return name.endsWith("-wal") || name.endsWith("-shm"); });
    EXPECT_EQ(files, QStringList{"DravenorDB.db"}) << "no temporary file is left";

    // The same server folder is now started on the new database, to prove that a client can log in
    // as the administrator.
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const auto client = server.connect(RemoteTransport::Tcp);
    // Both the name and the password are sent encoded with EncodeUrlLetterPairs.
    EXPECT_EQ(client->call("TUserSecurity", "Login_User",
                           {RemoteValue::text(EncodeUrlLetterPairs("Admin")), RemoteValue::text(EncodeUrlLetterPairs(Password))})
                  .result,
              RemoteValue::boolean(true));
}

TEST_F(ArchiveNewTest, RefusesAnIncompleteOrUnsafeEntryAndStaysOpenWithNothingWritten)
{
    QDir().mkpath(server.folder() + "/Data");
    // An existing Taken.db lets the last case meet a name that is already in use.
    QFile::copy(server.databasePath(), DataFile(QStringLiteral("Taken.db")));
    struct Case {
        const char *field;
        QString text;
        QString message;
    };
    // Each case puts a wrong value into one field while every other field stays valid. The case
    // then names the message expected for that fault.
    const Case cases[] = {
        {"ArchiveName", QStringLiteral(" "), QStringLiteral("Please enter Database name.")},
        {"xdbPath", QStringLiteral("  "), QStringLiteral("Please enter storage path.")},
        {"AdminGroup", QString(), QStringLiteral("Please enter suggested administrators group name.")},
        {"UserName", QStringLiteral("  "), QStringLiteral("Please enter user name.")},
        {"Password1", QString(), QStringLiteral("Please enter password with confirmation.")},
        {"Password2", QStringLiteral("other"), QStringLiteral("Password mismatch. Please confirm password.")},
        {"ArchiveName", QStringLiteral("../Escaped"), QStringLiteral("The database name must be a plain file name, without \"/\", \"\\\" or \"..\".")},
        {"ArchiveName", QStringLiteral("sub/Lab"), QStringLiteral("The database name must be a plain file name, without \"/\", \"\\\" or \"..\".")},
        {"ArchiveName", QStringLiteral("Taken"), QStringLiteral("A database of that name exists already in the data folder.")},
    };
    // Before each case every field is set back to a valid value, so a case only ever faults its
    // own field.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field + (": " + c.text.toStdString()));
        Type("ArchiveName", QStringLiteral("DravenorDB"));
        Type("xdbPath", server.folder() + QStringLiteral("/Data/"));
        Type("AdminGroup", QStringLiteral("Admins"));
        Type("UserName", QStringLiteral("Admin"));
        Type("Password1", Password);
        Type("Password2", Password);
        Type(c.field, c.text);

        const BoxSeen seen = ClickOk();

        EXPECT_EQ(seen.message, c.message);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(Ini("Host"), "***");
        EXPECT_FALSE(dm.Conn.Connected());
        EXPECT_EQ(QDir(server.folder() + "/Data").entryList(QDir::Files), QStringList{"Taken.db"});
        // The "../Escaped" case must not create a file one folder above Data.
        EXPECT_FALSE(QFile::exists(server.folder() + "/Escaped.db"));
    }
}

TEST_F(ArchiveNewTest, ADatabaseThatTheIniFileCannotNameIsNotLeftBehind)
{
    // A directory now stands where the ini file was, so writing the ini fails once the database
    // has been made.
    QFile::remove(server.iniPath());
    QDir().mkpath(server.iniPath());
    Type("Password1", Password);
    Type("Password2", Password);

    const BoxSeen seen = ClickOk();

    // Only the opening of an error box is checked here, not its wording.
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(dm.Conn.Connected());
    // The database created before the ini write failed must have been removed again.
    EXPECT_TRUE(QDir(server.folder() + "/Data").entryList(QDir::Files).isEmpty());
}

TEST_F(ArchiveNewTest, TakesAnExistingDatabaseOfTheDataFolderWhicheverPageIsShown)
{
    QDir().mkpath(server.folder() + "/Data");
    // The copy is a system database with one usage trigger dropped. Notes.db lacks the system's
    // tables, so it must not be offered.
    QFile::copy(server.databasePath(), DataFile(QStringLiteral("Lab 2025.db")));
    db::Connection(DataFile(QStringLiteral("Lab 2025.db"))).execute("DROP TRIGGER Units_KeepWhileUsed");
    db::Connection(DataFile(QStringLiteral("Notes.db")), {.create = true}).execute("CREATE TABLE Notes (Text Text)");

    TickExistingDatabase();
    auto *list = Find<QComboBox>("ExistingSQLDbName");
    ASSERT_EQ(list->count(), 1) << "only the databases of the system are offered";
    EXPECT_EQ(list->itemText(0), "Lab 2025");
    // Going back to page 0 before pressing Ok shows that a ticked box takes the existing database
    // from either page.
    Find<Tx11PageControl>("Pages")->setActivePageIndex(0);

    const BoxSeen seen = ClickOk();

    EXPECT_EQ(seen.message, "The database has been selected successfully.");
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(Ini("Host"), "local");
    EXPECT_EQ(Ini("Data source"), DataFile(QStringLiteral("Lab 2025.db")));
    EXPECT_TRUE(dm.Conn.Connected());
    // Taking the old database puts back the trigger that was dropped above.
    EXPECT_EQ(dm.Conn.DCount("sqlite_schema", "name = 'Units_KeepWhileUsed'"), 1)
        << "a database made before the usage triggers gains them";
}

TEST_F(ArchiveNewTest, ADataFolderChosenElsewhereHoldsTheNewDatabaseAndOffersItsOwnFiles)
{
    // The folder lies outside Data and has a space in its name. The Arabic database name checks
    // that the file name carries non-Latin letters.
    const QString other = server.folder() + QStringLiteral("/Elsewhere/Lab data/");
    // The path field is a Tx11EditButton, so it is set directly because Type works only on a
    // Tx11Edit.
    Find<Tx11EditButton>("xdbPath")->setText(other);
    Type("ArchiveName", QStringLiteral("مختبر"));
    Type("Password1", Password);
    Type("Password2", Password);

    EXPECT_EQ(ClickOk().message, "New Database has been created successfuly and ready for use.");
    EXPECT_EQ(Ini("Data source"), other + QStringLiteral("مختبر.db"));
    // The default Data folder is never created when another folder is chosen.
    EXPECT_FALSE(QDir(server.folder() + "/Data").exists());

    // A second dialog on the same folder must list the new file among the databases it can take.
    TArchiveNew again(dm);
    again.show();
    again.findChild<Tx11EditButton *>(QStringLiteral("xdbPath"))->setText(other);
    auto *box = again.findChild<Tx11CheckBox *>(QStringLiteral("cbExistedDB"));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
    EXPECT_EQ(again.findChild<QComboBox *>(QStringLiteral("ExistingSQLDbName"))->currentText(), QStringLiteral("مختبر"));
}

TEST_F(ArchiveNewTest, EveryControlIsWholeAndInSightInBothLanguagesAtItsOpeningSmallestAndALargerSize)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        TArchiveNew shown(dm);
        shown.show();
        ASSERT_EQ(shown.layoutDirection(), direction);
        // A path longer than its field scrolls inside it; this one fits.
        shown.findChild<Tx11EditButton *>(QStringLiteral("xdbPath"))->setText(QStringLiteral("/srv/Lab/Data/"));
        auto *pages = shown.findChild<Tx11PageControl *>(QStringLiteral("Pages"));
        // Each direction is checked at the opening size, at the window's minimum size and at a
        // larger size, on both pages.
        for (const QSize size : {QSize(456, 510), shown.minimumSize(), QSize(720, 640)}) {
            shown.resize(size);
            for (const int page : {0, 1}) {
                pages->setActivePageIndex(page);
                SCOPED_TRACE(QStringLiteral("%1 at %2x%3, page %4")
                                 .arg(direction == Qt::RightToLeft ? "Arabic" : "English")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(page)
                                 .toStdString());
                // Both helpers return empty lists when no control is faulty or has clipped text.
                EXPECT_EQ(WindowFaults(&shown), QStringList());
                EXPECT_EQ(ClippedTexts(&shown), QStringList());
            }
        }
    }
}

TEST_F(ArchiveNewTest, AnEmptyDataFolderOffersNothingToTakeAndCancelWritesNothing)
{
    TickExistingDatabase();
    // No database has been set up yet, so the list of databases to take is empty.
    EXPECT_EQ(Find<QComboBox>("ExistingSQLDbName")->count(), 0);
    // With nothing to take, Ok falls through to the missing-name message, and the dialog stays
    // open.
    EXPECT_EQ(ClickOk().message, "Please enter Database name.");

    // Cancel closes the dialog as rejected and leaves the ini marker and the connection as they
    // were.
    Find<Tx11BitBtn>("btnCancel")->Click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(Ini("Host"), "***");
    EXPECT_FALSE(dm.Conn.Connected());
}

} // namespace
