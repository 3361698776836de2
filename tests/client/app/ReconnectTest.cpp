/*
 * Runs a real client main window against a real server process that the tests stop and start, to
 * check what the client does when the connection drops under open screens. The Reconnect fixture
 * seeds two units, starts the server and writes the connection settings for the transport under
 * test. startClient runs the start-up login, and restartServer makes the client's next remote call
 * meet the loss. Each test arms a BoxScript with answers for the windows it expects, acts as a
 * user, waits with answerAll and compares the windows seen, while unitName reads what the server
 * really stored.
 */
#include "client/app/ClientDM.h"
#include "client/app/ClientMainForm.h"
#include "client/app/ScreenTable.h"
#include "client/app/Sec_Login.h"
#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenBase.h"
#include "client/core/ScreenParts.h"
#include "client/finance/cash/Cash_Book.h"
#include "client/orders/reception/New_Order.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "platform/dataset/DataSource.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "tests/client/app/BoxScript.h"
#include "tests/server/support/ServerProcess.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The name the login step types and startClient expects; after a loss the login must show it
// again, locked.
const QString AdminName = QStringLiteral("Admin");
// The question expected when a remote call finds the connection lost; answering it with btnYes
// leads to the login dialog.
const QString Offer = QStringLiteral(
    "The connection to the server was lost. What you typed in the open screens is kept. Connect and log in again?");
const QString OfferArabic = QStringLiteral("انقطع الاتصال بالخادم. ما أدخلته في الشاشات المفتوحة باقٍ كما هو. "
                                           "هل تريد الاتصال وتسجيل الدخول مرة أخرى؟");

// A screen over one unit's names: the user types a name and saves it with the button.
class UnitScreen : public TScreenForm
{
public:
    // The unit id gives each screen its own object name and provider, so units 1 and 2 can be open
    // together.
    explicit UnitScreen(int unitId)
        : TScreenForm({QStringLiteral("UnitScreen%1").arg(unitId), QStringLiteral("وحدة"), QStringLiteral("Unit"),
                       FoAutoCenter}),
          m_unitId(unitId), m_db(std::make_unique<DataSet>()), m_source(m_db.get())
    {
        NameA = DataEdit(this, QStringLiteral("NameA"), &m_source, QStringLiteral("Name_a"));
        NameE = DataEdit(this, QStringLiteral("NameE"), &m_source, QStringLiteral("Name_e"));
        btnSave = SpeedButton(this, QStringLiteral("btnSave"), QStringLiteral("حفظ"), QStringLiteral("Save"));
        Column()->addWidget(NameA);
        Column()->addWidget(NameE);
        Column()->addWidget(btnSave);
        ConnectGuarded(btnSave, &QAbstractButton::clicked, this, [this] { save(); });
    }

    DataSet &db() { return *m_db; }

    Tx11dbEdit *NameA;
    Tx11dbEdit *NameE;
    Tx11SpeedButton *btnSave;

protected:
    void FormBeforeOpen() override
    {
        // Reads this unit's single row through the current session under the provider Units_N, so
        // the edits start with the seeded name, such as Piece for unit 1.
        OpenRemoteDataSet(CurrentSession().data(), m_db, provider(),
                          QStringLiteral("Select Unit_id, Name_a, Name_e from Units where Unit_id = %1").arg(m_unitId));
    }

private:
    QString provider() const { return QStringLiteral("Units_%1").arg(m_unitId); }

    // Posting turns the open edit into a pending update, which the refresh through the provider
    // then sends; the tests expect it to stay pending while the server is gone and to reach Units
    // once logged in again.
    void save()
    {
        if (m_db->isEditing())
            m_db->post();
        RefreshRemoteDataSet(CurrentSession().data(), *m_db, provider());
    }

    int m_unitId;
    // Declared before m_source, so it is built first and the source's constructor receives an
    // existing dataset; the constructor's initializer list relies on that order.
    std::unique_ptr<DataSet> m_db;
    DataSource m_source;
};

// What a person does: clicks into another field, then into the edit, and types over its text.
void typeOver(UnitScreen &screen, Tx11dbEdit *edit, const QString &text)
{
    // Clicking the other edit first makes the next click enter the target afresh; Ctrl+A then
    // selects the old text, so the typed text replaces it, e.g. Piece becomes Box.
    QTest::mouseClick(edit == screen.NameE ? screen.NameA : screen.NameE, Qt::LeftButton);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Answers only the login dialog and ignores other windows. The optional pointers are captured by
// value and report the name shown and whether its field was disabled, so what they point to must
// outlive the script. The name is typed only when its field is editable.
BoxScript::Step login(const QString &password, QString *shownName = nullptr, bool *nameLocked = nullptr)
{
    return [=](QWidget *window) {
        auto *dialog = qobject_cast<TSecLogin *>(window);
        if (!dialog)
            return;
        if (shownName)
            *shownName = dialog->XUserName->text();
        if (nameLocked)
            *nameLocked = !dialog->XUserName->isEnabled();
        if (dialog->XUserName->isEnabled())
            dialog->XUserName->setText(AdminName);
        dialog->XPassword->setText(password);
        dialog->btnOk->Click();
    };
}

// Chooses the menu item as a person does.
void choose(TClientMainForm &form, const char *item)
{
    form.findChild<QAction *>(QString::fromLatin1(item))->trigger();
}

// Runs the event loop until the script has answered its windows and none is open any more.
void answerAll(const BoxScript &boxes)
{
    // Waits up to 60 seconds for every step to be used and no modal window to remain; a failure
    // lists the windows seen, joined by |. The final processEvents lets work queued by the closing
    // windows finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.stepsLeft() == 0 && !QApplication::activeModalWidget(); }, 60000))
        << boxes.seen().join(QLatin1Char('|')).toStdString();
    QApplication::processEvents();
}

// The open screen of that class in the main window; none when there is none.
template <class Screen>
Screen *openScreen(TClientMainForm &form)
{
    for (QMdiSubWindow *frame : form.screensArea()->subWindowList())
        if (auto *screen = qobject_cast<Screen *>(frame->widget()))
            return screen;
    return nullptr;
}

QString unitName(const ServerProcess &server, int unitId)
{
    // Reads the database file over its own connection, so the result is what the server stored,
    // not what the client holds; no row gives an empty string.
    db::Connection database(server.databasePath());
    db::Statement name(database, QStringLiteral("SELECT Name_e FROM Units WHERE Unit_id = ?1"));
    name.bind(1, unitId);
    return name.next() ? name.toText(0) : QString();
}

// A client logged in as the administrator to a real server, which the test stops and starts.
class Reconnect : public ::testing::TestWithParam<RemoteTransport>
{
protected:
    static void SetUpTestSuite() { RegisterAllScreens(); }

    void SetUp() override
    {
        // Each test starts without a settings file and with an empty current user, so no earlier
        // login or connection carries over.
        QFile::remove(IniFileName());
        CurrentUser() = TzSecUserInfo();
        db::Connection database(server.databasePath());
        for (const auto &[id, name] : {std::pair{1, "Piece"}, std::pair{2, "Set"}})
            database.execute(QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (?1, ?2, ?2)"),
                             {id, QString::fromLatin1(name)});
        ASSERT_TRUE(server.start());
        // The parameter sets Type to 0 for TCP or 2 for HTTP and fills only the matching port,
        // leaving the other at zero.
        const bool tcp = GetParam() == RemoteTransport::Tcp;
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Type"), tcp ? 0 : 2);
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("TCP"), tcp ? server.tcpPort() : 0);
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("HTTP"), tcp ? 0 : server.httpPort());
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
    }

    void TearDown() override
    {
        // The language test may switch the layout, so it goes back to left-to-right before the
        // settings file is removed.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QFile::remove(IniFileName());
    }

    // The main window after the start-up sequence, shown as a user sees it.
    std::unique_ptr<TClientMainForm> startClient()
    {
        auto form = std::make_unique<TClientMainForm>(dm);
        // The timer is stopped so the start-up sequence runs only at the TimerTimer call below,
        // with the login script already armed; setProgramEnd makes an end set the flag instead of
        // ending the process.
        form->Timer->stop();
        form->setProgramEnd([this] { ended = true; });
        form->setWindowState(Qt::WindowNoState);
        form->resize(1024, 700);
        form->show();
        BoxScript boxes({login(ServerProcess::AdminPassword)});
        form->TimerTimer();
        EXPECT_EQ(CurrentUser().User_name, AdminName);
        return form;
    }

    void restartServer()
    {
        // A clean stop and a new start make the client's next remote call meet the lost
        // connection.
        ASSERT_EQ(server.stop(), 0);
        ASSERT_TRUE(server.start());
    }

    ServerProcess server;
    client::TDM dm;
    bool ended = false;
};

} // namespace

TEST_P(Reconnect, AfterARestartTheNextSaveOffersOnceToLogInAgainAndTheTypedNamesAreSavedThen)
{
    const auto form = startClient();
    auto *first = new UnitScreen(1);
    auto *second = new UnitScreen(2);
    ShowScreen(first);
    ShowScreen(second);
    QApplication::processEvents();
    ASSERT_EQ(first->NameE->text(), QStringLiteral("Piece"));

    restartServer();
    QString shownName;
    bool nameLocked = false;
    // Yes to the offer, then the login, which also records the name shown and whether it was
    // locked.
    BoxScript boxes({BoxScript::click("btnYes"), login(ServerProcess::AdminPassword, &shownName, &nameLocked)});
    // Both saves find the connection gone before the offer comes up.
    typeOver(*first, first->NameE, QStringLiteral("Box"));
    QTest::mouseClick(first->btnSave, Qt::LeftButton);
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Disconnected from the server"));
    typeOver(*second, second->NameE, QStringLiteral("Pack"));
    QTest::mouseClick(second->btnSave, Qt::LeftButton);
    answerAll(boxes);

    EXPECT_EQ(boxes.seen(), (QStringList{Offer, QStringLiteral("SecLogin")})) << "one offer for both screens";
    EXPECT_EQ(shownName, AdminName);
    EXPECT_TRUE(nameLocked) << "the same user logs in again";
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Server Connected"));
    EXPECT_FALSE(ended);
    for (UnitScreen *screen : {first, second}) {
        EXPECT_TRUE(screen->isVisible()) << "the screens stay open";
        EXPECT_TRUE(screen->db().updatesPending()) << "the typed names wait to be saved";
    }
    // The typed names survive while the database still holds Piece: the login saves nothing by
    // itself.
    EXPECT_EQ(first->NameE->text(), QStringLiteral("Box"));
    EXPECT_EQ(unitName(server, 1), QStringLiteral("Piece"));

    // A script without steps records any window that opens, so an empty list shows these saves
    // went through without asking.
    BoxScript none({});
    QTest::mouseClick(first->btnSave, Qt::LeftButton);
    QTest::mouseClick(second->btnSave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(none.seen().isEmpty()) << none.seen().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(unitName(server, 1), QStringLiteral("Box"));
    EXPECT_EQ(unitName(server, 2), QStringLiteral("Pack"));
    EXPECT_FALSE(first->db().updatesPending());
}

// The cash book's next day could not be read while the server was away: after the new login it
// shows that day with its buttons, and New Order keeps what was typed in it.
TEST_P(Reconnect, AfterTheNewLoginTheOpenScreensReadAgainWhatTheyShow)
{
    const QDate today = QDate::currentDate();
    {
        db::Connection database(server.databasePath());
        // The date is stored as year*10000 + month*100 + day, e.g. 2024, 3 and 5 give 20240305, so
        // the cash book opens on a day holding one record.
        database.execute(QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time,"
                                        " Center_id, Order_id, Debits, Credits, Pay_method, User_id, Deleted)"
                                        " VALUES (3, 1, ?1, 900, 0, 0, 0, 250, 0, 2, 0)"),
                         {today.year() * 10000 + today.month() * 100 + today.day()});
    }
    const auto form = startClient();
    ASSERT_TRUE(form->RunCommand(QStringLiteral("btnNewOrder")));
    QApplication::processEvents();
    auto *order = openScreen<TNewOrder>(*form);
    ASSERT_NE(order, nullptr);
    QTest::mouseClick(order->xReceivedID, Qt::LeftButton);
    QTest::keyClicks(order->xReceivedID, QStringLiteral("5521"));
    ASSERT_EQ(order->xReceivedID->text(), QStringLiteral("5521"));
    choose(*form, "nCashBook");
    QApplication::processEvents();
    auto *book = openScreen<TCashBook>(*form);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->db().recordCount(), 1);
    const int day = book->Day();

    restartServer();
    BoxScript boxes({BoxScript::click("btnYes"), login(ServerProcess::AdminPassword)});
    // Showing the next day needs the server, so this click meets the loss and brings the offer.
    QTest::mouseClick(book->btnNext, Qt::LeftButton);
    answerAll(boxes);
    EXPECT_EQ(boxes.seen(), (QStringList{Offer, QStringLiteral("SecLogin")}));

    EXPECT_TRUE(book->db().isActive()) << "the day is read again";
    // After the login the book has moved on to the next day rather than staying where the loss
    // found it.
    EXPECT_NE(book->Day(), day);
    for (QWidget *button :
         std::initializer_list<QWidget *>{book->btnPrior, book->btnNext, book->btnDate, book->BtnDeposit})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(book->btnPrior, Qt::LeftButton);
    EXPECT_EQ(book->Day(), day);
    EXPECT_EQ(book->db().recordCount(), 1);
    EXPECT_EQ(order->xReceivedID->text(), QStringLiteral("5521")) << "what was typed stays";
}

TEST_P(Reconnect, DecliningStaysDisconnectedAndTheNextActionOffersAgainInTheInterfaceLanguage)
{
    WriteIniValue(QStringLiteral("Global"), QStringLiteral("GUI"), 1);
    const auto form = startClient();
    restartServer();
    {
        BoxScript boxes({BoxScript::click("btnNo")});
        choose(*form, "Aboutprogram1");
        answerAll(boxes);
        EXPECT_EQ(boxes.seen(), QStringList{OfferArabic}) << "no about box and no error text of the transport";
        EXPECT_EQ(form->StatusText(0), QStringLiteral("انقطع الاتصال بالخادم"));
    }
    {
        BoxScript boxes({BoxScript::click("btnYes"), login(ServerProcess::AdminPassword)});
        choose(*form, "Aboutprogram1");
        answerAll(boxes);
        EXPECT_EQ(boxes.seen(), (QStringList{OfferArabic, QStringLiteral("SecLogin")}));
        EXPECT_EQ(form->StatusText(0), QStringLiteral("تم التوصيل مع الخادم"));
    }
    QString shownVersion;
    // Connected again, the about box opens without an offer; this step reads its version label and
    // closes it.
    BoxScript about({[&](QWidget *window) {
        if (auto *version = window->findChild<Tx11Label *>(QStringLiteral("LVer")))
            shownVersion = version->caption();
        BoxScript::click("btnOk")(window);
    }});
    choose(*form, "Aboutprogram1");
    EXPECT_TRUE(shownVersion.endsWith(QStringLiteral(": ") + ProgramVersion)) << shownVersion.toStdString();
    EXPECT_FALSE(ended);
}

TEST_P(Reconnect, CancellingTheLoginKeepsTheScreenAndItsEditsAndTheProgramRuns)
{
    const auto form = startClient();
    auto *screen = new UnitScreen(1);
    ShowScreen(screen);
    QApplication::processEvents();
    restartServer();
    {
        // Cancelling the login leaves the client with no session, which the status line and the
        // second offer below show.
        BoxScript boxes({BoxScript::click("btnYes"), BoxScript::click("btnCancel")});
        typeOver(*screen, screen->NameE, QStringLiteral("Box"));
        QTest::mouseClick(screen->btnSave, Qt::LeftButton);
        answerAll(boxes);
        EXPECT_EQ(boxes.seen(), (QStringList{Offer, QStringLiteral("SecLogin")}));
    }
    EXPECT_FALSE(ended) << "a cancelled login after a loss does not end the program";
    EXPECT_EQ(form->StatusText(0), QStringLiteral("Disconnected from the server"));
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->db().updatesPending());
    EXPECT_EQ(screen->NameE->text(), QStringLiteral("Box"));

    // Not logged in, the client holds no connection: the next save offers again.
    BoxScript again({BoxScript::click("btnYes"), login(ServerProcess::AdminPassword)});
    QTest::mouseClick(screen->btnSave, Qt::LeftButton);
    answerAll(again);
    EXPECT_EQ(again.seen(), (QStringList{Offer, QStringLiteral("SecLogin")}));
    // The store is checked after a further save that follows the login.
    QTest::mouseClick(screen->btnSave, Qt::LeftButton);
    EXPECT_EQ(unitName(server, 1), QStringLiteral("Box"));
}

TEST_P(Reconnect, AServerThatGoesAwayDuringTheLoginIsConnectedAgainBeforeTheNextLogin)
{
    TClientMainForm form(dm);
    form.Timer->stop();
    form.setProgramEnd([this] { ended = true; });
    // The first step stops the server just before logging in, so the login fails and a message box
    // follows; the second restarts the server and confirms that box; the third confirms the
    // connection set-up window; the fourth logs in again.
    BoxScript boxes({[this](QWidget *window) {
                         server.stop();
                         login(ServerProcess::AdminPassword)(window);
                     },
                     [this](QWidget *window) {
                         EXPECT_TRUE(server.start());
                         BoxScript::click("btnOk")(window);
                     },
                     BoxScript::click("btnOk"), login(ServerProcess::AdminPassword)});
    form.TimerTimer();

    EXPECT_EQ(boxes.seen(), (QStringList{QStringLiteral("SecLogin"), QStringLiteral("Disconnected from the server"),
                                         QStringLiteral("SetupConnection"), QStringLiteral("SecLogin")}));
    EXPECT_FALSE(ended);
    EXPECT_EQ(CurrentUser().User_name, AdminName);
    EXPECT_EQ(form.StatusText(0), QStringLiteral("Server Connected"));
}

INSTANTIATE_TEST_SUITE_P(Transports, Reconnect, ::testing::Values(RemoteTransport::Tcp, RemoteTransport::Http));
