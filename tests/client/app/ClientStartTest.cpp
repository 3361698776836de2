/*
 * Runs the client's start-up and main-window commands against a server process on loopback, or
 * against VersionServer, which answers only the version question. A Client stops the main window's
 * timer, so each test calls TimerTimer itself, and it records the program's end instead of ending.
 * BoxScript answers each modal window in turn and records what it showed. The ini file and the
 * global user and permissions are reset before each test. Tests that need a rule from the server's
 * database write it before the server starts.
 */
#include "client/app/ClientDM.h"
#include "client/app/ClientMainForm.h"
#include "client/app/OpenForms.h"
#include "client/app/ScreenTable.h"
#include "client/app/Sec_Login.h"
#include "client/app/SetupConnection.h"
#include "client/core/ClientSession.h"
#include "client/core/admin/Group_Sec.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/ControlTypes.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11RadioButton.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/remote/RemoteServer.h"
#include "tests/client/app/BoxScript.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/DamagedDatabase.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The login name and user id the tests expect of the server's administrator account; CurrentUser
// is compared against both after a login.
const QString AdminName = QStringLiteral("Admin");
constexpr int AdminId = 2;

QString ini(const QString &section, const QString &key)
{
    // A missing key reads as an empty string.
    return ReadIniValue(section, key, QString()).toString();
}

// All four keys are written on every call, so no value from a previous case is left behind; the
// host defaults to empty.
void setConnection(int type, int tcp, int http, const QString &host = {})
{
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Type"), type);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("TCP"), tcp);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("HTTP"), http);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), host);
}

// The trace, its lines without their date and time.
QString logText()
{
    QFile file(LogFileName());
    // Read as Latin-1 and stripped of its stamps, so lines can be matched whole; a log that cannot
    // be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? Unstamped(QString::fromLatin1(file.readAll())) : QString();
}

BoxScript::Step login(const QString &name, const QString &password)
{
    return [name, password](QWidget *window) {
        // Any other window is left alone, so a step that meets the wrong window does nothing and
        // the mismatch shows in seen().
        auto *dialog = qobject_cast<TSecLogin *>(window);
        if (!dialog)
            return;
        dialog->XUserName->setText(name);
        dialog->XPassword->setText(password);
        dialog->btnOk->Click();
    };
}

// Clicks btnOk, which the tests use to end an error or information box.
const BoxScript::Step ok = BoxScript::click("btnOk");

// Takes the administrator's Open right on the screen, leaving add, edit and delete.
void refuseOpening(const ServerProcess &server, const QString &screenKey)
{
    // The row is written straight into the server's database file, so the tests call this before
    // server.start().
    db::Connection database(server.databasePath());
    database.execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) VALUES (?1, 1, ?2, 14)"),
                     {AdminId, screenKey});
}

// The main window with its data module, started by the test rather than by its timer.
struct Client
{
    Client()
    {
        // With the timer stopped, the start-up sequence runs only when the test calls TimerTimer,
        // and ended becomes true where the program would end.
        form.Timer->stop();
        form.setProgramEnd([this] { ended = true; });
    }

    client::TDM dm;
    TClientMainForm form{dm};
    bool ended = false;
};

// A server on loopback that answers only the version question, with the given text.
class VersionServer
{
public:
    // The server starts listening in the constructor, so tcpPort holds its port as soon as the
    // object exists.
    explicit VersionServer(const QString &version) : m_server(dispatcher(version), options())
    {
        m_server.start();
    }

    quint16 tcpPort() const { return m_server.tcpPort(); }

private:
    static RemoteDispatcher dispatcher(const QString &version)
    {
        RemoteDispatcher table;
        // Only the TMethodAdmin class exists, and only GetVersion with no arguments is registered
        // on it, answering with the fixed text.
        table.addClass(QStringLiteral("TMethodAdmin"), [](RemoteSession &) { return std::make_unique<RemoteObject>(); });
        table.addMethod(QStringLiteral("TMethodAdmin"), QStringLiteral("GetVersion"), 0,
                        [version](RemoteCallContext &call) { call.setResult(RemoteValue::text(version)); });
        return table;
    }

    static RemoteServerOptions options()
    {
        RemoteServerOptions options;
        // Bound to loopback only.
        options.bindAddress = QStringLiteral("127.0.0.1");
        return options;
    }

    RemoteServer m_server;
};

class ClientStart : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterAllScreens(); }

    void SetUp() override
    {
        QFile::remove(IniFileName());
        // The signed-in user and the permission list are global and outlive a test's client, so
        // they are cleared here.
        CurrentUser() = TzSecUserInfo();
        PermissionList().clear();
    }

    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QFile::remove(IniFileName());
    }
};

// Runs each of its tests once per transport, TCP and HTTP.
class ClientStartOver : public ClientStart, public ::testing::WithParamInterface<RemoteTransport>
{
};

} // namespace

TEST_P(ClientStartOver, ConnectsChecksTheVersionAndLogsTheAdministratorIn)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    // TCP uses the local connection with only its TCP port; HTTP uses the web connection with a
    // host and the HTTP port.
    if (GetParam() == RemoteTransport::Tcp)
        setConnection(client::coLocal, server.tcpPort(), 0);
    else
        setConnection(client::coWeb, 0, server.httpPort(), QStringLiteral("127.0.0.1"));

    Client client;
    BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
    client.form.TimerTimer();

    // Only the login window appears, with no error box before or after it.
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("SecLogin")});
    EXPECT_FALSE(client.ended);
    EXPECT_EQ(client.form.StatusText(0), QStringLiteral("Server Connected"));
    EXPECT_EQ(CurrentUser().User_id, AdminId);
    EXPECT_EQ(CurrentUser().User_name, AdminName);
    EXPECT_TRUE(CurrentUser().secUser.CanEditPerm);
    EXPECT_EQ(PermissionList().size(), ScreenList().size()) << "an account without screen rows has every screen";
    EXPECT_EQ(ini(QStringLiteral("Login"), QStringLiteral("User name")), AdminName);
    EXPECT_EQ(CurrentSession().methodAdmin().GetVersion(), ProgramVersion);

    // The setup data came from the server, which also stored the user's own rows.
    EXPECT_EQ(SetupData()->Version, ProgramVersion);
    db::Connection database(server.databasePath());
    db::Statement userRows(database, QStringLiteral("SELECT COUNT(*) FROM Settings WHERE User_ID = ?1"));
    userRows.bind(1, AdminId);
    ASSERT_TRUE(userRows.next());
    EXPECT_GT(userRows.toInt64(0), 0);

    // The trace must hold the connect line followed by the parameter line for this transport, and
    // the administrator's password must appear nowhere in it.
    const QString expectedParams = GetParam() == RemoteTransport::Tcp
                                       ? QStringLiteral("TDM.BuildConnectionParams (TStrings, coLocal, '', '')")
                                       : QStringLiteral("TDM.BuildConnectionParams (TStrings, coWeb, '127.0.0.1', '')");
    const QString trace = logText();
    EXPECT_TRUE(trace.contains(QStringLiteral("TDM.ServerConnect\r\n    ") + expectedParams + QStringLiteral("\r\n")))
        << trace.toStdString();
    EXPECT_FALSE(trace.contains(ServerProcess::AdminPassword));
}

INSTANTIATE_TEST_SUITE_P(Transports, ClientStartOver, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));

// Here the timer is left running: showing the window must start the sequence on its own, and the
// wait allows up to 60 seconds for it.
TEST_F(ClientStart, TheSequenceRunsByItselfOnceTheWindowIsShown)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    setConnection(client::coLocal, server.tcpPort(), 0);
    client::TDM dm;
    TClientMainForm form(dm);
    bool ended = false;
    form.setProgramEnd([&] { ended = true; });
    BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
    form.setWindowState(Qt::WindowNoState);
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.StatusText(0) == QStringLiteral("Server Connected"); }, 60000));
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("SecLogin")});
    EXPECT_FALSE(ended);
}

TEST_F(ClientStart, EveryEntryOfTheBarsAndMenusIsPresentAndOpensItsScreen)
{
    Client client;
    // Needs no server: every command the main menu lists is checked against the controls the
    // window builds.
    const QList<MenuCommand> commands = MainMenuCommands(client.form);
    QStringList registered;
    for (const TScreen_List &screen : ScreenList())
        registered << screen.Key;
    for (const MenuCommand &command : commands) {
        SCOPED_TRACE(command.control.toStdString());
        QObject *control = client.form.findChild<QObject *>(command.control);
        ASSERT_NE(control, nullptr);
        // An entry with a permission key must name a registered screen; an entry without one has
        // no right to check.
        if (!command.permissionKey.isEmpty()) {
            EXPECT_TRUE(registered.contains(command.permissionKey));
        }
        EXPECT_TRUE(command.open) << "an entry without its opener";
        EXPECT_TRUE(control->property("enabled").toBool());
    }
    // Controls that open no screen but must exist all the same.
    for (const char *name : {"mGlobalSettings", "mVoucherStock", "btnClose", "N6", "GUI"})
        EXPECT_NE(client.form.findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(client.form.CanRun(QStringLiteral("nOpenLabs")));
    EXPECT_TRUE(client.form.CanRun(QStringLiteral("btnNewOrder")));
    EXPECT_TRUE(client.form.CanRun(QStringLiteral("btnReports")));
    EXPECT_TRUE(client.form.CanRun(QStringLiteral("nCustomers")));
    EXPECT_TRUE(client.form.CanRun(QStringLiteral("nStock")));
}

TEST_F(ClientStart, TheOpenRightDecidesWhetherTheOpenFormsWindowOpens)
{
    // Counts the visible OpenForms windows among the top-level windows.
    const auto openFormsWindows = [] {
        int count = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            count += qobject_cast<TOpenForms *>(window) && window->isVisible() ? 1 : 0;
        return count;
    };
    for (const bool canOpen : {true, false}) {
        SCOPED_TRACE(canOpen ? "allowed" : "refused");
        ServerProcess server;
        // The refusal is written before the server starts, so the server has it from its start.
        if (!canOpen)
            refuseOpening(server, QStringLiteral("OpenForms_List"));
        ASSERT_TRUE(server.start());
        setConnection(client::coLocal, server.tcpPort(), 0);
        Client client;
        BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
        client.form.TimerTimer();
        ASSERT_EQ(CurrentUser().User_id, AdminId);

        EXPECT_EQ(HasPermission(QStringLiteral("OpenForms_List"), QStringLiteral("Open")), canOpen);
        // Run twice, the command must bring the same window forward rather than make another.
        // nCloseAllForms then closes the main window's screens but leaves this window open.
        client.form.RunCommand(QStringLiteral("nOpenLabs"));
        client.form.RunCommand(QStringLiteral("nOpenLabs"));
        client.form.RunCommand(QStringLiteral("nCloseAllForms"));
        EXPECT_EQ(openFormsWindows(), canOpen ? 1 : 0)
            << "one window, brought to the front the second time and no screen of the main window";
        // Deleted so the next case starts counting from zero.
        if (QWidget *window = FindOpenForm(QStringLiteral("OpenFormsList")))
            delete window;
    }
}

TEST_F(ClientStart, UsersAndSecurityOpensANewAdministrationScreenEachTimeForThoseAllowed)
{
    for (const bool canOpen : {true, false}) {
        SCOPED_TRACE(canOpen ? "allowed" : "refused");
        ServerProcess server;
        if (!canOpen)
            refuseOpening(server, QStringLiteral("Group_Sec"));
        ASSERT_TRUE(server.start());
        setConnection(client::coLocal, server.tcpPort(), 0);
        Client client;
        BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
        client.form.TimerTimer();
        ASSERT_EQ(CurrentUser().User_id, AdminId);

        // Unlike the OpenForms list, each run opens a new administration screen: two runs give two
        // screens, or none without the right.
        client.form.RunCommand(QStringLiteral("Usersandsecurity1"));
        client.form.RunCommand(QStringLiteral("Usersandsecurity1"));
        int screens = 0;
        for (QMdiSubWindow *frame : client.form.screensArea()->subWindowList())
            screens += qobject_cast<TGroupsUsersSec *>(frame->widget()) ? 1 : 0;
        EXPECT_EQ(screens, canOpen ? 2 : 0) << "a new instance each time, none without the right";
        // Cleared so the next case starts with an empty area.
        CloseAllScreens();
    }
}

TEST_F(ClientStart, AServerOfAnotherVersionEndsTheProgramBeforeTheLogin)
{
    // An older version and the right version with a trailing space both count as another version,
    // so the comparison is exact, not trimmed.
    for (const QString &version : {QStringLiteral("1.0.1"), QString::fromLatin1(ProgramVersion) + u' '}) {
        SCOPED_TRACE(version.toStdString());
        VersionServer server(version);
        setConnection(client::coLocal, server.tcpPort(), 0);
        Client client;
        // One box is expected, the version mismatch; after it the program ends without the login
        // ever showing.
        BoxScript boxes({ok});
        client.form.TimerTimer();
        EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("The Server version and client version are not the same.")});
        EXPECT_TRUE(client.ended);
    }
}

TEST_F(ClientStart, AWrongAddressOpensTheSettingsWhichStoreOnlyATestedSetting)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    const quint16 deadPort = FreeLoopbackPort();
    // A network setting to a loopback port where no server listens, so the first connection fails.
    setConnection(client::coNetwork, deadPort, 0, QStringLiteral("127.0.0.1"));

    Client client;
    // choose returns a step that picks the local connection with the given TCP port and presses Ok
    // on the settings window.
    const auto choose = [](quint16 port) {
        return [port](QWidget *window) {
            auto *settings = qobject_cast<TSetupConnection *>(window);
            if (!settings)
                return;
            settings->rrLocal->setChecked(true);
            settings->xTCP1->setAsInteger(port);
            settings->btnOk->Click();
        };
    };
    QString shownSetting;
    // Records the network setting the window shows on opening, then tries a local port where
    // nothing listens, so the dialog's own test fails.
    const BoxScript::Step lookAtSettings = [&](QWidget *window) {
        auto *settings = qobject_cast<TSetupConnection *>(window);
        if (settings && settings->rrNetwork->isChecked())
            shownSetting = settings->xHost2->text() + QLatin1Char(':') + settings->xTCP2->text();
        choose(FreeLoopbackPort())(window);
    };
    // The five windows in order: the first connection error, the settings window, the failed
    // test's error, the settings window again with the server's real port, and the login.
    BoxScript boxes({ok, lookAtSettings, ok, choose(server.tcpPort()), login(AdminName, ServerProcess::AdminPassword)});
    client.form.TimerTimer();

    ASSERT_EQ(boxes.seen().size(), 5) << boxes.seen().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.seen().at(0).startsWith(
        QStringLiteral("Can't connect to Wrenloft server due to the following error:\r\n")));
    EXPECT_EQ(boxes.seen().at(1), QStringLiteral("SetupConnection"));
    EXPECT_EQ(shownSetting, QStringLiteral("127.0.0.1:%1").arg(deadPort));
    EXPECT_TRUE(boxes.seen().at(2).contains(QStringLiteral("Could not connect"))) << "the failed test's own text";
    EXPECT_EQ(boxes.seen().at(4), QStringLiteral("SecLogin"));
    EXPECT_FALSE(client.ended);
    EXPECT_EQ(CurrentUser().User_id, AdminId);
    // Only the last, tested choice was stored: the local type as 0, the server's port and no host.
    EXPECT_EQ(ini(QStringLiteral("Connection"), QStringLiteral("Type")), QStringLiteral("0"));
    EXPECT_EQ(ini(QStringLiteral("Connection"), QStringLiteral("TCP")), QString::number(server.tcpPort()));
    EXPECT_EQ(ini(QStringLiteral("Connection"), QStringLiteral("Host")), QString());
}

TEST_F(ClientStart, CancellingTheSettingsEndsTheProgramWithoutALogin)
{
    setConnection(client::coNetwork, FreeLoopbackPort(), 0, QStringLiteral("127.0.0.1"));
    const QString before = ini(QStringLiteral("Connection"), QStringLiteral("TCP"));
    Client client;
    // Ok on the connection error's box, then Cancel on the settings window that follows it.
    BoxScript boxes({ok, BoxScript::click("btnCancel")});
    client.form.TimerTimer();
    EXPECT_EQ(boxes.seen().size(), 2);
    EXPECT_TRUE(client.ended);
    // The TCP key keeps its value from before, so cancelling wrote nothing.
    EXPECT_EQ(ini(QStringLiteral("Connection"), QStringLiteral("TCP")), before);
    EXPECT_FALSE(HasCurrentSession());
}

TEST_F(ClientStart, LoginAllowsThreeWrongPasswordsAndNeverCountsARefusedName)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    setConnection(client::coLocal, server.tcpPort(), 0);
    client::TDM dm;
    // Connected directly, so only the login dialog is run.
    ASSERT_TRUE(dm.ServerConnect());
    const QString refused = QStringLiteral("Incorrect user name or password.");

    int attemptsAfterRefusedName = -1;
    const BoxScript::Step countAttempts = [&](QWidget *window) {
        if (auto *dialog = qobject_cast<TSecLogin *>(window))
            attemptsAfterRefusedName = dialog->attemptsLeft();
        login(AdminName, QStringLiteral("wrong"))(window);
    };
    {
        // The steps in order: an unknown name; then a step that reads attemptsLeft after that
        // refusal and gives a wrong password; a second wrong password; then the right one. Each
        // refusal's box is answered with ok.
        BoxScript boxes({login(QStringLiteral("Legend"), ServerProcess::AdminPassword), ok, countAttempts, ok,
                         login(AdminName, QStringLiteral("wrong")), ok, login(AdminName, ServerProcess::AdminPassword)});
        EXPECT_TRUE(ShowLoginDialog());
        // Three refusals: the unknown name and two wrong passwords. The refused name left
        // attemptsLeft at the full TSecLogin::Attempts, and the third password still logs in.
        EXPECT_EQ(boxes.seen().count(refused), 3);
        EXPECT_EQ(attemptsAfterRefusedName, TSecLogin::Attempts);
        EXPECT_EQ(CurrentUser().User_id, AdminId);
    }
    {
        // Three wrong passwords in a row end the dialog with false, and every step of the script
        // is used.
        BoxScript boxes({login(AdminName, QStringLiteral("x")), ok, login(AdminName, QStringLiteral("y")), ok,
                         login(AdminName, QStringLiteral("z")), ok});
        EXPECT_FALSE(ShowLoginDialog());
        EXPECT_EQ(boxes.seen().count(refused), 3);
        EXPECT_EQ(boxes.stepsLeft(), 0);
    }
    QFile iniFile(IniFileName());
    ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
    // The password must not be stored in the ini file.
    EXPECT_FALSE(iniFile.readAll().contains(ServerProcess::AdminPassword.toUtf8()));
}

// The server's daily check found the database damaged: right after the login an administrator is
// told so in the interface's language, with the steps to restore; a user who cannot act on it is
// not.
TEST_F(ClientStart, AnAdministratorIsToldAtLoginThatTheDatabaseIsDamaged)
{
    ServerProcess server;
    {
        // Two settings rows are changed and a user named Clerk, with no features, is added, all
        // before the server starts.
        db::Connection database(server.databasePath());
        database.execute(QStringLiteral("UPDATE Settings SET Setting_value = 'True' WHERE Setting_id = 3"));
        database.execute(QStringLiteral("UPDATE Settings SET Setting_value = ?1 WHERE Setting_id = 4"),
                         {server.folder() + QStringLiteral("/Backups/")});
        SetPasswordHashCost(PasswordHashCost::Quick);
        database.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                        "VALUES (3, 1, 'Clerk', ?1, 0)"),
                         {HashPassword(QStringLiteral("Clerk's pass"))});
    }
    // The damage is made before the server starts, so its start-up check already finds it.
    DamageAnIndexPage(server.databasePath());
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    struct Case {
        const char *gui;
        QString title;
        QString steps;
    };
    const Case cases[] = {
        {"0", QStringLiteral("The database is damaged\n\nThe database fails its check: "),
         QStringLiteral("open Restore Database from its tray menu, press List, choose the latest set")},
        {"1", QStringLiteral("قاعدة البيانات تالفة\n\nقاعدة البيانات لا تجتاز فحصها: "),
         QStringLiteral("افتح \"استعادة قاعدة البيانات\" من قائمة أيقونته، واضغط \"عرض\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gui);
        QFile::remove(IniFileName());
        WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), QString::fromLatin1(c.gui));
        setConnection(client::coLocal, server.tcpPort(), 0);
        Client client;
        // The login, then ok on the damage notice that follows it.
        BoxScript boxes({login(AdminName, ServerProcess::AdminPassword), ok});
        client.form.TimerTimer();
        // Exactly two windows: the login and the notice. The notice's text must start with the
        // title and carry the restore steps, both in that case's language.
        ASSERT_EQ(boxes.seen().size(), 2) << boxes.seen().join('|').toStdString();
        EXPECT_TRUE(boxes.seen()[1].startsWith(c.title)) << boxes.seen()[1].toStdString();
        EXPECT_TRUE(boxes.seen()[1].contains(c.steps)) << boxes.seen()[1].toStdString();
        EXPECT_FALSE(client.ended);
    }

    QFile::remove(IniFileName());
    setConnection(client::coLocal, server.tcpPort(), 0);
    Client clerk;
    // The Clerk sees only the login window and no notice.
    BoxScript boxes({login(QStringLiteral("Clerk"), QStringLiteral("Clerk's pass"))});
    clerk.form.TimerTimer();
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("SecLogin")});
    EXPECT_EQ(CurrentUser().User_name, QStringLiteral("Clerk"));
}

TEST_F(ClientStart, ChangingTheUserMakesANewSessionAndLogsInAgain)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    setConnection(client::coLocal, server.tcpPort(), 0);
    Client client;
    {
        BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
        client.form.TimerTimer();
    }
    ClientSession *first = client.dm.session();
    ASSERT_NE(first, nullptr);
    QStringList statuses;
    {
        // The status bar shows each step before the next one starts.
        BoxScript boxes({[&](QWidget *window) {
            statuses << client.form.StatusText(0);
            login(AdminName, ServerProcess::AdminPassword)(window);
        }});
        client.form.RunCommand(QStringLiteral("ChangeCurrentuser1"));
    }
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Log into Application...")});
    EXPECT_EQ(client.form.StatusText(0), QStringLiteral("Server Connected"));
    EXPECT_NE(client.dm.session(), nullptr);
    // The data module's new session is the one the program now uses.
    EXPECT_EQ(&CurrentSession(), client.dm.session());

    // The about box asks the new session for the server's version.
    QString shownVersion;
    // The about box's version label is read before the box is closed.
    BoxScript about({[&](QWidget *window) {
        if (auto *version = window->findChild<Tx11Label *>(QStringLiteral("LVer")))
            shownVersion = version->caption();
        BoxScript::click("btnOk")(window);
    }});
    client.form.RunCommand(QStringLiteral("Aboutprogram1"));
    EXPECT_EQ(shownVersion, QStringLiteral("Ver: ") + ProgramVersion);
}

TEST_F(ClientStart, ClosingTheWindowAsksFirstAndThenDropsTheConnection)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    setConnection(client::coLocal, server.tcpPort(), 0);
    Client client;
    {
        BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
        client.form.TimerTimer();
    }
    client.form.show();
    {
        // No keeps the window open and the session alive; Yes then closes the window and drops the
        // session.
        BoxScript boxes({BoxScript::click("btnNo")});
        EXPECT_FALSE(client.form.close());
        EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("Attempt to end the program. Are you sure?")});
        EXPECT_TRUE(HasCurrentSession());
    }
    BoxScript boxes({BoxScript::click("btnYes")});
    EXPECT_TRUE(client.form.close());
    EXPECT_FALSE(HasCurrentSession());
}

TEST_F(ClientStart, TheLanguageFollowsTheIniAndTheSwitchStoresTheOtherOne)
{
    struct Case
    {
        const char *stored;
        Qt::LayoutDirection direction;
        const char *label;
        const char *languageItem;
        const char *message;
        const char *written;
    };
    // With no GUI key the window starts left to right and offers the Arabic interface; with 1 it
    // starts right to left and offers English. Each switch writes the other value and ends the
    // program.
    const Case cases[] = {
        {nullptr, Qt::LeftToRight, "الواجهه عربى Arabic interface", "عربى", "The program wil be closed to take effect.",
         "1"},
        {"1", Qt::RightToLeft, "الواجهه إنجليزى English Interface", "English", "سيتم إغلاق البرنامج لعمل التغيير فى اللغة",
         "0"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.written);
        QFile::remove(IniFileName());
        if (test.stored)
            WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), QString::fromLatin1(test.stored));
        Client client;
        EXPECT_EQ(QApplication::layoutDirection(), test.direction);
        EXPECT_EQ(client.form.GUI->caption(), QString::fromUtf8(test.label));
        EXPECT_EQ(client.form.findChild<QAction *>(QStringLiteral("N6"))->text(), QString::fromUtf8(test.languageItem));
        BoxScript boxes({ok});
        client.form.GUIClick();
        EXPECT_EQ(boxes.seen(), QStringList{QString::fromUtf8(test.message)});
        EXPECT_EQ(ini(QStringLiteral("Global"), QStringLiteral("GUI")), QString::fromLatin1(test.written));
        EXPECT_TRUE(client.ended);
    }
}

// The switch ends the program, so it closes the screens first; a screen that keeps its unsaved
// data says so and the program runs on in its language.
TEST_F(ClientStart, TheSwitchClosesTheScreensFirstAndStopsWhileOneKeepsUnsavedData)
{
    const struct {
        const char *stored;
        const char *refusal;
        const char *message;
    } cases[] = {
        {"0", "dbUnits\r\nPlease save or cancel changes first.", "The program wil be closed to take effect."},
        {"1", "dbUnits\r\nمن فضلك قم بحفظ أو إهمال التعديلات أولاً.", "سيتم إغلاق البرنامج لعمل التغيير فى اللغة"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.stored);
        QFile::remove(IniFileName());
        WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), QString::fromLatin1(test.stored));
        Client client;
        client.form.setAttribute(Qt::WA_DontShowOnScreen);
        client.form.show();
        auto *other = new QWidget;
        (new Tx11Form(other))->setOptions(FoAutoFree);
        ShowScreen(other);
        const QPointer<QWidget> typed = new QWidget;
        typed->setObjectName(QStringLiteral("UnitsEdit"));
        (new Tx11Form(typed))->setOptions(FoCheckModified | FoAutoFree);
        auto *units = new DataSet(typed);
        units->setObjectName(QStringLiteral("dbUnits"));
        units->setFieldDefs({{"Unit_id", FieldType::Integer}});
        units->open();
        units->append();
        units->fieldByName(QStringLiteral("Unit_id")).setAsInteger(7);
        ShowScreen(typed);
        {
            BoxScript boxes({ok});
            client.form.GUIClick();
            // The refusal names the dataset and asks for its changes to be saved or cancelled, in
            // the interface's language.
            EXPECT_EQ(boxes.seen(), QStringList{QString::fromUtf8(test.refusal)});
        }
        EXPECT_FALSE(client.ended);
        // The language key stays as stored and the screen stays open.
        EXPECT_EQ(ini(QStringLiteral("Global"), QStringLiteral("GUI")), QString::fromLatin1(test.stored));
        ASSERT_FALSE(typed.isNull());
        EXPECT_TRUE(typed->isVisible());

        // With the row cancelled nothing is unsaved, so the next switch closes every screen and
        // ends the program.
        units->cancel();
        {
            BoxScript boxes({ok});
            client.form.GUIClick();
            EXPECT_EQ(boxes.seen(), QStringList{QString::fromUtf8(test.message)});
        }
        EXPECT_TRUE(client.ended);
        // The area may empty only after further events, so the test waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.form.screensArea()->subWindowList().isEmpty(); }));
    }
}

TEST_F(ClientStart, WritesScreenshotsOfTheMainWindowAfterLogin)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    // Pictures go to the build folder, one per interface language.
    const QString folder = QStringLiteral(DRAVENOR_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto &[gui, name] : {std::pair{0, "MainWindow_en.png"}, std::pair{1, "MainWindow_ar.png"}}) {
        QFile::remove(IniFileName());
        WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), gui);
        setConnection(client::coLocal, server.tcpPort(), 0);
        Client client;
        BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
        client.form.TimerTimer();
        ASSERT_EQ(CurrentUser().User_id, AdminId);
        // Drawn off screen: the offscreen platform's small screen would clamp the window.
        client.form.setAttribute(Qt::WA_DontShowOnScreen);
        client.form.show();
        client.form.setWindowState(Qt::WindowNoState);
        // The offscreen screen is small; drawn off screen, the window keeps the full 1280 by 720.
        client.form.resize(1280, 720);
        QApplication::processEvents();
        ASSERT_EQ(client.form.size(), QSize(1280, 720));
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
        ASSERT_TRUE(client.form.grab().save(path));
        EXPECT_FALSE(QImage(path).isNull());
    }
}

TEST_F(ClientStart, CtrlLSwitchesTheLanguageWhileItsMenuIsClosedAlsoFromAScreen)
{
    for (const bool fromScreen : {false, true}) {
        SCOPED_TRACE(fromScreen ? "typed in a screen" : "typed in the window");
        QFile::remove(IniFileName()); // the first switch stored Arabic
        Client client;
        client.form.setAttribute(Qt::WA_DontShowOnScreen);
        client.form.show();
        QWidget *target = &client.form;
        if (fromScreen) {
            auto *screen = new QWidget;
            new Tx11Form(screen);
            auto *edit = new QLineEdit(screen);
            ShowScreen(screen);
            edit->setFocus();
            target = edit;
        }
        BoxScript boxes({ok});
        // Ctrl+L must reach the language switch whether it is typed on the window itself or on an
        // edit inside a screen.
        QTest::keyClick(target, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("The program wil be closed to take effect.")});
        EXPECT_TRUE(client.ended);
    }
}

TEST_F(ClientStart, TheFirstShowEmptiesTheTempFolder)
{
    const QDir temp(ProgramFolder() + QStringLiteral("Temp"));
    // A file left in the program's Temp folder must survive the window's construction and be gone
    // after its first show.
    ASSERT_TRUE(temp.mkpath(QStringLiteral(".")));
    QFile leftOver(temp.filePath(QStringLiteral("report.pdf")));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    Client client;
    EXPECT_TRUE(leftOver.exists());
    client.form.setAttribute(Qt::WA_DontShowOnScreen);
    client.form.show();
    EXPECT_FALSE(leftOver.exists());
}

TEST_F(ClientStart, TheLoginPutsTheUsersBackgroundPictureBehindTheScreens)
{
    ServerProcess server;
    ASSERT_TRUE(server.start());
    const TempFolder pictures;
    const QString picture = pictures.filePath(QStringLiteral("green.png"));
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(picture));
    {
        db::Connection database(server.databasePath());
        // A background picture row for the administrator, written before the server starts.
        database.execute(QStringLiteral(
                             "INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, User_ID) "
                             "VALUES (108, 'DesktopBackground', ?1, 0, ?2)"),
                         {picture, AdminId});
    }
    setConnection(client::coLocal, server.tcpPort(), 0);
    Client client;
    client.form.setAttribute(Qt::WA_DontShowOnScreen);
    client.form.show();
    client.form.setWindowState(Qt::WindowNoState);
    client.form.resize(800, 600);
    BoxScript boxes({login(AdminName, ServerProcess::AdminPassword)});
    client.form.TimerTimer();
    ASSERT_EQ(CurrentUser().User_id, AdminId);
    QApplication::processEvents();

    // The picture is stretched to the area's viewport, so its middle pixel is the picture's green.
    const QImage shown = client.form.screensArea()->background().textureImage();
    ASSERT_FALSE(shown.isNull()) << "the area shows a picture, not its plain colour";
    EXPECT_EQ(shown.size(), client.form.screensArea()->viewport()->size());
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::green));
    EXPECT_TRUE(client.form.isVisible()) << "the window is not hidden to repaint";
}

TEST_F(ClientStart, TheSettingsDialogShowsTheStoredSettingAndCancelWritesNothing)
{
    QFile ini(IniFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Written directly, with Windows line ends; type 7 is no type the dialog knows.
    ini.write("[Connection]\r\nTCP=3000\r\nHTTP=9000\r\nType=7\r\nHost=lab\r\nPath=api\r\n");
    ini.close();
    client::TDM dm;
    QString shown;
    BoxScript boxes({[&](QWidget *window) {
        auto *settings = qobject_cast<TSetupConnection *>(window);
        if (!settings)
            return;
        // Joins what the window shows: the chosen type, both TCP fields, the HTTP field, both host
        // fields, the path, and whether the web choice is enabled.
        shown = QStringList{settings->rrLocal->isChecked() ? "local" : "other", settings->xTCP1->text(),
                            settings->xTCP2->text(), settings->xHTTP->text(), settings->xHost2->text(),
                            settings->xHost3->text(), settings->xPath->text(),
                            settings->rrWeb->isEnabled() ? "all choices" : "local only"}
                    .join(QLatin1Char('|'));
        settings->xTCP1->setAsInteger(1234);
        settings->btnCancel->Click();
    }});
    auto *dialog = new TSetupConnection(dm);
    EXPECT_EQ(dialog->exec(), mrCancel);
    delete dialog;
    // The stored TCP port fills both TCP fields, and the host fills both host fields. Cancel
    // leaves both the typed 1234 and the type unwritten.
    EXPECT_EQ(shown, QStringLiteral("local|3000|3000|9000|lab|lab|api|all choices")) << "an unknown type shows the local machine";
    EXPECT_EQ(::ini(QStringLiteral("Connection"), QStringLiteral("TCP")), QStringLiteral("3000"));
    EXPECT_EQ(::ini(QStringLiteral("Connection"), QStringLiteral("Type")), QStringLiteral("7"));
}

TEST(OpenFormsClose, TilesTheOpenScreensInFullHeightColumnsMirroredInArabic)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QMdiArea area;
        area.setLayoutDirection(direction);
        area.setAttribute(Qt::WA_DontShowOnScreen);
        area.setFrameShape(QFrame::NoFrame);
        // Without a frame the viewport is the full 601 pixels, so the first column is 300 wide and
        // the second 301.
        area.resize(601, 400);
        area.show();
        QList<QMdiSubWindow *> screens;
        for (int index = 0; index < 3; ++index) {
            screens << area.addSubWindow(new QWidget);
            screens.last()->show();
        }
        // One of the three screens is minimised, so the two others share the width.
        screens.at(1)->showMinimized();
        TileScreensVertically(&area);
        const int width = area.viewport()->width();
        const int height = area.viewport()->height();
        const int half = width / 2;
        const QRect first = direction == Qt::LeftToRight ? QRect(0, 0, half, height) : QRect(half, 0, width - half, height);
        const QRect third = direction == Qt::LeftToRight ? QRect(half, 0, width - half, height) : QRect(0, 0, half, height);
        EXPECT_EQ(screens.at(0)->geometry(), first);
        EXPECT_EQ(screens.at(2)->geometry(), third);
        EXPECT_TRUE(screens.at(1)->isMinimized()) << "a minimised screen keeps its place";
    }
}

// The window manager writes the title in a bold face of its own font, an Arabic one up to half
// as wide again as the program measures it, beside the window's icon and three buttons; with
// less room it cuts the title ("فتح شاش ...البرنامج").
TEST(OpenFormsTitle, TheWindowIsWideEnoughForItsWholeTitleInBothLanguages)
{
    // Room for the window's icon and its three buttons, 24 pixels each.
    constexpr int IconAndButtons = 4 * 24;
    for (const auto &[direction, title] : {std::pair{Qt::LeftToRight, QStringLiteral("Open Forms List")},
                                           std::pair{Qt::RightToLeft, QStringLiteral("فتح شاشات البرنامج")}}) {
        QGuiApplication::setLayoutDirection(direction);
        TOpenForms window(nullptr);
        EXPECT_EQ(window.windowTitle(), title);
        QFont bold = window.font();
        bold.setBold(true);
        // The width must hold the bold title at one and a half times its measured width, plus that
        // room; a title 100 pixels wide needs 246.
        EXPECT_GE(window.width(), QFontMetrics(bold).horizontalAdvance(title) * 3 / 2 + IconAndButtons)
            << title.toStdString();
        EXPECT_EQ(window.height(), 350);
    }
    // Restores the default direction for the tests that follow.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(ClientStart, TheLoginShowsTheLastUserAndHidesThePasswordBehindHashes)
{
    WriteIniValue(QStringLiteral("Login"), QStringLiteral("User name"), QStringLiteral("أحمد"));
    TSecLogin dialog;
    EXPECT_EQ(dialog.XUserName->text(), QStringLiteral("أحمد"));
    EXPECT_TRUE(dialog.XPassword->text().isEmpty());
    EXPECT_EQ(dialog.XPassword->echoMode(), QLineEdit::Password);
    // The password edit shows '#' for each character.
    EXPECT_EQ(dialog.XPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dialog.XPassword),
              int(QLatin1Char('#').unicode()));
    EXPECT_EQ(dialog.attemptsLeft(), TSecLogin::Attempts);
}

TEST_F(ClientStart, AScreenThatRefusesToCloseKeepsTheCurrentUser)
{
    // A screen with unsaved changes.
    class Refusing : public QWidget
    {
    protected:
        void closeEvent(QCloseEvent *event) override { event->ignore(); }
    };
    // A network setting where no server answers, so any connection attempt would show a box.
    setConnection(client::coNetwork, FreeLoopbackPort(), 0, QStringLiteral("127.0.0.1"));
    Client client;
    client.form.setAttribute(Qt::WA_DontShowOnScreen);
    client.form.show();
    client.form.SetStatusText(0, QStringLiteral("Server Connected"));
    ShowScreen(new Refusing);
    // With no steps, any window that appears is rejected and recorded, so seen() stays empty only
    // when nothing opens.
    BoxScript boxes({});
    client.form.RunCommand(QStringLiteral("ChangeCurrentuser1"));
    EXPECT_TRUE(boxes.seen().isEmpty()) << "no connection attempt: " << boxes.seen().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(client.form.StatusText(0), QStringLiteral("Server Connected"));
    // The refusing screen stays, and the status bar and the program are untouched.
    EXPECT_EQ(client.form.screensArea()->subWindowList().size(), 1);
    EXPECT_FALSE(client.ended);
}

TEST_F(ClientStart, WritesScreenshotsOfTheStartUpDialogs)
{
    const QString folder = QStringLiteral(DRAVENOR_BUILD_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    client::TDM dm;
    for (const auto &[direction, suffix] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QApplication::setLayoutDirection(direction);
        // Both free themselves when they close.
        for (QPointer<QDialog> dialog : {QPointer<QDialog>(new TSecLogin), QPointer<QDialog>(new TSetupConnection(dm))}) {
            dialog->setAttribute(Qt::WA_DontShowOnScreen);
            dialog->show();
            QApplication::processEvents();
            const QString path = QStringLiteral("%1/%2_%3.png").arg(folder, dialog->objectName(), QString::fromLatin1(suffix));
            EXPECT_TRUE(dialog->grab().save(path));
            delete dialog.data();
        }
    }
}
