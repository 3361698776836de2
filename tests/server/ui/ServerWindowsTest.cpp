#include "server/ui/DB_Upgrade.h"
#include "server/ui/Server_Main_Form.h"
#include "server/ui/Setting_Port.h"

#include "foundation/common/AppAbout.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11SystemTray.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/ServerPorts.h"
#include "server/startup/TDM.h"
#include "server/startup/TServerContainer.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTimer>

namespace {

// The windows of a program in a folder of its own, so that its ini file is the test's.
class ServerWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override { InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr"))); }
    void TearDown() override { InitProgramPaths(QCoreApplication::applicationFilePath()); }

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
    EXPECT_FALSE(QFile::exists(IniFileName()));
}

TEST_F(ServerWindowsTest, AnOlderDatabaseShowsTheUpgradeWindowAndTellsTheVersionReached)
{
    const QString file = folder.filePath(QStringLiteral("Lab.db"));
    createDatabase(file);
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
    EXPECT_EQ(message, "Program upgrade completed to Version:1.0.2");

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
    QString file = folder.filePath(QStringLiteral("Lab.db"));
    TDM dm;
    TServerContainer container{dm.Conn};
};

TEST_F(ServerMainFormTest, ItsMenuAndTimerAreThoseOfTheTray)
{
    TServerMainForm form(dm, container);
    QStringList items;
    for (QAction *action : form.Menu()->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->objectName() + ":" + action->text());
    EXPECT_EQ(items, (QStringList{"mShutDown:Shut down", "-", "mBackupOptions:General Options",
                                  "mRestoreDB:Restore Database", "mAbout:About ..."}));
    EXPECT_EQ(form.SysTray()->PopupMenu(), form.Menu());
    EXPECT_EQ(form.Timer1()->interval(), 600000);
    EXPECT_TRUE(form.Timer1()->isActive());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(ServerMainFormTest, TheTimersReloadSeesAChangedEarlyDeliverySetting)
{
    TServerMainForm form(dm, container);
    form.Timer1Timer();
    EXPECT_EQ(SetupData()->EarlyDayCost, 20);

    db::Connection(file).execute(QStringLiteral("UPDATE Settings SET Setting_value = '45' WHERE Setting_id = 127"));
    db::Connection(file).execute(QStringLiteral("UPDATE Settings SET Setting_value = '3' WHERE Setting_id = 126"));
    EXPECT_EQ(SetupData()->EarlyDayCost, 20) << "nothing changes before the tick";
    QMetaObject::invokeMethod(form.Timer1(), "timeout");
    EXPECT_EQ(SetupData()->EarlyDayCost, 45);
    EXPECT_EQ(SetupData()->EarlyDaysCount, 3);
}

TEST_F(ServerMainFormTest, ShuttingDownAsksFirst)
{
    TServerMainForm form(dm, container);
    QAction *shutDown = form.Menu()->findChild<QAction *>(QStringLiteral("mShutDown"));
    const BoxSeen no = AnswerBoxDuring([&] { shutDown->trigger(); }, QStringLiteral("No"));
    EXPECT_EQ(no.message, "Attempt to shut down  Dravenor System Are you sure?");
    int shutDowns = 0;
    QObject::connect(&form, &TServerMainForm::ShutDown, [&] { ++shutDowns; });
    bool closed = true;
    AnswerBoxDuring([&] { closed = form.close(); }, QStringLiteral("No"));
    EXPECT_FALSE(closed) << "No keeps the server running";
    EXPECT_EQ(shutDowns, 0);
    AnswerBoxDuring([&] { closed = form.close(); }, QStringLiteral("Yes"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(shutDowns, 1);
}

TEST_F(ServerMainFormTest, AboutShowsTheDatabaseVersion)
{
    TServerMainForm form(dm, container);
    db::Connection(file).execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id = 1"));
    db::Connection(file).execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, "
                                                "Dept_ID, User_ID) VALUES (1, 'Version', '1.0.7', 0, 0)"));
    QString versionShown;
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

} // namespace
