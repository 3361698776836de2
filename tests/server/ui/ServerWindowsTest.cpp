/*
 * Tests the server's own windows over a database kept in a temporary program folder: the port
 * dialog that checks ports and saves them to the ini file, the upgrade window, and the tray's main
 * form with its shutdown question, About box, damage notice, timer-driven backup and restore.
 * ServerWindowsTest points the program paths at the temporary folder so ini reads and writes stay
 * there. ServerMainFormTest adds a new database opened by the data module and republishes the
 * saved setup data afterwards. ServedRestoreTest also starts the container on loopback with TCP
 * and HTTP clients connected and one backup set made. Boxes are answered from inside their modal
 * loops through ModalAnswer and AnswerBoxDuring, armed before the call that raises them.
 */
#include "server/ui/DB_Upgrade.h"
#include "server/ui/DatabaseDamageWindow.h"
#include "server/ui/Server_Main_Form.h"
#include "server/ui/Setting_Port.h"

#include "foundation/common/AppAbout.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11EditButton.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11SystemTray.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteConnection.h"
#include "server/data/DatabaseDamage.h"
#include "server/schema/DatabaseSchema.h"
#include "server/security/PasswordHash.h"
#include "server/startup/ServerPorts.h"
#include "server/startup/ServerSchedule.h"
#include "server/startup/TDM.h"
#include "server/startup/TServerContainer.h"
#include "server/ui/GeneralOptions.h"
#include "server/ui/RestoreDataBase.h"
#include "tests/platform/db/StatementPatience.h"
#include "tests/server/support/DamagedDatabase.h"
#include "tests/server/support/ListAtAPace.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// The windows of a program in a folder of its own, so that its ini file is the test's.
class ServerWindowsTest : public ::testing::Test
{
protected:
    // The program file is placed inside the temporary folder, so the ini file the windows read and
    // write is the test's own.
    void SetUp() override { InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr"))); }
    // Points the paths back at the real executable so later tests don't use a folder that is being
    // removed.
    void TearDown() override { InitProgramPaths(QCoreApplication::applicationFilePath()); }

    // Opens the ini file afresh at each read, so it sees what a dialog has just written; a missing
    // key reads as an empty string.
    QString Ini(const QString &section, const QString &key) { return IniFile(IniFileName()).read(section, key); }

    TempFolder folder;
};

using SettingPortTest = ServerWindowsTest;

TEST_F(SettingPortTest, OkWritesTheProposedPortsAndSetsThem)
{
    ServerPorts ports;
    TSettingPort dialog(ports);
    dialog.show();
    auto *xTCP = dialog.findChild<Tx11Edit *>(QStringLiteral("xTCP"));
    auto *xHTTP = dialog.findChild<Tx11Edit *>(QStringLiteral("xHTTP"));
    // The dialog proposes 2013 and 8080 while the ServerPorts it was given still holds 0, as the
    // refusal cases below show.
    EXPECT_EQ(xTCP->text(), "2013");
    EXPECT_EQ(xHTTP->text(), "8080");
    xHTTP->setText(QStringLiteral("18080"));

    dialog.findChild<Tx11BitBtn *>(QStringLiteral("btnOk"))->Click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ports.TCP, 2013);
    EXPECT_EQ(ports.HTTP, 18080);
    EXPECT_EQ(Ini("Port", "TCP"), "2013");
    EXPECT_EQ(Ini("Port", "HTTP"), "18080");
}

TEST_F(SettingPortTest, RefusesMissingAndUnusablePortsAndStaysOpen)
{
    struct Case {
        const char *tcp;
        const char *http;
        const char *message;
    };
    // Blank or whitespace-only fields give the first message; 0 and anything over 65535 give the
    // second. Each refusal keeps the dialog open, the ports at 0 and the ini without a TCP key.
    const Case cases[] = {
        {"", "8080", "Please enter port numbers."},
        {"2013", "   ", "Please enter port numbers."},
        {"0", "8080", "Port numbers go from 1 to 65535."},
        {"2013", "65536", "Port numbers go from 1 to 65535."},
        {"99999", "8080", "Port numbers go from 1 to 65535."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tcp) + "/" + c.http);
        ServerPorts ports;
        TSettingPort dialog(ports);
        dialog.show();
        dialog.findChild<Tx11Edit *>(QStringLiteral("xTCP"))->setText(QString::fromLatin1(c.tcp));
        dialog.findChild<Tx11Edit *>(QStringLiteral("xHTTP"))->setText(QString::fromLatin1(c.http));
        const BoxSeen seen = AnswerBoxDuring(
            [&] { dialog.findChild<Tx11BitBtn *>(QStringLiteral("btnOk"))->Click(); }, QStringLiteral("Ok"));
        EXPECT_EQ(seen.message, QString::fromLatin1(c.message));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ports.TCP, 0);
        EXPECT_EQ(Ini("Port", "TCP"), "");
    }
}

TEST_F(SettingPortTest, CancelEndsTheDialogAndWritesNothing)
{
    ServerPorts ports;
    TSettingPort dialog(ports);
    dialog.show();
    dialog.findChild<Tx11BitBtn *>(QStringLiteral("btnCancel"))->Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel doesn't even create the ini file.
    EXPECT_FALSE(QFile::exists(IniFileName()));
}

TEST_F(ServerWindowsTest, AnOlderDatabaseShowsTheUpgradeWindowAndTellsTheVersionReached)
{
    const QString file = folder.filePath(QStringLiteral("Lab.db"));
    createDatabase(file);
    // Replacing setting 1 with an older version string makes the database look older than the
    // program.
    db::Connection(file).execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id = 1"));
    db::Connection(file).execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                                                "Dept_ID, User_ID) VALUES (1, 'Version', '1.0.1', 0, 0)"));
    bool windowShown = false;
    QString message;
    {
        ModalAnswer answer([&](QWidget *box) {
            for (QWidget *window : QApplication::topLevelWidgets())
                windowShown = windowShown || (qobject_cast<TDBUpgrade *>(window) && window->isVisible());
            message = BoxMessage(box);
            ClickButton(box, QStringLiteral("Ok"));
        });
        UpgradeDatabase(file);
    }
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(message, QStringLiteral("Program upgrade completed to Version:") + ProgramVersion);

    // A second run finds the database at the program's version and opens no box.
    const BoxSeen again = AnswerBoxDuring([&] { UpgradeDatabase(file); }, QStringLiteral("Ok"));
    EXPECT_FALSE(again.opened);
}

// The main window over a database of the system.
class ServerMainFormTest : public ServerWindowsTest
{
protected:
    void SetUp() override
    {
        ServerWindowsTest::SetUp();
        // Saved before the test and republished in TearDown, so any setup data published during
        // the test is undone.
        saved = SetupData();
        createDatabase(file);
        dm.Conn.Open(file);
    }
    void TearDown() override
    {
        PublishSetupData(*saved);
        ServerWindowsTest::TearDown();
    }

    std::shared_ptr<const TAppSetupDataRec> saved;
    // Built from folder, which lives in the base class and so exists before this member is
    // initialized.
    QString file = folder.filePath(QStringLiteral("Lab.db"));
    TDM dm;
    // Members are built in their declared order: dm first, so its Conn exists when container and
    // schedule take it.
    TServerContainer container{dm.Conn};
    ServerSchedule schedule{dm.Conn};
};

TEST_F(ServerMainFormTest, ItsMenuIsThatOfTheTray)
{
    TServerMainForm form(dm, container, schedule);
    QStringList items;
    for (QAction *action : form.Menu()->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->objectName() + ":" + action->text());
    EXPECT_EQ(items, (QStringList{"mShutDown:Shut down", "-", "mBackupOptions:General Options",
                                  "mRestoreDB:Restore Database", "mAbout:About ..."}));
    EXPECT_EQ(form.SysTray()->PopupMenu(), form.Menu());
    // The form works only through the tray; it is never shown.
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ServerMainFormTest, ShuttingDownAsksFirst)
{
    TServerMainForm form(dm, container, schedule);
    QAction *shutDown = form.Menu()->findChild<QAction *>(QStringLiteral("mShutDown"));
    const BoxSeen no = AnswerBoxDuring([&] { shutDown->trigger(); }, QStringLiteral("No"));
    EXPECT_EQ(no.message, "Attempt to shut down  Dravenor System Are you sure?");
    int shutDowns = 0;
    QObject::connect(&form, &TServerMainForm::ShutDown, [&] { ++shutDowns; });
    bool closed = true;
    // Closing asks the same question: No refuses the close and emits nothing, Yes lets it close
    // and emits ShutDown once.
    AnswerBoxDuring([&] { closed = form.close(); }, QStringLiteral("No"));
    EXPECT_FALSE(closed) << "No keeps the server running";
    EXPECT_EQ(shutDowns, 0);
    AnswerBoxDuring([&] { closed = form.close(); }, QStringLiteral("Yes"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(shutDowns, 1);
}

TEST_F(ServerMainFormTest, AboutShowsTheDatabaseVersion)
{
    TServerMainForm form(dm, container, schedule);
    // The version is changed after the form is built, so About must read it when it opens.
    db::Connection(file).execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id = 1"));
    db::Connection(file).execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                                                "Dept_ID, User_ID) VALUES (1, 'Version', '1.0.7', 0, 0)"));
    QString versionShown;
    // The About box is modal, so a polling timer finds it while it is shown, reads its version
    // label and accepts it to end the modal loop.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *about = qobject_cast<TAppAbout *>(window); about && about->isVisible()) {
                versionShown = about->findChild<Tx11Label *>(QStringLiteral("LVer"))->caption();
                about->accept();
            }
    });
    poll.start();
    form.Menu()->findChild<QAction *>(QStringLiteral("mAbout"))->trigger();
    EXPECT_EQ(versionShown, "Ver: 1.0.7");
}

// The backup's check finds the database damaged and makes no backup: the server's window tells it
// in English and in Arabic, with the steps to restore, once a day, and the tray's tip says it too;
// once a check passes again the notice goes.
TEST_F(ServerMainFormTest, ADamagedDatabaseIsToldInBothLanguagesOnceADay)
{
    // Resets the noted state when the test ends, whatever its outcome, so other tests don't
    // inherit it.
    const auto forget = qScopeGuard([] { NoteDatabaseSound(QDate()); });
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("local"));
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Data source"), file);
    const QString backups = folder.filePath(QStringLiteral("BackUp/"));
    dm.Conn.SaveSetting(3, QStringLiteral("DoBackup"), true);
    dm.Conn.SaveSetting(4, QStringLiteral("BackupPath"), backups);
    dm.Conn.Close();
    // The data module's connection is closed and released so the file can be damaged on disk, then
    // reopened on the damaged file.
    dm.Conn.factory().releaseConnection();
    DamageAnIndexPage(file);
    dm.Conn.Open(file);

    TServerMainForm form(dm, container, schedule);
    // One tick of the schedule runs the backup check straight away.
    schedule.Timer1Timer();
    EXPECT_TRUE(QDir(backups).entryList(QDir::Files).isEmpty()) << "no backup of a damaged database";
    QPointer<TDatabaseDamageWindow> window = form.DamageWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString english = window->xEnglish->text();
    EXPECT_TRUE(english.startsWith(QStringLiteral("The database fails its check: the daily check found it damaged on ")
                                   + today))
        << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("open Restore Database from its tray menu, press List"))) << english.toStdString();
    const QString arabic = window->xArabic->text();
    EXPECT_TRUE(arabic.startsWith(QStringLiteral("قاعدة البيانات لا تجتاز فحصها: وجدها الفحص اليومي تالفة في ")))
        << arabic.toStdString();
    EXPECT_TRUE(arabic.contains(today)) << arabic.toStdString();
    EXPECT_TRUE(arabic.contains(QStringLiteral("\"استعادة قاعدة البيانات\""))) << arabic.toStdString();
    EXPECT_EQ(window->xArabic->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.SysTray()->Hint_e(), QStringLiteral("Dravenor Server: The database is damaged"));

    window->btnOk->Click();
    // OK deletes the window later; flushing the deferred deletes lets the QPointer see it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    // A second tick on the same day raises no new window.
    schedule.Timer1Timer();
    EXPECT_FALSE(form.DamageWindow()) << "told once a day, not at every tick";

    // With the noted state reset, telling the damage again clears the tray's tip.
    NoteDatabaseSound(QDate());
    form.TellDatabaseDamage();
    EXPECT_EQ(form.SysTray()->Hint_e(), QString());
}

// The main window with its container serving the database on loopback, the backup switched
// on into the program's folder, and a set of this month made by the backup check.
class ServedRestoreTest : public ServerMainFormTest
{
protected:
    void SetUp() override
    {
        ServerMainFormTest::SetUp();
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("local"));
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Data source"), file);
        dm.Conn.SaveSetting(3, QStringLiteral("DoBackup"), true);
        dm.Conn.SaveSetting(4, QStringLiteral("BackupPath"), folder.filePath(QStringLiteral("BackUp/")));
        // Port 0 lets the system choose free ports; Ports() reports the ones taken, which connect
        // uses.
        container.Start({.TCP = 0, .HTTP = 0, .address = QStringLiteral("127.0.0.1")});
        for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http})
            clients.push_back(connect(transport));
        addCenter(1);
        // The check makes this month's set; backedUp holds the Centers it contains, and the second
        // center added after it makes the live data differ.
        ASSERT_EQ(RunServerTimerTasks(dm.Conn), BackupCheck::Made);
        backedUp = centers();
        addCenter(2);
        ASSERT_NE(centers(), backedUp);
        QObject::connect(&form, &TServerMainForm::ShutDown, [this] { ++shutDowns; });
    }

    std::unique_ptr<RemoteConnection> connect(RemoteTransport transport) const
    {
        auto client = std::make_unique<RemoteConnection>();
        client->open({transport, QStringLiteral("127.0.0.1"),
                      static_cast<quint16>(transport == RemoteTransport::Tcp ? container.Ports().TCP
                                                                             : container.Ports().HTTP),
                      {}});
        // A version answer proves the client is served before the test goes on.
        EXPECT_EQ(client->call("TMethodAdmin", "GetVersion").result, RemoteValue::text(ProgramVersion));
        return client;
    }

    void addCenter(int id)
    {
        ASSERT_TRUE(dm.Conn.Exec(
            QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (%1, 'c', 'c')").arg(id)));
    }
    QString centers() const
    {
        // A connection of its own reads the file as it stands on disk rather than through the data
        // module.
        return db::Connection(file).scalar(QStringLiteral("SELECT group_concat(Center_id) FROM Centers")).toString();
    }

    // Restores the month's only set through the tray menu; the restore window is closed when the
    // restore leaves it open. The messages of the boxes that showed.
    QStringList restoreThroughTheMenu()
    {
        QStringList messages;
        const auto answerBox = [&](QWidget *box) {
            messages.append(BoxMessage(box));
            if (!ClickButton(box, QStringLiteral("Yes")))
                ClickButton(box, QStringLiteral("OK"));
        };
        ModalAnswer answer([&](QWidget *box) {
            auto *window = qobject_cast<TRestoreDataBase *>(box);
            ASSERT_TRUE(window);
            // A timer does not fire inside its own slot: the window's boxes need one of their own.
            ModalAnswer boxes(answerBox);
            window->btnGetBackup->Click();
            window->btnOk->Click();
            // A failed restore leaves the window open; Cancel ends its modal loop so that the
            // menu's trigger returns.
            if (window->isVisible())
                window->btnCancel->Click();
        });
        form.Menu()->findChild<QAction *>(QStringLiteral("mRestoreDB"))->trigger();
        return messages;
    }

    TServerMainForm form{dm, container, schedule};
    std::vector<std::unique_ptr<RemoteConnection>> clients;
    QString backedUp;
    int shutDowns = 0;
};

TEST_F(ServedRestoreTest, GivesBackTheDataOfTheSetThenEndsTheServerAndItsClientsGetAnError)
{
    const QStringList messages = restoreThroughTheMenu();
    ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("You will restore the current DB with this DB.")));
    EXPECT_EQ(messages[1], QStringLiteral("Current connection will be closed to restore database"));
    EXPECT_EQ(shutDowns, 1);
    EXPECT_EQ(centers(), backedUp);
    // The container no longer serves, so each client's next call throws AppError.
    EXPECT_FALSE(container.IsServing());
    for (const auto &client : clients)
        EXPECT_THROW(client->call("TMethodAdmin", "GetVersion"), AppError);
}

TEST_F(ServedRestoreTest, ARestoreThatCannotSwapKeepsTheDatabaseAndServesAgain)
{
    // A connection from outside the server keeps the database file in use.
    db::Connection outside(file);
    outside.scalar(QStringLiteral("SELECT count(*) FROM Centers"));
    const QString live = centers();

    const QStringList messages = restoreThroughTheMenu();
    ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Restore Failed\n"))) << messages[1].toStdString();
    EXPECT_EQ(shutDowns, 0);
    EXPECT_EQ(centers(), live);
    ASSERT_TRUE(container.IsServing());
    // After the failed restore the schedule's timer runs again.
    EXPECT_TRUE(schedule.Timer1()->isActive());
    for (const RemoteTransport transport : {RemoteTransport::Tcp, RemoteTransport::Http})
        connect(transport);
    EXPECT_TRUE(dm.Conn.Connected());
}

// A client reads a list of 30 MB, 64 KiB every 200 ms (some 90 s for the whole), when the restore
// begins: the server closes the client's session once the running calls have had their 10 s, and
// the client finds its answer broken off. Before, the swap waited for as long as an HTTP client
// took to read its answer.
TEST_F(ServedRestoreTest, ASlowReaderHoldsTheSwapOnlyForTheRunningCallsTime)
{
    const QString password = QStringLiteral("reader's pass");
    // A user with a password, under a parent row, lets the paced reader log in over HTTP.
    ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, Features) "
                                            "VALUES (1, 0, 'Readers', 0)")));
    ASSERT_TRUE(dm.Conn.Exec(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                            "VALUES (2, 1, 'Reader', '%1', 0)")
                                 .arg(HashPassword(password))));
    // A list stopped at the statement's 5 s, as a busy machine can make it, would end in a whole
    // answer of its refusal.
    const StatementPatience longStatements;
    const std::unique_ptr<PacedReader> reader =
        OpenListAtAPace(container.Ports().HTTP, RemoteTransport::Http, "HTTP/1.1", QStringLiteral("Reader"), password,
                        GeneratedRows(30000, 1000), std::chrono::milliseconds(200));
    std::atomic<bool> hurry = false;
    // The reader runs on a thread of its own so that the restore can run on this one while the
    // answer is still being read.
    std::thread reading([&] { reader->read(hurry); });
    // Waits up to 120 s for the answer to begin; the result is asserted only after the thread is
    // joined, so a failed assertion never leaves the thread running.
    const QDeadlineTimer patience(120000);
    while (!reader->hasBegun() && !patience.hasExpired())
        QThread::msleep(10);
    const bool begun = reader->hasBegun();

    const QStringList messages = restoreThroughTheMenu();
    // Raised once the restore has returned, before the reading thread is joined.
    hurry = true;
    reading.join();
    ASSERT_TRUE(begun) << "the list was not answered";
    ASSERT_EQ(messages.size(), 2) << messages.join('|').toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("Current connection will be closed to restore database"));
    EXPECT_EQ(centers(), backedUp);
    EXPECT_TRUE(reader->hasEnded()) << "the connection stayed open";
    // The broken-off answer holds fewer bytes than the whole list; the count is printed when the
    // check fails.
    EXPECT_FALSE(reader->gotWholeAnswer()) << reader->bytesReceived() << " bytes";
}

TEST_F(ServerMainFormTest, TheTimersTickMakesTheDaysBackupAndATickDuringItsQuestionDoesNothing)
{
    TServerMainForm form(dm, container, schedule);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("local"));
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Data source"), file);
    const QString backups = folder.filePath(QStringLiteral("BackUp/"));
    dm.Conn.SaveSetting(3, QStringLiteral("DoBackup"), true);
    dm.Conn.SaveSetting(4, QStringLiteral("BackupPath"), backups);
    const QDate nextYear = QDate::currentDate().addYears(1);
    // A last backup dated after today: the check asks whether the clock was changed.
    dm.Conn.SaveSetting(5, QStringLiteral("BackupLastDate"),
                        MakeIntDate(nextYear.year(), nextYear.month(), nextYear.day()));
    // Emits the timer's timeout directly, so the schedule reacts as on a real tick without any
    // wait.
    const auto tick = [&] { QMetaObject::invokeMethod(schedule.Timer1(), "timeout"); };

    int questions = 0;
    int nestedQuestions = 0;
    // The outer box is the clock question; while it is open a second tick is sent, and the nested
    // answerer would count any box that tick raised.
    ModalAnswer answer([&](QWidget *box) {
        ++questions;
        ModalAnswer nested([&](QWidget *inner) {
            ++nestedQuestions;
            ClickButton(inner, QStringLiteral("No"));
        });
        tick();
        ClickButton(box, QStringLiteral("No"));
    });
    // No to the question makes no backup, so the folder stays empty.
    tick();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(nestedQuestions, 0);
    EXPECT_TRUE(QDir(backups).isEmpty());

    // With the last date cleared the tick makes the month's file, named by year and month.
    dm.Conn.SaveSetting(5, QStringLiteral("BackupLastDate"), 0);
    tick();
    EXPECT_EQ(QDir(backups).entryList(QDir::Files),
              QStringList{QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak")});
}

TEST_F(ServerMainFormTest, GeneralOptionsSavesTheBackupOptions)
{
    TServerMainForm form(dm, container, schedule);
    const QString path = folder.filePath(QStringLiteral("Saved/"));
    ModalAnswer answer([&](QWidget *box) {
        if (auto *options = qobject_cast<TBackupOptions *>(box)) {
            options->DoBackup->setChecked(true);
            options->BackupPath->setText(path);
            options->BackupCount->setText(QStringLiteral("4"));
            options->btnOk->Click();
        }
    });
    form.Menu()->findChild<QAction *>(QStringLiteral("mBackupOptions"))->trigger();
    // answered() shows that the options dialog was reached through the menu before the settings
    // are read.
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(dm.Conn.ReadSetting(3, {}).toString(), QStringLiteral("True"));
    EXPECT_EQ(dm.Conn.ReadSetting(4, {}).toString(), path);
    EXPECT_EQ(dm.Conn.ReadSetting(6, {}).toInt(), 4);
}

} // namespace
