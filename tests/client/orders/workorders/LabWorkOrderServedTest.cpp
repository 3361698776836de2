/*
 * Tests the lab work order screen against a seeded database: showing an order read-only,
 * requesting approval from each lab stage, refusing or reloading when the order has moved, keeping
 * per-tooth remarks, cancelling a hold, opening from a stage list, permissions, wide numbers and
 * screenshots. The fixture seeds a centre, a doctor, order 1701 and its two written teeth. It also
 * links the client's photos into a temporary program folder and points the program paths there.
 * Screens open as MDI subwindows of main, which TearDown deletes. Helpers read the order row, the
 * history and a tooth's remarks back as single joined strings.
 */
#include "client/orders/workorders/LabWork_Order.h"

#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "client/orders/lists/OrderListForm.h"
#include "client/orders/order/OrderHeaderView.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11CheckBox.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/OrderScreenOpeners.h"
#include "tests/client/orders/workorders/WorkOrderScreenTesting.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

constexpr int OrderId = 1701;
// Expected as the last box when the order's stored status no longer matches the one the screen
// loaded.
const QString Moved = QStringLiteral("Another user has moved the order; it is shown again.");
// Expected as the only box when the order is not at a lab stage: no confirmation question comes
// first.
const QString NoStage = QStringLiteral("The order is not at a lab stage, so it cannot be sent to approval.");

// Order 1701 of a centre and doctor at the wax stage (status 10), assigned to the admin, with
// teeth 11 and 21 written (21 dislocated) in shades of the seeded internal colours.
class LabWorkOrderServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ConnectOrderScreens();
        for (const char *row : CentreAndDoctorRows)
            exec(QString::fromUtf8(row));
        // ToUser_id is bound to the admin, making the logged-in user the assignee. The doubled
        // quote stores "O'Neil", and the yyyymmdd date 20241105 later shows as "5 / 11 / 2024".
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, PrevOrder_StatusId, ToUser_id, "
             "Patient_name_a, Patient_name_e, Patient_Phone, Patient_Age, Dental_StatusId, Delivery_date, GumCount, "
             "EmaxType, Remarks) VALUES (1701, 41, 51, 10, 9, ?1, 'هدى', 'Huda O''Neil', '0567778888', 34, 2, "
             "20241105, 2, 'E.max Press', 'Keep the old shade')",
             {ServedData::AdminId});
        // Tooth 11 has colours in Color_1, Color_3 and Color_7 and is not dislocated. Tooth 21 has
        // only Color_1 = 5, is dislocated and has NULL remarks, which show as empty.
        exec("INSERT INTO Work_Order (Order_id, Tooth_id, CeramicColor_id, CorresRelation_id, Material_id, Color_1, "
             "Color_3, Color_7, Is_DisLocated, SaddleRelation_id, Remarks) VALUES "
             "(1701, 11, 1, 1, 3, 2, 3, 4, 0, 0, 'Thin margin'), (1701, 21, 1, 1, 3, 5, 0, 0, 1, 1, NULL)");
        // The program paths are rooted in the temporary folder, so the client's photos are linked
        // in beside them.
        QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/Photos"), program.filePath(QStringLiteral("Photos")));
        InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    }
    void TearDown() override
    {
        // Deleting every frame closes screens a test left open, so the next test's NewestScreen
        // finds only its own.
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    // Opens through the same entry point the application uses and returns the newest screen of
    // this type, or null if none opened.
    TLabWorkOrder *open(int orderId = OrderId)
    {
        OpenLabWorkOrder(orderId);
        return NewestScreen<TLabWorkOrder>(main);
    }
    static void clickTooth(TLabWorkOrder *screen, int tooth) { ClickTooth(screen->chart(), tooth); }
    static QStringList click(Tx11SpeedButton *button, const QStringList &answers)
    {
        return ClickAnswering(button, answers);
    }

    QString orderRow()
    {
        // Joins status, previous status, held flag and held type with "|"; the seeded order reads
        // "10|9|0|0".
        return scalar("SELECT Order_StatusId || '|' || PrevOrder_StatusId || '|' || Is_Holded || '|' || "
                      "HoldedType_id FROM Orders WHERE Order_id = 1701")
            .toString();
    }
    QString history()
    {
        // One "status:user:remarks" item per history row, joined by commas. With no rows
        // group_concat gives NULL, which reads back as an empty QString.
        return scalar("SELECT group_concat(Status_id || ':' || User_id || ':' || coalesce(Remarks, ''), ',') FROM "
                      "Order_History WHERE Order_id = 1701")
            .toString();
    }
    QString toothRemarks(int tooth)
    {
        return scalar("SELECT coalesce(Remarks, '') FROM Work_Order WHERE Order_id = 1701 AND Tooth_id = ?1", {tooth})
            .toString();
    }

    TempFolder program;
    ScreensWindow main;
};

// Only the written teeth can be chosen, coloured by their dislocation; a chosen tooth shows its
// own row and zone colours, and nothing on its page can be changed.
TEST_F(LabWorkOrderServed, ShowsTheOrderAndItsWrittenTeethReadOnly)
{
    TLabWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->header->lOrderID->text(), "1701");
    EXPECT_EQ(screen->header->lDeliveryDate->text(), "5 / 11 / 2024");
    EXPECT_EQ(screen->header->lPatientName->text(), "Huda O'Neil");
    EXPECT_EQ(screen->xRemarks->toPlainText(), "Keep the old shade");
    EXPECT_TRUE(screen->xRemarks->isReadOnly());
    EXPECT_EQ(screen->xGumCount->text(), "2");
    EXPECT_EQ(screen->xEmaxType->text(), "E.max Press");
    EXPECT_FALSE(screen->lDentalStatus->text().isEmpty());
    // The admin is the assignee and the order is not held, so Request Approval shows and Cancel
    // Holded does not.
    EXPECT_TRUE(screen->btnApproval->isVisible());
    EXPECT_FALSE(screen->btnCancelHolded->isVisible());

    const TeethChartModel &model = screen->chart()->model();
    // Only the two teeth with Work_Order rows can be chosen.
    for (const int tooth : AllTeeth())
        EXPECT_EQ(model.isSelectable(tooth), tooth == 11 || tooth == 21) << tooth;
    EXPECT_EQ(model.buttonColor(11), ToothButtonColor(false));
    EXPECT_EQ(model.buttonColor(21), ToothButtonColor(true));

    // Clicking an unwritten tooth leaves the selection at 0.
    clickTooth(screen, 12);
    EXPECT_EQ(model.selectedTooth(), 0) << "an unwritten tooth cannot be chosen";
    clickTooth(screen, 11);
    EXPECT_EQ(model.selectedTooth(), 11);
    EXPECT_EQ(screen->Page_1->caption(), "11");
    EXPECT_EQ(screen->xToothRemarks->toPlainText(), "Thin margin");
    EXPECT_EQ(screen->chart()->list(ToothControl::Material)->Data(), "3");
    // Tooth 11 has a colour in Color_1, so the first zone caption is filled; the second zone has
    // no colour, so its caption is empty.
    const auto captions = model.zoneCaptions();
    EXPECT_FALSE(captions[0].isEmpty());
    EXPECT_TRUE(captions[1].isEmpty());
    // Every list and the dislocation box stay disabled: the page is view-only.
    for (int i = 0; i < ToothListCount; ++i)
        EXPECT_FALSE(screen->chart()->list(ToothControl(i))->isEnabled()) << i;
    EXPECT_FALSE(screen->chart()->box(ToothControl::Dislocated)->isEnabled());

    clickTooth(screen, 21);
    EXPECT_TRUE(screen->chart()->box(ToothControl::Dislocated)->Checked());
    EXPECT_EQ(screen->xToothRemarks->toPlainText(), QString());
    // Switching to tooth 21 must rebuild the caption from its own colour 5, not keep tooth 11's.
    EXPECT_EQ(model.zoneCaptions()[0], ZoneCaption(CurrentSession().lookups(), 5, false))
        << "the tooth's own colours, never a neighbour's";
}

// From each of the nine lab stages the request moves the order to that stage's approval,
// keeps the stage as the previous status, writes the tooth's remarks and a history row with
// the message, stamped by the server; then the screen closes.
TEST_F(LabWorkOrderServed, EachLabStageRequestsItsApproval)
{
    // Today as a yyyyMMdd integer, the form in which Trans_date is compared.
    const int today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toInt();
    using namespace OrderStatus;
    const QList<std::pair<int, int>> stages =
        {{Model, ModelApproved}, {CadCam, CadCamApproved},     {Wax, WaxApproved},
         {Metal, MetalApproved}, {Empress, EmpressApproved},   {Ceramist1, Ceramist1Approved},
         {Wax2, Wax2Approved},   {Empress2, Empress2Approved}, {Ceramist2, Ceramist2Approved}};
    for (const auto &[stage, approval] : stages) {
        SCOPED_TRACE(stage);
        exec("DELETE FROM Order_History");
        // Each round puts the order at one stage with previous status 0, so after the request the
        // previous status must equal that stage.
        exec("UPDATE Orders SET Order_StatusId = ?1, PrevOrder_StatusId = ?2 WHERE Order_id = 1701", {stage, 0});
        const QPointer<TLabWorkOrder> screen = open();
        ASSERT_FALSE(screen.isNull());
        clickTooth(screen, 21);
        // The remarks carry quotes, a semicolon and statement text. The checks below show that
        // they are stored exactly as typed and that the status becomes the approval status, not
        // Closed.
        const QString remarks =
            QStringLiteral("x'); Update Orders Set Order_StatusId = %1; -- %2").arg(Closed).arg(stage);
        screen->xToothRemarks->setPlainText(remarks);
        screen->MMsg->setPlainText("Ready for 'check'");
        // "Yes" confirms the question and "OK" closes the done message; both texts are checked in
        // order.
        EXPECT_EQ(click(screen->btnApproval, {"Yes", "OK"}),
                  QStringList({"Job order will be transfered to appoval from doctor. Are you sure?",
                               "Job order is transfered to appoval from doctor."}));
        // For the wax stage, for example, this reads "WaxApproved|Wax|0|0" as numbers.
        EXPECT_EQ(orderRow(), QStringLiteral("%1|%2|0|0").arg(approval).arg(stage));
        EXPECT_EQ(toothRemarks(21), remarks);
        EXPECT_EQ(history(), QStringLiteral("%1:%2:Ready for 'check'").arg(approval).arg(ServedData::AdminId));
        EXPECT_EQ(scalar("SELECT Trans_date FROM Order_History WHERE Order_id = 1701").toInt(), today);
        // QPointer becomes null if the screen was deleted, so either a deleted or a hidden screen
        // passes.
        EXPECT_TRUE(screen.isNull() || !screen->isVisible()) << "the screen closes";
        // Flushes deferred deletes so the closed screen is gone before the next round opens
        // another one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// No to the question keeps the tooth's remarks and moves nothing; a window whose order moved
// on since it opened writes nothing, tells the user and shows the order as it stands; an order
// outside the lab stages is refused before anything is written.
TEST_F(LabWorkOrderServed, ARequestThatMustNotMoveTheOrderWritesAtMostTheRemarks)
{
    TLabWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    clickTooth(screen, 11);
    screen->xToothRemarks->setPlainText("Kept 'as typed'");
    // Answering No still saves the typed remarks of tooth 11, but it moves no status and writes no
    // history.
    click(screen->btnApproval, {"No"});
    EXPECT_EQ(orderRow(), "10|9|0|0");
    EXPECT_EQ(toothRemarks(11), "Kept 'as typed'");
    EXPECT_EQ(history(), QString());

    // Moves the order to Metal (12) behind the screen, which still holds the wax stage it loaded.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 1701", {OrderStatus::Metal});
    clickTooth(screen, 11);
    screen->xToothRemarks->setPlainText("stale");
    screen->MMsg->setPlainText("stale");
    // Two boxes appear: the confirmation, then the Moved notice.
    const QStringList shown = click(screen->btnApproval, {"Yes", "OK"});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), Moved);
    // The status stays at Metal, and the "stale" remarks and message are not written.
    EXPECT_EQ(orderRow(), "12|9|0|0");
    EXPECT_EQ(toothRemarks(11), "Kept 'as typed'");
    EXPECT_EQ(history(), QString());
    EXPECT_TRUE(screen->isVisible());
    // The screen reloads the order as it now stands and clears the message memo.
    EXPECT_EQ(screen->loaded().status, OrderStatus::Metal) << "reloaded";
    EXPECT_EQ(screen->MMsg->toPlainText(), QString());

    // WaxApproved is not a lab stage, so a fresh screen on it is refused with a single box and
    // nothing is written.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 1701", {OrderStatus::WaxApproved});
    TLabWorkOrder *approved = open();
    ASSERT_NE(approved, nullptr);
    clickTooth(approved, 11);
    approved->xToothRemarks->setPlainText("not at a stage");
    EXPECT_EQ(click(approved->btnApproval, {"OK"}), QStringList{NoStage});
    EXPECT_EQ(orderRow(), "11|9|0|0");
    EXPECT_EQ(toothRemarks(11), "Kept 'as typed'");
    EXPECT_EQ(history(), QString());
}

// Remarks belong to a tooth: with none chosen the memo takes no typing and says why, in the
// interface's language. Remarks typed for several teeth stay with each across the switches,
// closing before the request asks about them by tooth, and the request writes them all.
TEST_F(LabWorkOrderServed, TechnicianRemarksAreKeptForEveryTooth)
{
    // The same flow runs in both directions, because the placeholder, the close question and the
    // button answers are localized.
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool arabic = direction == Qt::RightToLeft;
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        // The previous status starts as CadCamApproved, so "11|10" below shows the request
        // replaced it with the wax stage.
        exec("UPDATE Orders SET Order_StatusId = ?1, PrevOrder_StatusId = ?2 WHERE Order_id = 1701",
             {OrderStatus::Wax, OrderStatus::CadCamApproved});
        exec("UPDATE Work_Order SET Remarks = NULL WHERE Order_id = 1701");
        const QPointer<TLabWorkOrder> screen = open();
        ASSERT_FALSE(screen.isNull());
        // With no tooth chosen the memo is read-only and explains why; the keys typed next are
        // lost.
        EXPECT_TRUE(screen->xToothRemarks->isReadOnly());
        EXPECT_EQ(screen->xToothRemarks->placeholderText(),
                  arabic ? QStringLiteral("اختر سنا لكتابة ملاحظاته.") : QStringLiteral("Choose a tooth to write its remarks."));
        screen->xToothRemarks->setFocus();
        QTest::keyClicks(screen->xToothRemarks, "lost");
        EXPECT_EQ(screen->xToothRemarks->toPlainText(), QString());

        // Remarks are kept per tooth: typing for 11, switching to 21 and back shows 11's own text
        // again.
        clickTooth(screen, 11);
        EXPECT_FALSE(screen->xToothRemarks->isReadOnly());
        QTest::keyClicks(screen->xToothRemarks, "Margin");
        clickTooth(screen, 21);
        QTest::keyClicks(screen->xToothRemarks, "Saddle");
        clickTooth(screen, 11);
        EXPECT_EQ(screen->xToothRemarks->toPlainText(), "Margin");

        // Closing with unsaved remarks lists the teeth in order and asks; answering No keeps the
        // screen open.
        const QStringList asked =
            AnswerBoxesDuring([&] { QTest::mouseClick(screen->btnClose, Qt::LeftButton); }, {arabic ? "لا" : "No"});
        EXPECT_EQ(asked, QStringList{arabic ? "ملاحظات الفني للأسنان 11، 21 لم تحفظ؛ يحفظها زر إنهاء مرحلة. هل أنت متأكد؟"
                                            : "The technician remarks of teeth 11, 21 are not saved; Request Approval "
                                              "saves them. Are you sure?"});
        ASSERT_FALSE(screen.isNull());
        EXPECT_TRUE(screen->isVisible());

        EXPECT_EQ(click(screen->btnApproval, {arabic ? "نعم" : "Yes", "OK"}).size(), 2);
        // The request saves both teeth's remarks and moves the order to WaxApproved with Wax as
        // its previous status.
        EXPECT_EQ(orderRow(), "11|10|0|0");
        EXPECT_EQ(toothRemarks(11), "Margin");
        EXPECT_EQ(toothRemarks(21), "Saddle");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once the remarks are saved, the screen closes without asking again.
        EXPECT_TRUE(screen.isNull() || !screen->isVisible()) << "closed without a question";
    }
}

// A held order offers Cancel Holded, which leaves it held for approval, with no status or
// history change, and the screen open; the approval list then lists it.
TEST_F(LabWorkOrderServed, CancelHoldedHandsAHeldOrderToApproval)
{
    // Held for delivery at WaxApproved; read back, the held type is 1.
    exec("UPDATE Orders SET Order_StatusId = ?1, Is_Holded = 1, HoldedType_id = ?2 WHERE Order_id = 1701",
         {OrderStatus::WaxApproved, HoldedType::ForDelivery});
    TLabWorkOrder *screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->btnCancelHolded->isVisible());
    EXPECT_FALSE(screen->btnApproval->isVisible());
    // No shows only the question and changes nothing.
    EXPECT_EQ(click(screen->btnCancelHolded, {"No"}).size(), 1);
    EXPECT_EQ(orderRow(), "11|9|1|1");
    EXPECT_EQ(click(screen->btnCancelHolded, {"Yes", "OK"}),
              QStringList({"Order status will be transfered from holded to approval from doctor. Are you sure?",
                           "Order status in cancelled from holded to approval from doctor."}));
    // Yes keeps the order held at the same status but changes the held type from 1 to 3, with no
    // history row, and the screen stays open.
    EXPECT_EQ(orderRow(), "11|9|1|3");
    EXPECT_EQ(history(), QString());
    EXPECT_TRUE(screen->isVisible());

    // The approval list must now include the order.
    OpenOrderList(ApprovalOrdersListDesign());
    QApplication::processEvents();
    auto *list = qobject_cast<TOrderListForm *>(main.area->subWindowList().last()->widget());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->db().locate(QStringLiteral("Order_id"), OrderId));

    // Moving the status behind the screen makes a second Cancel Holded report Moved instead of
    // writing.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 1701", {OrderStatus::MetalApproved});
    const QStringList shown = click(screen->btnCancelHolded, {"Yes", "OK"});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last(), Moved) << "a stale window holds nothing";
}

// The wax list opens the order on a double click for the user it is assigned to only.
TEST_F(LabWorkOrderServed, TheStageListOpensItForTheAssigneeOnly)
{
    OpenOrderList(WaxOrdersListDesign());
    QApplication::processEvents();
    auto *list = qobject_cast<TOrderListForm *>(main.area->subWindowList().last()->widget());
    ASSERT_NE(list, nullptr);
    const auto doubleClick = [list] {
        EXPECT_TRUE(list->db().locate(QStringLiteral("Order_id"), OrderId));
        // recNo is 1-based, so the grid row is recNo - 1; the click lands on column 1 of that row.
        const QRect cell = list->G->visualRect(list->G->QTableView::model()->index(list->db().recNo() - 1, 1));
        const BoxSeen seen = AnswerBoxDuring(
            [&] { QTest::mouseDClick(list->G->viewport(), Qt::LeftButton, {}, cell.center()); }, "Ok");
        QApplication::processEvents();
        return seen;
    };
    const auto screens = [this] {
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        return std::count_if(frames.cbegin(), frames.cend(),
                             [](QMdiSubWindow *frame) { return qobject_cast<TLabWorkOrder *>(frame->widget()); });
    };
    // As the assignee, no box answers and the order's screen opens.
    EXPECT_FALSE(doubleClick().opened);
    EXPECT_EQ(screens(), 1);

    // Assigned to another user, the double click shows a box and opens no second screen.
    exec("UPDATE Orders SET ToUser_id = ?1 WHERE Order_id = 1701", {ServedData::ClerkId});
    EXPECT_TRUE(doubleClick().opened);
    EXPECT_EQ(screens(), 1);
}

TEST_F(LabWorkOrderServed, WithoutTheOpenRightTheUserIsToldAndNothingOpens)
{
    const QString key = QStringLiteral("LabWork_Order");
    // One permission row for this screen, with its first flag false, is enough to refuse opening.
    PermissionList() = {{key, key, key, false, true, true, true}};
    const BoxSeen seen = AnswerBoxDuring([] { OpenLabWorkOrder(OrderId); }, "OK");
    QApplication::processEvents();
    EXPECT_EQ(seen.message, "You do not have permission to do this task");
    EXPECT_TRUE(main.area->subWindowList().isEmpty());
}

// The counts and the weight show whole up to the largest amount the books take, at the model and
// at the wax stage, in either language.
TEST_F(LabWorkOrderServed, TheLargestCountsAndWeightShowWhole)
{
    const struct {
        int status;
        const char *gum;
        const char *shoulder;
        const char *weight;
    } cases[] = {{OrderStatus::Wax, "1000000000", "999999999", "999999999.9999"},
                 {OrderStatus::Model, "999999999.9999", "1000000000", "999999999"}};
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.status);
            exec("UPDATE Orders SET Order_StatusId = ?1, GumCount = ?2, ShoulderCount = ?3, GoldWeight = ?4 "
                 "WHERE Order_id = 1701",
                 {c.status, QString::fromLatin1(c.gum), QString::fromLatin1(c.shoulder),
                  QString::fromLatin1(c.weight)});
            TLabWorkOrder *screen = open();
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->xGumCount->text(), QLatin1String(c.gum));
            EXPECT_EQ(screen->xShCount->text(), QLatin1String(c.shoulder));
            EXPECT_EQ(screen->xGoldWeight->text(), QLatin1String(c.weight));
            // No text in the group is clipped, so every digit is visible.
            EXPECT_EQ(ClippedTexts(screen->xGumCount->parentWidget()), QStringList());
            // Deletes the frame before the next case so open returns the fresh screen.
            delete main.area->subWindowList().last();
        }
    }
}

TEST_F(LabWorkOrderServed, ScreenshotsInBothLanguages)
{
    // The seeded alignments carry English names in both languages.
    exec("UPDATE Dental_Status SET Name_a = 'وظيفي' WHERE Dental_StatusId = 2");
    // The callback opens the screen, chooses tooth 11 and fills the message, returning null if
    // nothing opened.
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("LabWork_Order"), [this] {
                                       TLabWorkOrder *screen = open();
                                       if (screen) {
                                           clickTooth(screen, 11);
                                           screen->MMsg->setPlainText(QStringLiteral("Ready for the check"));
                                       }
                                       return screen;
                                   });
}

} // namespace
