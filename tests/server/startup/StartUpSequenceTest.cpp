/*
 * Drives the whole server start-up, RunServer, against a temporary program folder whose ini file
 * names a freshly created database and two free loopback ports, and checks which steps ran and in
 * what order from the list of window calls. RecordedWindows implements every window that start-up
 * asks for: each call is appended to calls, and the port dialog and set-up window answer as a case
 * sets portsGiven and setUp. Each case changes the ini file, the database or a port before Run,
 * then compares the exit code and the recorded calls.
 */
#include "server/startup/ServerStartup.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/remote/RemoteSocket.h"
#include "platform/db/Connection.h"
#include "server/data/DatabaseDamage.h"
#include "server/security/FirstAccounts.h"
#include "server/startup/ServerPorts.h"
#include "server/startup/StartUpWindows.h"
#include "server/startup/TDM.h"
#include "tests/server/support/DamagedDatabase.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

namespace {

// Start-up windows that record what start-up asked of them and answer as a case says.
class RecordedWindows : public StartUpWindows
{
public:
    // Every window call in order; a call made while IsServerEnding() is true carries an "
    // (ending)" suffix, so a case can tell calls made during shut-down.
    QStringList calls;
    bool portsGiven = false;
    // By default the set-up window cancels by answering false, which the cases expect to end the
    // run with exit code 1.
    std::function<bool(TDM &)> setUp = [](TDM &) { return false; };

    std::unique_ptr<QObject> CreateMainWindow(TDM &, TServerContainer &, ServerSchedule &) override
    {
        record("main window");
        return std::make_unique<QObject>();
    }
    bool AskServerPorts(ServerPorts &ports) override
    {
        record("port dialog");
        // Only when portsGiven does the dialog fill the ports, each with a free loopback port, and
        // accept; otherwise start-up gets false, as from a cancelled dialog.
        if (portsGiven) {
            ports.TCP = FreeLoopbackPort();
            ports.HTTP = FreeLoopbackPort();
            ports.address = QStringLiteral("127.0.0.1");
        }
        return portsGiven;
    }
    void ShowBindError(const QString &) override { record("bind error"); }
    void ShowError(const QString &) override { record("error"); }
    void UpgradeDatabase(const QString &) override { record("upgrade"); }
    bool RunDatabaseSetUp(TDM &dm) override
    {
        record("set-up window");
        return setUp(dm);
    }
    void CloseModalWindows() override {}
    void TellDatabaseDamage() override
    {
        // Asks for the damage found so far rather than taking it as an argument, so the record
        // shows whether the backup check had noted damage before this call.
        const std::optional<DatabaseDamage> damage = FoundDatabaseDamage();
        record(damage ? "damage told" : "no damage to tell");
    }

private:
    void record(const char *call) { calls.append(QString::fromLatin1(call) + (IsServerEnding() ? " (ending)" : "")); }
};

// A program folder with a database of the system and an ini file naming it and two free ports.
class StartUpSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Program paths point into the temporary folder so that IniFileName() resolves there and
        // not beside the test binary; TearDown points them back.
        InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
        // The administrator's password is ServerProcess::AdminPassword, the same one that
        // AdminClient uses by default.
        createLabDatabase(database, FirstAccounts{.password = ServerProcess::AdminPassword});
        WriteIniValue("Port", "TCP", FreeLoopbackPort());
        WriteIniValue("Port", "HTTP", FreeLoopbackPort());
        WriteIniValue("Port", "Address", "127.0.0.1");
        // With these values the first case serves; later cases overwrite one of them to send the
        // database step down another path.
        WriteIniValue("Connection", "Host", "local");
        WriteIniValue("Connection", "Data source", database);
    }

    void TearDown() override { InitProgramPaths(QCoreApplication::applicationFilePath()); }

    // Runs start-up; a run that serves is ended as soon as its loop turns. The timer repeats: the
    // backup's progress window lets it tick before the loop runs, when an end is not heard yet.
    int Run()
    {
        QTimer end;
        QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        // The timer lives only as long as Run, so it cannot fire into the next case.
        end.start(10);
        // The exit code: 0 when the loop was reached and ended by the timer; in these cases, 1
        // follows a cancelled dialog or set-up window or a bind failure.
        return RunServer(*QCoreApplication::instance(), windows);
    }

    TempFolder folder;
    // Member order matters: folder is declared before database, so it exists when its filePath is
    // taken.
    QString database = folder.filePath(QStringLiteral("Lab.db"));
    RecordedWindows windows;
};

TEST_F(StartUpSequenceTest, ServesWithTheIniFileAndBringsTheVersionUpToDateFirst)
{
    EXPECT_EQ(Run(), 0);
    // No port dialog appears, because the ini ports are used as written; the upgrade comes before
    // damage is told.
    EXPECT_EQ(windows.calls, (QStringList{"main window", "upgrade", "no damage to tell"}));
}

TEST_F(StartUpSequenceTest, ACancelledPortDialogEndsBeforeTheTransportsAndTheDatabase)
{
    // A TCP port of 0 sends start-up to the port dialog, which cancels by default.
    WriteIniValue("Port", "TCP", 0);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(windows.calls, (QStringList{"main window", "port dialog"}));
    // The rejected value must still be in the ini file after the cancel.
    EXPECT_EQ(IniFile(IniFileName()).read("Port", "TCP"), "0") << "the ini file is not changed";
}

TEST_F(StartUpSequenceTest, PortsFromTheDialogAreServed)
{
    // A text that is not a number also sends start-up to the dialog, which here accepts with free
    // ports.
    WriteIniValue("Port", "TCP", "none");
    windows.portsGiven = true;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(windows.calls, (QStringList{"main window", "port dialog", "upgrade", "no damage to tell"}));
}

TEST_F(StartUpSequenceTest, ADatabaseThatCannotBeOpenedShowsItsErrorThenTheSetUpWindow)
{
    // The data source names a file that was never created, so the open fails; the error comes
    // after the upgrade step in the record.
    WriteIniValue("Connection", "Data source", folder.filePath(QStringLiteral("Moved.db")));
    EXPECT_EQ(Run(), 1) << "the set-up window was cancelled";
    EXPECT_EQ(windows.calls, (QStringList{"main window", "upgrade", "error", "set-up window"}));
    // Binding the TCP port again succeeds only if the server released it, which shows that the
    // cancelled set-up stopped the transports.
    EXPECT_NO_THROW(RemoteSocket::listenOn("127.0.0.1", IniFile(IniFileName()).read("Port", "TCP").toUShort()))
        << "a cancelled set-up stops the server";
}

TEST_F(StartUpSequenceTest, ASetUpWindowThatOpensADatabaseLetsTheServerServe)
{
    // With this host the run goes from the main window straight to the set-up window, with no
    // upgrade and no error shown.
    WriteIniValue("Connection", "Host", "***");
    // The set-up window opens the connection itself on the good database and accepts, and start-up
    // then serves with that connection.
    windows.setUp = [this](TDM &dm) {
        dm.Conn.Open(database);
        return true;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(windows.calls, (QStringList{"main window", "set-up window", "no damage to tell"}));
}

// The start's backup check finds the database damaged; what it found is told after it, before
// the server serves.
TEST_F(StartUpSequenceTest, DamageThatTheStartsBackupCheckFindsIsToldBeforeServing)
{
    // Resets the process-wide note that NoteDatabaseSound keeps to an empty date when the case
    // ends, whether it passes or fails, so later cases start without it.
    const auto forget = qScopeGuard([] { NoteDatabaseSound(QDate()); });
    {
        db::Connection lab(database);
        // Rows 3 and 4 belong to the backup options (rows 3 to 6); setting the first to 'True' and
        // giving the second a folder inside the temporary folder makes the start run its backup
        // check.
        lab.execute("UPDATE Settings SET Setting_value = 'True' WHERE Setting_id = 3");
        lab.execute("UPDATE Settings SET Setting_value = ?1 WHERE Setting_id = 4", {folder.filePath("BackUp/")});
    }
    // The connection above was closed at the end of its block, before the file's bytes are
    // changed.
    DamageAnIndexPage(database);
    EXPECT_EQ(Run(), 0);
    // Damage is told last, after the upgrade, and the run still serves with 0.
    EXPECT_EQ(windows.calls, (QStringList{"main window", "upgrade", "damage told"}));
}

TEST_F(StartUpSequenceTest, ABindFailureEndsTheRunBeforeTheDatabase)
{
    // Holding the HTTP port makes the server's bind fail; the handle lives until the case ends.
    const RemoteSocket::Handle busy =
        RemoteSocket::listenOn("127.0.0.1", IniFile(IniFileName()).read("Port", "HTTP").toUShort());
    // The host is changed too, so a set-up window would show in the record if the bind failure did
    // not stop the run.
    WriteIniValue("Connection", "Host", "***");
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(windows.calls, (QStringList{"main window", "bind error"}));
}

} // namespace
