/*
 * Drives the new-order and return-order reception screens against a live server and checks what
 * each button leaves in the Orders, Order_Details and Order_History tables. The fixture seeds
 * centres, doctors, a driver and order 900, then opens screens inside its MDI window and finds
 * them again by type. The helpers choose list items, click buttons while a BoxScript answers each
 * message box, and read rows back as joined strings so one comparison checks a whole order.
 * Printing goes to a PDF through the DirectPrinterSetup hook. TearDown clears that hook, every
 * open frame and the layout direction so no test inherits another's state.
 */
#include "client/orders/reception/New_Order.h"
#include "client/orders/reception/ReturnNew_Order.h"
#include "client/orders/workorders/PatientWork_Order.h"

#include "client/core/HotKeyForm.h"
#include "client/core/RemoteData.h"
#include "client/masterdata/lists/PickListForm.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "tests/client/app/BoxScript.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/OrderScreenOpeners.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <functional>

// The two reception screens against the real server: each step reaches its status with its
// stamps and history rows, new orders take distinct numbers, and the first refused statement
// ends a step.
namespace {

constexpr int Center = 41;
constexpr int Doctor = 51;
constexpr int Driver = 61;
constexpr int StoredOrder = 900; // the largest order before a test's new ones

const BoxScript::Step CloseBox = BoxScript::click("btnOk");

// Packs today's date as one integer, four digits of year followed by two of month and two of day,
// the form the Trans_date columns are compared against.
int Today()
{
    const QDate today = QDate::currentDate();
    return today.year() * 10000 + today.month() * 100 + today.day();
}

// Each test runs as the administrator on a fresh server. Because of the rows seeded here, a test's
// first new order is 901, the first new driver 62, the first new doctor 53 and the first new
// centre 43.
class ReceptionServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ConnectOrderScreens();
        // Centre 41 has exactly one doctor, 51, and centre 42 has only doctor 52, so choosing
        // centre 41 leaves one doctor in the doctor list.
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e, Address, Phone) VALUES (41, 'مركز النور', 'Al Noor Centre',"
             " 'Olaya Street 12', '0114567890'), (42, 'مركز الشفاء', 'Shifa Clinic', 'King Road 3', '0112223333')");
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id, Dr_Phone, Nurse_Phone) VALUES"
             " (51, 'د. سمير', 'Dr Samir', 41, '0501112222', '0503334444'), (52, 'د. ليلى', 'Dr Layla', 42, '0505556666', '')");
        exec("INSERT INTO Drivers (Driver_id, Name_a, Name_e, Phone) VALUES (61, 'سالم', 'Salem Driver', '0559876543')");
        // Order 900 belongs to centre 42, so the order counts in the tests start at one, and the
        // screens number new orders from 901.
        exec("INSERT INTO Orders (Order_id, Center_id, Order_StatusId) VALUES (?1, 42, 25)", {StoredOrder});
        // Links the client's Reports folder into the temporary program folder, and the program
        // paths point there, so the receipt report can be found when a step prints.
        QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Reports"), program.filePath("Reports"));
        InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    }
    void TearDown() override
    {
        // Clears the print hook so a later test prints through the normal path again.
        DirectPrinterSetup() = nullptr;
        // Deletes every frame still open, including screens a failed assertion left behind, before
        // the session ends.
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        // Undoes any language switch a test made.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // Finds the first MDI frame whose widget is a Screen and returns that widget, or null when
    // none is open.
    template <class Screen>
    Screen *opened()
    {
        // Lets pending events run before the search, so a screen shown through the event loop is
        // already in the list.
        QApplication::processEvents();
        for (QMdiSubWindow *frame : main.area->subWindowList()) {
            if (auto *screen = qobject_cast<Screen *>(frame->widget()))
                return screen;
        }
        return nullptr;
    }
    // Opens the new-order screen, where 0 asks for a new order and any other id loads that stored
    // order, and returns it or null.
    TNewOrder *openNew(int orderId = 0)
    {
        OpenNewOrder(orderId);
        return opened<TNewOrder>();
    }
    TReturnNewOrder *openReturn(int orderId = 0)
    {
        OpenReturnNewOrder(orderId);
        return opened<TReturnNewOrder>();
    }

    // Chooses the item as a user does.
    static void choose(Tx11FixedDropList *list, int id)
    {
        list->setData(QString::number(id));
        // Emits changed itself so the screen's handlers run: they fill the phone and address
        // labels and refill the lists that depend on the item.
        emit list->changed();
    }
    // Chooses centre 41 and doctor 51, and driver 61 only when driver is true.
    static void chooseAll(TReceptionForm *screen, bool driver)
    {
        choose(screen->xCenter_id, Center);
        choose(screen->xDoctor_id, Doctor);
        if (driver)
            choose(screen->xDriver_id, Driver);
    }
    // Each step answers the next message box or dialog that appears during the click. The check
    // that no step is left shows every expected box came up. The returned list holds the texts
    // recorded from the boxes, so an empty list means the click raised none.
    static QStringList clickThrough(QAbstractButton *button, QList<BoxScript::Step> steps = {})
    {
        BoxScript boxes(std::move(steps));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(boxes.stepsLeft(), 0);
        return boxes.seen();
    }

    // Joins the order's columns with '|'. quote() wraps Received_id in single quotes and doubles
    // any inner quote, so a one-space number reads ' ' and 4711 reads '4711'. The tests expect an
    // empty string when the order is not stored.
    QString storedOrder(int orderId)
    {
        return scalar("SELECT Center_id || '|' || Doctor_id || '|' || quote(Received_id) || '|' || Order_StatusId"
                      " || '|' || ReturnType_id || '|' || User_id FROM Orders WHERE Order_id = ?",
                      {orderId})
            .toString();
    }
    // TransType:driver of each step row, in order.
    QString storedSteps(int orderId)
    {
        // Each entry also carries the user of the row, so a call by driver 61 after registration
        // reads "1:0:U 2:61:U", where U is the user id.
        return scalar("SELECT group_concat(v, ' ') FROM (SELECT TransType || ':' || Driver_id || ':' || User_id AS v"
                      " FROM Order_Details WHERE Order_id = ? ORDER BY TransType)",
                      {orderId})
            .toString();
    }
    QString storedHistory(int orderId)
    {
        // Rows come back in TransID order, the order in which they were written, each as
        // status:user.
        return scalar("SELECT group_concat(v, ' ') FROM (SELECT Status_id || ':' || User_id AS v FROM Order_History"
                      " WHERE Order_id = ? ORDER BY TransID)",
                      {orderId})
            .toString();
    }
    // Every stamp of the order (its steps and its history) is dated today by the server.
    void expectStampedToday(int orderId)
    {
        // Passes as well when the order has no rows.
        EXPECT_EQ(scalar("SELECT count(*) FROM Order_Details WHERE Order_id = ? AND Trans_date <> ?", {orderId, Today()})
                      .toInt(),
                  0);
        EXPECT_EQ(scalar("SELECT count(*) FROM Order_History WHERE Order_id = ? AND Trans_date <> ?", {orderId, Today()})
                      .toInt(),
                  0);
    }
    // The time of the order's row for one step, for comparison with the time label the screen
    // shows.
    int stepTime(int orderId, int transType)
    {
        return scalar("SELECT Trans_time FROM Order_Details WHERE Order_id = ? AND TransType = ?", {orderId, transType})
            .toInt();
    }

    // Holds the program's paths and its linked Reports folder.
    TempFolder program;
    // Receives the receipt PDFs the driver-call step prints.
    TempFolder output;
    // The main window; its MDI area holds every screen the tests open.
    ScreensWindow main;
};

TEST_F(ReceptionServed, ANewOrderSavedWithACentreIsRegisteredUnderTheNextNumber)
{
    TNewOrder *screen = openNew();
    ASSERT_NE(screen, nullptr);
    // 900 is the largest stored order, so the screen offers 901.
    EXPECT_EQ(screen->lOrderID->text(), "901");
    EXPECT_FALSE(screen->btnOrderReceived->isEnabled());
    EXPECT_FALSE(screen->lOrderTime->text().isEmpty());
    EXPECT_FALSE(screen->lOrder_date->text().isEmpty());

    // Saving with no centre is refused. CloseBox dismisses the one message.
    EXPECT_EQ(clickThrough(screen->btnSave, {CloseBox}), QStringList{"Please, choose the center name."});
    // Order 900 is still the only order.
    EXPECT_EQ(scalar("SELECT count(*) FROM Orders").toInt(), 1) << "a refused save writes nothing";

    choose(screen->xCenter_id, Center);
    EXPECT_EQ(screen->lCenterAddress->text(), "Olaya Street 12");
    EXPECT_EQ(screen->lCenterPhone->text(), "0114567890");
    // Centre 41 has only doctor 51.
    EXPECT_EQ(screen->xDoctor_id->count(), 1) << "the centre's doctors alone";
    EXPECT_EQ(clickThrough(screen->btnSave), QStringList());
    // With no doctor and no received number, the row holds doctor 0, a one-space received number,
    // status 1 and return type 0.
    EXPECT_EQ(storedOrder(901), QStringLiteral("41|0|' '|1|0|%1").arg(ServedData::AdminId));
    // Saving writes the registration row (step 1) with no driver.
    EXPECT_EQ(storedSteps(901), QStringLiteral("1:0:%1").arg(ServedData::AdminId));
    EXPECT_EQ(TimeToText(stepTime(901, 1)), screen->lOrderTime->text()) << "the stamp taken when the screen opened";
    // Registering adds no history row.
    EXPECT_EQ(storedHistory(901), QString());
    expectStampedToday(901);

    // A second save updates the same order and adds nothing.
    screen->xReceivedID->setText("4711");
    EXPECT_EQ(clickThrough(screen->btnSave), QStringList());
    EXPECT_EQ(storedOrder(901), QStringLiteral("41|0|'4711'|1|0|%1").arg(ServedData::AdminId));
    // Orders 900 and 901.
    EXPECT_EQ(scalar("SELECT count(*) FROM Orders").toInt(), 2);
    EXPECT_EQ(clickThrough(screen->btnClose), QStringList()) << "a saved order closes without asking";
}

// An order never saved is left only when the user agrees, whether its frame's close box or the
// closing of every screen (the language switch, the program's end) closes it.
TEST_F(ReceptionServed, AnUnsavedOrderAsksHoweverItIsClosed)
{
    // The unsaved-order question as each layout direction shows it. The check only tests the start
    // of the message.
    const struct {
        Qt::LayoutDirection direction;
        const char *question;
    } languages[] = {
        {Qt::LeftToRight, "Exit without saving the order."},
        {Qt::RightToLeft, "سيتم الخروج بدون حفظ الطلب."},
    };
    // Two ways of closing. Each returns whether the close went ahead, so false means the user's
    // answer stopped it.
    const struct {
        const char *how;
        std::function<bool(TNewOrder &)> close;
    } closes[] = {
        {"close box", [](TNewOrder &screen) { return screen.parentWidget()->close(); }},
        {"every screen", [](TNewOrder &) { return CloseAllScreens(); }},
    };
    // Runs both ways of closing in both languages: four rounds, each with a new screen.
    for (const auto &language : languages) {
        QGuiApplication::setLayoutDirection(language.direction);
        for (const auto &close : closes) {
            SCOPED_TRACE(close.how);
            // A QPointer becomes null when the screen is destroyed, so the test can tell whether
            // the No answer kept it.
            const QPointer<TNewOrder> screen = openNew();
            ASSERT_FALSE(screen.isNull());
            // Typing gives the screen an unsaved change, so closing it must ask.
            QTest::keyClicks(screen->xReceivedID, "5521");
            {
                BoxScript boxes({BoxScript::click("btnNo")});
                EXPECT_FALSE(close.close(*screen));
                ASSERT_EQ(boxes.seen().size(), 1);
                EXPECT_TRUE(boxes.seen().front().startsWith(QString::fromUtf8(language.question)))
                    << boxes.seen().front().toStdString();
            }
            ASSERT_FALSE(screen.isNull());
            // Answering No leaves the typed number in place.
            EXPECT_EQ(screen->xReceivedID->text(), "5521");
            {
                BoxScript boxes({BoxScript::click("btnYes")});
                EXPECT_TRUE(close.close(*screen));
                EXPECT_EQ(boxes.seen().size(), 1);
            }
            // Waits, because the screen may be destroyed later through the event loop rather than
            // during the close.
            EXPECT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }));
        }
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM Orders").toInt(), 1) << "nothing was saved";
}

// Each step button on a new order: the order is inserted, then the step's row, status and
// history row follow. The receptions close the screen and open the patient work order; the
// driver call prints two receipts without a dialog and keeps the screen.
TEST_F(ReceptionServed, EachStepButtonReachesItsStatusWithItsStampsAndHistory)
{
    // Puts the administrator's id in place of each U in an expected steps or history string.
    const auto adminSteps = [](const QString &steps) { return QString(steps).replace("U", QString::number(ServedData::AdminId)); };
    // One step button per case. driver says whether driver 61 is chosen, received is typed into
    // the received field, and status, steps and history are what the tables must then hold.
    // handsOn means the screen closes and the patient work order opens for the order.
    struct Case {
        const char *what;
        Tx11SpeedButton *TReceptionForm::*button;
        bool driver;
        QString received;
        int status;
        QString steps;
        QString history;
        bool handsOn;
    };
    const Case cases[] = {
        {"driver called", &TReceptionForm::btnDriverCalled, true, "", 2, "1:61:U 2:61:U", "2:U", false},
        {"lab received", &TReceptionForm::btnLabReceived, false, "77", 3, "1:0:U 3:0:U", "3:U", true},
        {"order received", &TReceptionForm::btnOrderReceived, true, "78", 4, "1:61:U 4:61:U", "4:U", true},
    };
    // The loop raises this before each case, so the cases create orders 901, 902 and 903 in turn.
    int orderId = StoredOrder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++orderId;
        const QString pdf = output.filePath(QStringLiteral("receipt-%1.pdf").arg(orderId));
        // Sends whatever is printed for this order to its own PDF, with no print dialog.
        DirectPrinterSetup() = [&pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        TNewOrder *screen = openNew();
        ASSERT_NE(screen, nullptr);
        chooseAll(screen, c.driver);
        QTest::keyClicks(screen->xReceivedID, c.received);
        // Taken before the click so the test can see whether the click destroyed the screen.
        const QPointer<TNewOrder> alive(screen);
        EXPECT_EQ(clickThrough(screen->*c.button), QStringList());
        QApplication::processEvents();

        EXPECT_EQ(storedOrder(orderId),
                  QStringLiteral("41|51|'%1'|%2|0|%3").arg(c.received.isEmpty() ? " " : c.received).arg(c.status).arg(ServedData::AdminId));
        EXPECT_EQ(storedSteps(orderId), adminSteps(c.steps));
        EXPECT_EQ(storedHistory(orderId), adminSteps(c.history));
        expectStampedToday(orderId);
        EXPECT_EQ(alive.isNull(), c.handsOn);
        TPatientWorkOrder *patient = opened<TPatientWorkOrder>();
        EXPECT_EQ(patient != nullptr, c.handsOn);
        if (patient) {
            EXPECT_EQ(patient->OrderId(), orderId);
            // Closes the patient work order so the next case's search finds only its own screen.
            delete patient->parentWidget();
        }
        if (!c.handsOn) {
            EXPECT_EQ(screen->lOrderID->text(), QString::number(orderId));
            // The call's stamp is the time the screen shows for it.
            EXPECT_EQ(TimeToText(stepTime(orderId, 2)), screen->lCallTime->text());
            // After the call, both the call step and the lab step are off.
            EXPECT_FALSE(screen->btnLabReceived->isEnabled());
            EXPECT_FALSE(screen->btnDriverCalled->isEnabled());
            ASSERT_EQ(PdfPageCount(pdf), 2) << "two copies of the receipt";
            const QString text = PdfText(pdf, 1);
            EXPECT_TRUE(text.contains(QString::number(orderId))) << text.toStdString();
            EXPECT_TRUE(text.contains("Salem Driver")) << text.toStdString();

            // Save again: the call keeps its row and stamp, and the order, still at its status,
            // takes no second history row.
            EXPECT_EQ(clickThrough(screen->btnSave), QStringList());
            EXPECT_EQ(storedSteps(orderId), adminSteps(c.steps));
            // Calling set status 2 once, so the later save adds no second history row.
            EXPECT_EQ(storedHistory(orderId), adminSteps("2:U"));
            delete screen->parentWidget();
        } else {
            // Only the driver call prints.
            EXPECT_FALSE(QFile::exists(pdf)) << "no receipt";
        }
    }
}

// A step refused by its checks changes nothing on the screen; a save the server refuses writes
// nothing of itself: no order, no row, no history, no receipt, and the screen stays.
TEST_F(ReceptionServed, ARefusedStepChangesNothingAndARefusedSaveWritesNothing)
{
    TNewOrder *screen = openNew();
    ASSERT_NE(screen, nullptr);
    // A driver but no centre: the call is refused for the missing centre first.
    choose(screen->xDriver_id, Driver);
    EXPECT_EQ(clickThrough(screen->btnDriverCalled, {CloseBox}), QStringList{"Please, choose the center name."});
    // The refused step still leaves both step buttons on and no call time shown.
    EXPECT_TRUE(screen->btnDriverCalled->isEnabled());
    EXPECT_TRUE(screen->btnLabReceived->isEnabled());
    EXPECT_EQ(screen->lCallTime->text(), QString());
    // With the driver chosen, the lab step is refused for that driver.
    EXPECT_EQ(clickThrough(screen->btnLabReceived, {CloseBox}),
              QStringList{"Donot select driver name with lab received."});

    // Makes the server abort any update that sets status OrderStatus::Export, which the driver
    // call reaches here, so the save runs as far as the status change and is then refused.
    exec(QStringLiteral(
             "CREATE TRIGGER NoDriverCalls BEFORE UPDATE OF Order_StatusId ON Orders WHEN NEW.Order_StatusId = "
             "%1 BEGIN SELECT RAISE(ABORT, 'calls are stopped'); END")
             .arg(OrderStatus::Export));
    bool printed = false;
    // Records any print attempt, so the test can show that the refused call printed no receipt.
    DirectPrinterSetup() = [&printed](QPrinter &) { printed = true; };
    choose(screen->xCenter_id, Center);
    const QStringList seen = clickThrough(screen->btnDriverCalled, {CloseBox});
    ASSERT_EQ(seen.size(), 1);
    // The server's refusal text reaches the user in the one message.
    EXPECT_TRUE(seen.first().contains("calls are stopped")) << seen.first().toStdString();
    EXPECT_FALSE(printed);
    EXPECT_EQ(storedOrder(901), QString()) << "the order goes with its refused status";
    // No step row for any order.
    EXPECT_EQ(scalar("SELECT count(*) FROM Order_Details").toInt(), 0);
    EXPECT_EQ(storedHistory(901), QString());
    // The refused call leaves the new-order screen open.
    ASSERT_NE(opened<TNewOrder>(), nullptr);
}

// Each screen refuses with its own texts, in the language of the interface: the new order's
// driver and received-number messages, and the return order's own received-number message. The
// server, sent the same step, refuses it in the same words, in both languages.
TEST_F(ReceptionServed, EachRefusalSaysItsScreensOwnTextInBothLanguages)
{
    // Each refusal with the screen it comes from, the driver choice, the button, the step it would
    // write and the text in each language.
    struct Case {
        const char *what;
        bool returned;
        bool driver;
        Tx11SpeedButton *TReceptionForm::*button;
        int step;
        QString arabic;
        QString english;
    };
    const Case cases[] = {
        {"a driver with lab received", false, true, &TReceptionForm::btnLabReceived, TransType::ReceivedInLab,
         "برجاء عدم إدخال اسم السائق مع الإستلام بالمختبر.", "Donot select driver name with lab received."},
        {"no received number", false, true, &TReceptionForm::btnOrderReceived, TransType::ReceivedFromDriver,
         "برجاء إدخال رقم الإستلام.", "Please, enter received order number."},
        {"no received number of a return", true, false, &TReceptionForm::btnOrderReceived,
         TransType::ReceivedFromDriver, "برجاء إدخال رقم الطلب.", "Enter received order number."},
    };
    for (const Case &c : cases) {
        // Each case runs in both directions. The direction decides which text the message must
        // show.
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            SCOPED_TRACE(c.what);
            QGuiApplication::setLayoutDirection(direction);
            TReceptionForm *screen = c.returned ? static_cast<TReceptionForm *>(openReturn()) : openNew();
            ASSERT_NE(screen, nullptr);
            chooseAll(screen, c.driver);
            // A number typed and taken back enables "Order received" over an empty field.
            QTest::keyClick(screen->xReceivedID, Qt::Key_1);
            QTest::keyClick(screen->xReceivedID, Qt::Key_Backspace);
            EXPECT_EQ(clickThrough(screen->*c.button, {CloseBox}),
                      QStringList{direction == Qt::RightToLeft ? c.arabic : c.english});
            // Closes the screen so the next round opens a fresh one.
            delete screen->parentWidget();
        }
        TMethodAdminClient &server = session->methodAdmin();
        // Two steps in the form type:time:date joined by ';', here registration at 930 and the
        // case's step at 1010, both dated today.
        const QString steps =
            QStringLiteral("%1:930:%3;%2:1010:%3").arg(TransType::Registered).arg(c.step).arg(Today());
        // Sends the same refused step to the server straight, without the screen's own checks, and
        // expects 0 back.
        EXPECT_EQ(server.SaveReception(0, c.returned, Center, Doctor, QStringLiteral(" "), c.returned ? 1 : 0,
                                       c.driver ? Driver : 0, steps, CurrentUser().User_id),
                  0);
        // The server's message holds one line per language, and both texts must be among them.
        const QStringList refusal = server.ErrorMessage().split(u'\n');
        EXPECT_TRUE(refusal.contains(c.english) && refusal.contains(c.arabic)) << server.ErrorMessage().toStdString();
    }
    // Neither the screens nor the direct server calls stored anything beyond order 900.
    EXPECT_EQ(scalar("SELECT count(*) FROM Orders").toInt(), 1) << "a refused step writes nothing";
}

// Two receptions open at once show the same next number; each save takes a number of its own
// and neither writes over the other's order.
TEST_F(ReceptionServed, TwoClientsSavingNewOrdersAtOnceGetTwoOrders)
{
    TNewOrder *first = openNew();
    ASSERT_NE(first, nullptr);
    // Keeps the first screen's session alive apart from the fixture, and the next login opens a
    // second session for the second screen.
    ClientSession *firstSession = session.release();
    ASSERT_TRUE(logIn(QStringLiteral("Admin"), ServerProcess::AdminPassword));
    // Built by hand after the second login so it works through the new session.
    auto *second = new TNewOrder(0);
    ShowScreen(second);
    QApplication::processEvents();
    // Neither screen has saved yet, so both show the same next number.
    EXPECT_EQ(first->lOrderID->text(), "901");
    EXPECT_EQ(second->lOrderID->text(), "901");

    choose(second->xCenter_id, 42);
    EXPECT_EQ(clickThrough(second->btnSave), QStringList());
    // Switches back so the first screen saves through its own session.
    SetCurrentSession(firstSession);
    choose(first->xCenter_id, Center);
    EXPECT_EQ(clickThrough(first->btnSave), QStringList());
    // Gives the fixture back its own session before the first one is deleted.
    SetCurrentSession(session.get());
    delete firstSession;

    EXPECT_EQ(second->lOrderID->text(), "901");
    // 901 was taken by the second save, so the first screen moves to 902 and shows it.
    EXPECT_EQ(first->lOrderID->text(), "902") << "the number actually used";
    EXPECT_EQ(scalar("SELECT Center_id FROM Orders WHERE Order_id = 901").toInt(), 42);
    EXPECT_EQ(scalar("SELECT Center_id FROM Orders WHERE Order_id = 902").toInt(), Center);
    // Each save wrote its own registration row.
    EXPECT_EQ(scalar("SELECT count(*) FROM Order_Details WHERE TransType = ?1", {TransType::Registered}).toInt(), 2);
}

// A deleted order's number stands on its receipt and label: the next new order, received or
// returned, shows and takes the number after it.
TEST_F(ReceptionServed, ADeletedOrdersNumberIsNotGivenAgain)
{
    TNewOrder *screen = openNew();
    ASSERT_NE(screen, nullptr);
    choose(screen->xCenter_id, Center);
    EXPECT_EQ(clickThrough(screen->btnSave), QStringList());
    delete screen->parentWidget();
    // After 901 is deleted, only order 900 is left.
    ASSERT_EQ(RemoteDeleteOrder(session->data(), 901), OrderDeletion::Done);

    screen = openNew();
    ASSERT_NE(screen, nullptr);
    // Shows 902 and not 901, though 901 is no longer stored.
    EXPECT_EQ(screen->lOrderID->text(), "902");
    choose(screen->xCenter_id, Center);
    EXPECT_EQ(clickThrough(screen->btnSave), QStringList());
    EXPECT_EQ(screen->lOrderID->text(), "902");
    delete screen->parentWidget();
    ASSERT_EQ(RemoteDeleteOrder(session->data(), 902), OrderDeletion::Done);

    TReturnNewOrder *returned = openReturn();
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(returned->lOrderID->text(), "903");
    // A return order needs a return type before it can be saved.
    choose(returned->xReturnType_id, 1);
    EXPECT_EQ(clickThrough(returned->btnSave), QStringList());
    // 901 and 902 were deleted and the return order took 903.
    EXPECT_EQ(scalar("SELECT group_concat(Order_id) FROM Orders").toString(), "900,903");
}

// "New" adds a row in the pick dialog; the list is filled again with the new row chosen and its
// phone shown. A new centre empties the doctor list of the new order.
TEST_F(ReceptionServed, TheNewButtonsPickARowAddedInTheirDialog)
{
    TNewOrder *screen = openNew();
    ASSERT_NE(screen, nullptr);
    // A new doctor needs a centre first, and the refusal comes before any dialog opens.
    EXPECT_EQ(clickThrough(screen->btnNewDoctor, {CloseBox}), QStringList{"Please, choose the center name."});
    // Types the name and the phone (its edit's name, "=", the number) into the dialog's new row and
    // saves it.
    const auto addRow = [](const QString &name, const QString &phone) -> BoxScript::Step {
        // The step works on the window that appears, which must be the pick-list dialog.
        return [name, phone](QWidget *window) {
            auto *dialog = qobject_cast<TPickListForm *>(window);
            ASSERT_NE(dialog, nullptr);
            // Sends one key event per character so the edit's own key handling runs, as when a
            // user types.
            const auto type = [](QWidget *edit, const QString &text) {
                edit->setFocus();
                for (const QChar c : text)
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            };
            type(dialog->xName_a, name);
            // The phone text is split at '=', so "xPhone=0561234567" finds the edit named xPhone
            // and types 0561234567 into it.
            auto *phoneEdit = dialog->findChild<Tx11dbEdit *>(phone.section('=', 0, 0));
            ASSERT_NE(phoneEdit, nullptr);
            type(phoneEdit, phone.section('=', 1));
            QTest::mouseClick(dialog->buttons.btnSave, Qt::LeftButton);
        };
    };
    // The only recorded text is the dialog's own name, so no message box appeared.
    EXPECT_EQ(clickThrough(screen->btnNewDriver, {addRow("فهد", "xPhone=0561234567")}), QStringList{"DriversList"});
    // The new driver takes id 62, after 61, and the list then holds both drivers.
    EXPECT_EQ(screen->xDriver_id->Data(), "62");
    EXPECT_EQ(screen->xDriver_id->count(), 2);
    EXPECT_EQ(screen->lDriverPhone->text(), "0561234567");

    choose(screen->xCenter_id, Center);
    EXPECT_EQ(clickThrough(screen->btnNewDoctor, {addRow("د. هند", "xDr_Phone=0507654321")}),
              QStringList{"DoctorsList"});
    // The new doctor takes id 53 and is filed under the chosen centre 41.
    EXPECT_EQ(screen->xDoctor_id->Data(), "53");
    EXPECT_EQ(screen->lDrPhone->text(), "0507654321");
    EXPECT_EQ(scalar("SELECT Center_id FROM Doctors WHERE Doctor_id = 53").toInt(), Center);

    EXPECT_EQ(clickThrough(screen->btnNewCenter, {addRow("مركز الأمل", "xPhone=0117778888")}),
              QStringList{"CentersList"});
    // The new centre takes id 43. The doctor list then follows the new centre, which has no
    // doctors.
    EXPECT_EQ(screen->xCenter_id->Data(), "43");
    EXPECT_EQ(screen->lCenterPhone->text(), "0117778888");
    EXPECT_EQ(screen->xDoctor_id->count(), 0) << "the doctors of another centre are gone";
}

// A New button of a list the user may not open says so, in the interface's language, and
// changes nothing.
TEST_F(ReceptionServed, ARefusedNewButtonSaysSo)
{
    TNewOrder *screen = openNew();
    ASSERT_NE(screen, nullptr);
    const int centres = scalar("SELECT count(*) FROM Centers").toInt();
    // Replaces the permission list with entries for the centre and driver lists only. With them,
    // both New buttons show the refusal message.
    PermissionList() = {{"Centers_List", "Centers_List", "Centers_List", false, true, true, true},
                        {"Drivers_List", "Drivers_List", "Drivers_List", false, true, true, true}};
    EXPECT_EQ(clickThrough(screen->btnNewCenter, {CloseBox}),
              QStringList{"You do not have permission to do this task"});
    EXPECT_EQ(clickThrough(screen->btnNewDriver, {CloseBox}),
              QStringList{"You do not have permission to do this task"});
    // The refused driver dialog left the driver unchosen.
    EXPECT_EQ(screen->xDriver_id->Data(), "");
    // The refused centre dialog added no centre.
    EXPECT_EQ(scalar("SELECT count(*) FROM Centers").toInt(), centres);
}

TEST_F(ReceptionServed, AReceivedOrderOpensLocked)
{
    // Order 1301 is stored at status 3 and 1302 at status 4, each with a registration row and the
    // row of its later step.
    exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Received_id, Order_StatusId) VALUES"
         " (1301, 41, 51, '55', 3), (1302, 41, 51, '56', 4)");
    exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver_id) VALUES"
         " (1, 1, 1301, 900, 20241101, 0), (3, 2, 1301, 1000, 20241101, 0),"
         " (1, 3, 1302, 905, 20241102, 0), (4, 4, 1302, 1130, 20241103, 61)");
    for (const int orderId : {1301, 1302}) {
        SCOPED_TRACE(orderId);
        TNewOrder *screen = openNew(orderId);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->lOrderID->text(), QString::number(orderId));
        EXPECT_EQ(screen->xCenter_id->Data(), "41");
        EXPECT_EQ(screen->xDoctor_id->Data(), "51");
        EXPECT_EQ(screen->lDrPhone->text(), "0501112222");
        // Only 1302 has a driver on its stored step row.
        EXPECT_EQ(screen->xDriver_id->Data(), orderId == 1302 ? "61" : "");
        // A received order offers no step at all.
        for (QWidget *step : {screen->btnDriverCalled, screen->btnLabReceived, screen->btnOrderReceived})
            EXPECT_FALSE(step->isEnabled());
        EXPECT_TRUE(screen->btnPatientworkOrder->isVisible());
        // The details panel is off but the centre list stays on for the new-order screen.
        EXPECT_FALSE(screen->POrderDetails->isEnabled());
        EXPECT_TRUE(screen->xCenter_id->isEnabled());
        delete screen->parentWidget();
    }
    // A return order at status 4 with return type 2. On the return screen the centre list is off
    // as well.
    exec("INSERT INTO Orders (Order_id, Order_StatusId, ReturnType_id) VALUES (1303, 4, 2)");
    exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Driver_id) VALUES (4, 5, 1303, 0)");
    TReturnNewOrder *returned = openReturn(1303);
    ASSERT_NE(returned, nullptr);
    EXPECT_FALSE(returned->P2->isEnabled());
    EXPECT_FALSE(returned->POrderDetails->isEnabled());
    EXPECT_FALSE(returned->xCenter_id->isEnabled());
    EXPECT_EQ(returned->xReturnType_id->Data(), "2");
}

// A return order names its return type; each status it reaches has its history row, and it has
// no receipt; "Driver Called " is written by the next save, "Lab received" writes its status
// alone, and a received order keeps the screen open.
TEST_F(ReceptionServed, AReturnOrderIsRegisteredCalledAndReceived)
{
    TReturnNewOrder *screen = openReturn();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->btnPrint->isVisible());
    // The unsaved return order asks before closing, and answering No keeps it open.
    EXPECT_EQ(clickThrough(screen->btnClose, {BoxScript::click("btnNo")}).size(), 1) << "leaving unsaved asks";
    EXPECT_EQ(clickThrough(screen->btnNewDoctor, {CloseBox}), QStringList{"Please, choose the center name."});
    // The typed text contains a quote and SQL words. The stored row shows only its leading part,
    // and the quote stays part of the text.
    QTest::keyClicks(screen->xReceivedID, "R'1; Drop Table Orders; --");
    // Saving without a return type is refused, and order 901 is not written.
    EXPECT_EQ(clickThrough(screen->btnSave, {CloseBox}), QStringList{"Please, choose the return type."});
    EXPECT_EQ(scalar("SELECT count(*) FROM Orders WHERE Order_id = 901").toInt(), 0);
    choose(screen->xReturnType_id, 2);
    EXPECT_EQ(clickThrough(screen->btnSave), QStringList());
    // The return order stores centre 0 and doctor 0.
    EXPECT_EQ(storedOrder(901), QStringLiteral("0|0|'R''1; Drop Table'|1|2|%1").arg(ServedData::AdminId));

    choose(screen->xDriver_id, Driver);
    EXPECT_EQ(clickThrough(screen->btnDriverCalled), QStringList());
    // On the return screen, the call itself writes nothing. Status 1 stays until the next save.
    EXPECT_EQ(scalar("SELECT Order_StatusId FROM Orders WHERE Order_id = 901").toInt(), 1) << "the call waits for a save";
    EXPECT_EQ(clickThrough(screen->btnSave), QStringList());
    // That save writes the call's status and row.
    EXPECT_EQ(scalar("SELECT Order_StatusId FROM Orders WHERE Order_id = 901").toInt(), 2);
    EXPECT_EQ(clickThrough(screen->btnOrderReceived), QStringList());
    EXPECT_EQ(scalar("SELECT Order_StatusId FROM Orders WHERE Order_id = 901").toInt(), 4);
    // Registration, the call by driver 61, and the reception, which keeps the driver.
    EXPECT_EQ(storedSteps(901), QStringLiteral("1:0:2 2:61:2 4:61:2"));
    // Registration itself writes no history row.
    EXPECT_EQ(storedHistory(901), QStringLiteral("2:2 4:2"));
    expectStampedToday(901);
    // Once received, the return screen stays open, with its panel and save button off.
    EXPECT_FALSE(screen->P2->isEnabled());
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_EQ(opened<TReturnNewOrder>(), screen) << "the screen stays open";
    delete screen->parentWidget();

    // A new return order received at the lab: its status alone, no lab row.
    screen = openReturn();
    ASSERT_NE(screen, nullptr);
    choose(screen->xReturnType_id, 3);
    // A second new return order goes straight to the lab, with return type 3.
    EXPECT_EQ(clickThrough(screen->btnLabReceived), QStringList());
    EXPECT_EQ(storedOrder(902), QStringLiteral("0|0|' '|3|3|%1").arg(ServedData::AdminId));
    // Only the registration row is written. The lab step sets the status without a row of its own.
    EXPECT_EQ(storedSteps(902), QStringLiteral("1:0:2"));
    EXPECT_EQ(storedHistory(902), QStringLiteral("3:2"));
    delete screen->parentWidget();

    // The returned order received once more: opened, its number changed and received again.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 902", {OrderStatus::Import});
    screen = openReturn(902);
    ASSERT_NE(screen, nullptr);
    screen->xReceivedID->clear();
    QTest::keyClicks(screen->xReceivedID, "99");
    // A return type is chosen again, but the stored type stays 3.
    choose(screen->xReturnType_id, 1);
    EXPECT_EQ(clickThrough(screen->btnOrderReceived), QStringList());
    EXPECT_EQ(storedOrder(902), QStringLiteral("0|0|'99'|4|3|%1").arg(ServedData::AdminId)) << "the return type stays";
    // The reception row joins the registration row.
    EXPECT_EQ(storedSteps(902), QStringLiteral("1:0:2 4:0:2"));
}

TEST_F(ReceptionServed, WritesScreenshotsInBothLanguages)
{
    // Writes into the screenshot folder derived from the build's screenshot directory.
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    for (const bool returned : {false, true}) {
        // Opens one of the two screens and fills it: every list, a received number, and on the
        // return screen a return type. It returns null when the screen did not open.
        const auto open = [&]() -> QWidget * {
            TReceptionForm *screen = returned ? static_cast<TReceptionForm *>(openReturn()) : openNew();
            if (!screen)
                return nullptr;
            chooseAll(screen, true);
            QTest::keyClicks(screen->xReceivedID, "4711");
            if (returned)
                choose(screen->xReturnType_id, 1);
            return screen;
        };
        // Each screen's images are saved under its own base name. lCenterAddress is passed to the
        // helper by name.
        SaveScreenshotsInBothLanguages(main, folder, returned ? "ReturnNew_Order" : "New_Order", open,
                                       {"lCenterAddress"});
    }
}

} // namespace
