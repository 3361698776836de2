#include "client/orders/workorders/PrepareWork_Order.h"

#include "client/core/PickDialog.h"
#include "client/core/ServerMethodProxies.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "client/orders/order/OrderHeaderView.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/workorders/WorkOrderScreenTesting.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QTest>

namespace {

constexpr int OrderId = 1601;
constexpr int OtherOrder = 1602;
const QString Admin = QStringLiteral("5:%1").arg(ServedData::AdminId); // a history step of status 5 by the admin

// Order 1601 of a centre and doctor, past the job order's approval (status 12) with order-level
// entries and remarks stored; order 1602 bare. The screens open in a main window whose program
// folder holds the label templates and pictures of the built client.
class PrepareWorkOrderServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        for (const char *row : CentreAndDoctorRows)
            exec(QString::fromUtf8(row));
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_a, Patient_name_e, "
             "Patient_Phone, Patient_Age, Dental_StatusId, Delivery_date, GumCount, ShoulderCount, GoldWeight, "
             "EmaxType, Remarks) VALUES (1601, 41, 51, 12, 'هدى', 'Huda O''Neil', '0567778888', 34, 2, 20241105, 2, "
             "0, 0, 'E.max Press', 'Keep the old shade')");
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId) VALUES (1602, 41, 51, 4)");
        for (const char *folder : {"Reports", "Photos"})
            QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/") + folder, program.filePath(folder));
        InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    }
    void TearDown() override
    {
        // Deleting one window deletes the windows it owns, so each is looked at only while it lives.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows.append(window);
        for (const QPointer<QWidget> &preview : std::as_const(windows)) {
            if (preview && preview->objectName() == QLatin1String("OrderLabelPreview"))
                delete preview.data();
        }
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    TPrepareWorkOrder *open(int orderId = OrderId)
    {
        OpenPrepareWorkOrder(orderId);
        return NewestScreen<TPrepareWorkOrder>(main);
    }

    static void clickTooth(TPrepareWorkOrder *screen, int tooth) { ClickTooth(screen->chart(), tooth); }
    // A tooth that may be saved: dislocated, over a saddle.
    static void writeDislocated(TPrepareWorkOrder *screen, int tooth)
    {
        clickTooth(screen, tooth);
        Tx11CheckBox *box = screen->chart()->box(ToothControl::Dislocated);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
        Tx11FixedDropList *saddle = screen->chart()->list(ToothControl::SaddleRelation);
        saddle->setData(QStringLiteral("1"));
        emit saddle->changed();
    }
    static void retype(Tx11Edit *box, const QString &text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    // Clicks Save and answers the boxes it opens with those buttons; what they showed.
    static QStringList save(TPrepareWorkOrder *screen, const QStringList &answers)
    {
        return ClickAnswering(screen->btnSave, answers);
    }

    QString orderRow()
    {
        return scalar("SELECT Order_StatusId || '|' || Dental_StatusId || '|' || GumCount || '|' || ShoulderCount || "
                      "'|' || GoldWeight || '|' || EmaxType || '|' || Remarks FROM Orders WHERE Order_id = 1601")
            .toString();
    }
    QString history()
    {
        return scalar("SELECT group_concat(Status_id || ':' || User_id || ':' || coalesce(Remarks, ''), ',') FROM "
                      "Order_History WHERE Order_id = 1601")
            .toString();
    }
    int writtenTeeth() { return scalar("SELECT count(*) FROM Work_Order WHERE Order_id = 1601").toInt(); }

    TempFolder program;
    ScreensWindow main;
};

TEST_F(PrepareWorkOrderServed, OpensWithTheOrdersHeaderAndStoredEntries)
{
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        TPrepareWorkOrder *screen = open();
        ASSERT_NE(screen, nullptr);
        const bool arabic = direction == Qt::RightToLeft;
        EXPECT_EQ(screen->header->lOrderID->text(), "1601");
        EXPECT_EQ(screen->header->lCentername->text(),
                  arabic ? QStringLiteral("مركز النور") : QStringLiteral("Al Noor Centre"));
        EXPECT_EQ(screen->header->lDoctorname->text(), arabic ? QStringLiteral("د. سمير") : QStringLiteral("Dr Samir"));
        EXPECT_EQ(screen->header->lPatientName->text(), arabic ? QStringLiteral("هدى") : QStringLiteral("Huda O'Neil"));
        const QStringList phones{screen->header->lCenterPhone->text(), screen->header->lDoctorPhone->text(),
                                 screen->header->lNursePhone->text(), screen->header->lPatPhone->text(), screen->header->lPatAge->text()};
        EXPECT_EQ(phones.join('|'), "0114567890|0501112222|0503334444|0567778888|34");
        EXPECT_EQ(screen->header->lDeliveryDate->text(), "5 / 11 / 2024");
        EXPECT_EQ(screen->xDescriptionID->Data(), "2");
        EXPECT_EQ(screen->xGumCount->text(), "2");
        EXPECT_EQ(screen->xShCount->text(), QString());
        EXPECT_EQ(screen->xEmaxType->text(), "E.max Press");
        EXPECT_EQ(screen->xRemarks->toPlainText(), "Keep the old shade");
        EXPECT_EQ(screen->Pages->ActivePage(), screen->Page_2);
        EXPECT_EQ(screen->chart()->model().selectedTooth(), 0);
        EXPECT_EQ(screen->Page_1->caption(), QString());
        screen->close();
        QApplication::processEvents();
    }
}

// Every saved tooth writes its row and the order's entries as the boxes hold them and sets the
// order back to waiting for approval, with one history step when it was not waiting already; the
// row stays one.
TEST_F(PrepareWorkOrderServed, SavingAToothWritesTheOrderAndAHistoryStep)
{
    TPrepareWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    writeDislocated(screen, 24);
    EXPECT_EQ(screen->Page_1->caption(), "24");
    EXPECT_EQ(screen->Pages->ActivePage(), screen->Page_1);
    retype(screen->xGumCount, QString());
    retype(screen->xShCount, "3");
    const QString hostile = QStringLiteral("x' , Order_StatusId = %1 --").arg(OrderStatus::Closed);
    retype(screen->xEmaxType, hostile);
    screen->xRemarks->clear();
    EXPECT_EQ(save(screen, {"Yes"}), QStringList{"Saving Tooth data. Are you sure?"});

    EXPECT_EQ(writtenTeeth(), 1);
    EXPECT_EQ(orderRow(), "5|2|0.0|3.0|0.0|" + hostile + "|Keep the old shade")
        << "a blank count is 0; an empty memo keeps the stored remarks";
    EXPECT_EQ(history(), Admin + ":");
    EXPECT_EQ(screen->chart()->model().buttonColor(24), ToothButtonColor(true));

    screen->xRemarks->setPlainText("New shade 'A2'");
    save(screen, {"Yes"});
    EXPECT_EQ(writtenTeeth(), 1) << "a tooth saved twice stays one row";
    EXPECT_EQ(orderRow(), "5|2|0.0|3.0|0.0|" + hostile + "|New shade 'A2'");
    EXPECT_EQ(history(), Admin + ":") << "the order waits for its approval already";
}

// A job-order window whose order another user took on in his own session (held at its approval,
// or approved to the model stage) writes nothing of a tooth's save: it says that another user has
// moved the order and shows it again, and a save from what it shows then is taken.
TEST_F(PrepareWorkOrderServed, AStaleWindowsToothSaveWritesNothing)
{
    TPrepareWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    writeDislocated(screen, 24);
    save(screen, {"Yes"});
    ASSERT_EQ(orderRow().section('|', 0, 0), "5");

    const std::unique_ptr<RemoteConnection> other = served.login(ServedData::ClerkId);
    TMethodAdminClient approver(*other);
    ASSERT_TRUE(approver.HoldOrderForDelivery(OrderId, {5, 0, false, 0, false}))
        << approver.ErrorMessage().toStdString();
    const QString held = orderRow();
    writeDislocated(screen, 11);
    screen->xRemarks->setPlainText("stale");
    EXPECT_EQ(save(screen, {"Yes", "OK"}),
              QStringList({"Saving Tooth data. Are you sure?", "Another user has moved the order; it is shown again."}));
    EXPECT_EQ(orderRow(), held);
    EXPECT_EQ(writtenTeeth(), 1);
    EXPECT_EQ(history(), Admin + ":");
    EXPECT_EQ(screen->xRemarks->toPlainText(), "Keep the old shade") << "shown again";

    exec("UPDATE Orders SET Order_StatusId = ?1, PrevOrder_StatusId = ?2, Is_Holded = 0, HoldedType_id = ?3 "
         "WHERE Order_id = 1601",
         {OrderStatus::Model, OrderStatus::JobOrderApproved, HoldedType::None});
    writeDislocated(screen, 11);
    EXPECT_EQ(save(screen, {"Yes", "OK"}).last(), "Another user has moved the order; it is shown again.");
    EXPECT_EQ(orderRow().section('|', 0, 0), "6") << "the approved order stays at the model stage";
    EXPECT_EQ(history(), Admin + ":");

    writeDislocated(screen, 11);
    EXPECT_EQ(save(screen, {"Yes"}), QStringList{"Saving Tooth data. Are you sure?"});
    EXPECT_EQ(writtenTeeth(), 2);
}

// A click on a zone of the chart opens the internal colour picker; the colour chosen there is
// what the tooth's row stores.
TEST_F(PrepareWorkOrderServed, AZoneTakesTheColourPickedForIt)
{
    TPrepareWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    writeDislocated(screen, 26);
    Tx11CheckBox *box = screen->chart()->box(ToothControl::Dislocated);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->boxRect().center());
    ASSERT_FALSE(box->Checked());
    int shown = 0;
    ModalAnswer picker([&](QWidget *dialog) {
        auto *pick = qobject_cast<TPickDialog *>(dialog);
        ASSERT_NE(pick, nullptr);
        ++shown;
        pick->searchEdit()->setText("mm*o");
        pick->findChild<Tx11SpeedButton *>(QStringLiteral("btnOk"))->Click();
    });
    ZoneGridView *zones = screen->chart()->zones();
    QTest::mouseClick(zones, Qt::LeftButton, {}, zones->zoneRect(2).center());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(screen->chart()->entries().row.colors[1], 4);
    EXPECT_EQ(screen->chart()->model().zoneCaptions()[1], "MM-Y-O");
}

TEST_F(PrepareWorkOrderServed, ARefusedCheckOrAnswerWritesNothing)
{
    TPrepareWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    const QString before = orderRow();
    const struct
    {
        const char *what;
        std::function<void()> arrange;
        QStringList answers;
        QStringList shown;
    } cases[] = {
        {"no tooth chosen", [] {}, {"OK"}, {"Invalid tooth number."}},
        {"a tooth without its entries",
         [&] { clickTooth(screen, 11); },
         {"OK"},
         {"Please, enter all data of job order."}},
        {"a pasted count that is no number",
         [&] {
             writeDislocated(screen, 11);
             screen->xGoldWeight->setText("12; Drop");
         },
         {"OK"},
         {"Please, enter a valid number."}},
        {"No to the question",
         [&] { screen->xGoldWeight->setText("12"); },
         {"No"},
         {"Saving Tooth data. Are you sure?"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(save(screen, c.answers), c.shown);
        EXPECT_EQ(writtenTeeth(), 0);
        EXPECT_EQ(orderRow(), before);
        EXPECT_EQ(history(), QString());
    }
}

// The server refuses a tooth remark and a doctor's remark longer than their columns: the save
// shows the server's error and writes nothing of itself, neither the tooth nor the history step.
TEST_F(PrepareWorkOrderServed, ARefusedSaveWritesNothing)
{
    TPrepareWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    const QString before = orderRow();
    writeDislocated(screen, 31);
    screen->chart()->toothRemarks()->setPlainText(QString(101, 'r'));
    QStringList shown = save(screen, {"Yes", "OK"});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(writtenTeeth(), 0);
    EXPECT_EQ(orderRow(), before);
    EXPECT_EQ(history(), QString());
    EXPECT_FALSE(screen->chart()->model().buttonColor(31).has_value());

    screen->chart()->toothRemarks()->setPlainText("fine");
    screen->xRemarks->setPlainText(QString(101, 'd'));
    shown = save(screen, {"Yes", "OK"});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(writtenTeeth(), 0);
    EXPECT_EQ(orderRow(), before);
    EXPECT_EQ(history(), QString());

    screen->xRemarks->setPlainText("fine too");
    shown = save(screen, {"Yes"});
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(writtenTeeth(), 1);
    EXPECT_TRUE(orderRow().endsWith("|fine too"));
    EXPECT_EQ(history(), Admin + ":");
}

TEST_F(PrepareWorkOrderServed, OpeningAnotherOrderBringsTheOpenScreenForward)
{
    TPrepareWorkOrder *first = open();
    ASSERT_NE(first, nullptr);
    OpenPrepareWorkOrder(OtherOrder);
    QApplication::processEvents();
    ASSERT_EQ(main.area->subWindowList().size(), 1);
    EXPECT_EQ(main.area->activeSubWindow()->widget(), first);
    EXPECT_EQ(first->header->lOrderID->text(), "1601");
}

TEST_F(PrepareWorkOrderServed, AnOrderThatCannotBeReadIsNamedAndItsScreenCloses)
{
    const BoxSeen seen = AnswerBoxDuring([] { OpenPrepareWorkOrder(9999); }, "OK");
    QApplication::processEvents();
    EXPECT_TRUE(seen.message.contains("Order 9999 does not exist.")) << seen.message.toStdString();
    for (const QMdiSubWindow *frame : main.area->subWindowList())
        EXPECT_FALSE(frame->isVisible());
    // What the event loop does once the failed opening returns to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TPrepareWorkOrder *next = open();
    ASSERT_NE(next, nullptr) << "the closed screen does not stand in the way of the next";
    EXPECT_EQ(next->header->lOrderID->text(), "1601");
}

TEST_F(PrepareWorkOrderServed, WithoutTheOpenRightNothingOpens)
{
    const QString key = QStringLiteral("PrepareWork_Order");
    PermissionList() = {{key, key, key, false, true, true, true}};
    const BoxSeen seen = AnswerBoxDuring([] { OpenPrepareWorkOrder(OrderId); }, "OK");
    QApplication::processEvents();
    EXPECT_FALSE(seen.opened);
    EXPECT_TRUE(main.area->subWindowList().isEmpty());
}

// Close and Esc show the order's label, with the English names in either language, then close;
// the frame's close box closes without it; a label that cannot be loaded is named and the screen
// still closes.
TEST_F(PrepareWorkOrderServed, ClosingShowsTheLabelWithTheEnglishNames)
{
    const TempFolder output;
    const struct
    {
        Qt::LayoutDirection direction;
        std::function<void(TPrepareWorkOrder *)> close;
    } cases[] = {
        {Qt::RightToLeft,
         [](TPrepareWorkOrder *screen) {
             screen->xGumCount->setFocus();
             QTest::keyClick(screen->window()->focusWidget(), Qt::Key_Escape);
         }},
        {Qt::LeftToRight, [](TPrepareWorkOrder *screen) { QTest::mouseClick(screen->btnClose, Qt::LeftButton); }},
    };
    for (const auto &c : cases) {
        QGuiApplication::setLayoutDirection(c.direction);
        const QPointer<TPrepareWorkOrder> screen = open();
        ASSERT_FALSE(screen.isNull());
        c.close(screen);
        QApplication::processEvents();
        EXPECT_TRUE(screen.isNull());
        auto *preview = qobject_cast<ReportPreview *>(FindOpenForm(QStringLiteral("OrderLabelPreview")));
        ASSERT_NE(preview, nullptr);
        const QString pdf = output.filePath(QStringLiteral("label-%1.pdf").arg(int(c.direction)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(preview->printOn(printer));
        const QString text = PdfText(pdf);
        for (const char *name : {"Al Noor Centre", "Dr Samir", "Huda O'Neil", "1601"})
            EXPECT_TRUE(text.contains(QLatin1String(name))) << name << " in " << text.toStdString();
        RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, pdf + "-page"});
        EXPECT_EQ(RunTool("zbarimg", {"--quiet", "--raw", pdf + "-page.png"}).trimmed(), "1601");
        delete preview;
    }

    const QPointer<TPrepareWorkOrder> framed = open();
    ASSERT_FALSE(framed.isNull());
    main.area->subWindowList().first()->close();
    QApplication::processEvents();
    EXPECT_TRUE(framed.isNull() || !framed->isVisible());
    EXPECT_EQ(FindOpenForm(QStringLiteral("OrderLabelPreview")), nullptr) << "the frame's close box shows no label";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    InitProgramPaths(output.filePath(QStringLiteral("DravenorClient")));
    const QPointer<TPrepareWorkOrder> screen = open();
    ASSERT_FALSE(screen.isNull());
    const BoxSeen seen = AnswerBoxDuring([&] { QTest::mouseClick(screen->btnClose, Qt::LeftButton); }, "OK");
    QApplication::processEvents();
    EXPECT_TRUE(seen.message.startsWith("Can't load report file.")) << seen.message.toStdString();
    EXPECT_TRUE(screen.isNull());
}

// Unsaved entries are not dropped without a word: Close, Esc and the frame's close box ask first,
// in the interface's language; No keeps the screen with its entries, Yes closes it and writes
// nothing. Entries as they were loaded close without a question.
TEST_F(PrepareWorkOrderServed, LeavingUnsavedEntriesAsksFirst)
{
    const QString before = orderRow();
    const struct
    {
        const char *what;
        Qt::LayoutDirection direction;
        std::function<void(TPrepareWorkOrder *)> change;
        std::function<void(TPrepareWorkOrder *)> close;
        QString unsavedTeeth; // how the question names them
    } cases[] = {
        {"the doctor's remarks, Esc", Qt::RightToLeft,
         [](TPrepareWorkOrder *screen) {
             screen->xRemarks->setFocus();
             QTest::keyClicks(screen->xRemarks, " and the new one");
         },
         [](TPrepareWorkOrder *screen) {
             screen->xGumCount->setFocus();
             QTest::keyClick(screen->window()->focusWidget(), Qt::Key_Escape);
         },
         {}},
        {"a tooth's entries, the frame's close box", Qt::LeftToRight,
         [](TPrepareWorkOrder *screen) { writeDislocated(screen, 21); },
         [](TPrepareWorkOrder *screen) { screen->parentWidget()->close(); },
         "Teeth whose entries are not saved: 21. "},
        {"a gum count, Close", Qt::LeftToRight, [](TPrepareWorkOrder *screen) { retype(screen->xGumCount, "3"); },
         [](TPrepareWorkOrder *screen) { QTest::mouseClick(screen->btnClose, Qt::LeftButton); },
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QGuiApplication::setLayoutDirection(c.direction);
        const bool arabic = c.direction == Qt::RightToLeft;
        const QPointer<TPrepareWorkOrder> screen = open();
        ASSERT_FALSE(screen.isNull());
        c.change(screen);
        const QStringList asked = AnswerBoxesDuring([&] { c.close(screen); }, {arabic ? "لا" : "No"});
        EXPECT_EQ(asked, QStringList{c.unsavedTeeth + (arabic ? "سيتم الخروج بدون حفظ الطلب. هل أنت متأكد؟"
                                                              : "Exit without saving the order. Are you sure?")});
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(FindOpenForm(QStringLiteral("OrderLabelPreview")), nullptr) << "no label before the answer";

        EXPECT_EQ(AnswerBoxesDuring([&] { c.close(screen); }, {arabic ? "نعم" : "Yes"}).size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screen.isNull() || !screen->isVisible());
        EXPECT_EQ(orderRow(), before);
        EXPECT_EQ(writtenTeeth(), 0);
        delete FindOpenForm(QStringLiteral("OrderLabelPreview"));
    }
}

// The doctor's remarks and the order's entries are saved by Save with no tooth chosen: the order
// keeps its status and gains no history step, and the screen then closes without a question.
TEST_F(PrepareWorkOrderServed, SaveWithoutAToothStoresTheRemarksAndTheOrdersEntries)
{
    const QPointer<TPrepareWorkOrder> screen = open();
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(save(screen, {"OK"}), QStringList{"Invalid tooth number."}) << "nothing to save without a tooth";
    screen->xRemarks->setPlainText("Match the canine");
    retype(screen->xGumCount, "3");
    EXPECT_EQ(save(screen, {"No"}), QStringList{"Saving order data. Are you sure?"});
    EXPECT_TRUE(orderRow().endsWith("|Keep the old shade"));
    EXPECT_EQ(save(screen, {"Yes"}), QStringList{"Saving order data. Are you sure?"});
    EXPECT_EQ(orderRow(), "12|2|3.0|0.0|0.0|E.max Press|Match the canine");
    EXPECT_EQ(history(), QString());
    EXPECT_EQ(writtenTeeth(), 0);
    EXPECT_EQ(AnswerBoxesDuring([&] { QTest::mouseClick(screen->btnClose, Qt::LeftButton); }, {}), QStringList());
    EXPECT_TRUE(screen.isNull() || !screen->isVisible());
}

// A tooth's unsaved entries stay with it when another tooth is chosen, written or not, and come
// back when it is chosen again, its button marked meanwhile; leaving, also by the language
// switch, names the teeth still unsaved in the interface's language, and a saved tooth drops
// out of them.
TEST_F(PrepareWorkOrderServed, UnsavedTeethKeepTheirEntriesAcrossSwitches)
{
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool arabic = direction == Qt::RightToLeft;
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        exec("DELETE FROM Work_Order");
        exec("INSERT INTO Work_Order (Order_id, Tooth_id, Is_DisLocated, SaddleRelation_id, Remarks) VALUES (1601, "
             "21, 1, 2, 'stored')");
        const QPointer<TPrepareWorkOrder> screen = open();
        ASSERT_FALSE(screen.isNull());
        TeethChartPanel *chart = screen->chart();
        writeDislocated(screen, 11);
        clickTooth(screen, 21);
        EXPECT_EQ(chart->list(ToothControl::SaddleRelation)->Data(), "2") << "a written tooth shows its row";
        screen->chart()->toothRemarks()->setPlainText("changed");
        clickTooth(screen, 12);
        clickTooth(screen, 11);
        EXPECT_TRUE(chart->box(ToothControl::Dislocated)->Checked());
        EXPECT_EQ(chart->list(ToothControl::SaddleRelation)->Data(), "1");
        clickTooth(screen, 11);
        EXPECT_EQ(chart->list(ToothControl::SaddleRelation)->Data(), "1") << "choosing it again keeps it";
        clickTooth(screen, 21);
        EXPECT_EQ(chart->toothRemarks()->toPlainText(), "changed");
        EXPECT_EQ(chart->list(ToothControl::SaddleRelation)->Data(), "2");
        EXPECT_EQ(chart->model().buttonCaption(11), "11*");
        EXPECT_EQ(chart->model().buttonCaption(21), "21*");
        EXPECT_EQ(chart->model().buttonCaption(12), "12");

        const QStringList asked = AnswerBoxesDuring([] { EXPECT_FALSE(CloseAllScreens()); }, {arabic ? "لا" : "No"});
        EXPECT_EQ(asked, QStringList{arabic ? "أسنان لم تحفظ بياناتها: 11، 21. سيتم الخروج بدون حفظ الطلب. هل أنت متأكد؟"
                                            : "Teeth whose entries are not saved: 11, 21. Exit without saving the "
                                              "order. Are you sure?"});
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(screen->isVisible());

        save(screen, {arabic ? "نعم" : "Yes"});
        EXPECT_EQ(scalar("SELECT Remarks FROM Work_Order WHERE Order_id = 1601 AND Tooth_id = 21").toString(),
                  "changed");
        EXPECT_EQ(chart->UnsavedTeeth(), QList<int>{11});
        EXPECT_EQ(chart->model().buttonCaption(21), "21");
        EXPECT_EQ(writtenTeeth(), 1) << "tooth 11 is still unsaved";

        EXPECT_EQ(AnswerBoxesDuring([] { EXPECT_TRUE(CloseAllScreens()); }, {arabic ? "نعم" : "Yes"}).size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screen.isNull() || !screen->isVisible());
        EXPECT_EQ(writtenTeeth(), 1);
        delete FindOpenForm(QStringLiteral("OrderLabelPreview"));
    }
}

// Remarks belong to a tooth: before one is chosen the memo takes no typing and says why.
TEST_F(PrepareWorkOrderServed, TechnicianRemarksWaitForATooth)
{
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        const QPointer<TPrepareWorkOrder> screen = open();
        ASSERT_FALSE(screen.isNull());
        QPlainTextEdit *remarks = screen->chart()->toothRemarks();
        EXPECT_TRUE(remarks->isReadOnly());
        EXPECT_EQ(remarks->placeholderText(), direction == Qt::RightToLeft
                                                  ? QStringLiteral("اختر سنا لكتابة ملاحظاته.")
                                                  : QStringLiteral("Choose a tooth to write its remarks."));
        screen->Pages->setActivePage(screen->Page_3);
        remarks->setFocus();
        QTest::keyClicks(remarks, "lost");
        EXPECT_EQ(remarks->toPlainText(), QString());
        clickTooth(screen, 14);
        EXPECT_FALSE(remarks->isReadOnly());
        EXPECT_EQ(remarks->placeholderText(), QString());
        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete FindOpenForm(QStringLiteral("OrderLabelPreview"));
    }
}

TEST_F(PrepareWorkOrderServed, ScreenshotsInBothLanguages)
{
    exec("INSERT INTO Work_Order (Order_id, Tooth_id, CeramicColor_id, CorresRelation_id, GumColor_id, Material_id, "
         "Color_1, Color_3, Color_7, Is_DisLocated, SaddleRelation_id) VALUES (1601, 21, 1, 1, 0, 3, 2, 3, 4, 0, 0), "
         "(1601, 22, 1, 1, 0, 3, 5, 6, 7, 0, 0), (1601, 36, 0, 0, 0, 0, 0, 0, 0, 1, 1)");
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("PrepareWork_Order"), [this] {
                                       TPrepareWorkOrder *screen = open();
                                       if (screen) {
                                           for (const int tooth : {36, 21, 22})
                                               clickTooth(screen, tooth);
                                       }
                                       return screen;
                                   });
}

} // namespace
