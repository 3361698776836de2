/*
 * Drives the approval work order window against a served database prepared by AdminFixture. SetUp
 * seeds a centre and a doctor, makes both users technicians of every section, and adds three
 * orders with teeth; order 1701 also gets five arranged history rows. Program paths point to a
 * temporary folder that links the client's Reports and Photos. Each test opens the window with
 * OpenApprovalWorkOrder, acts on its widgets, answers the modal boxes, and reads back Orders,
 * Order_History and TechHistory through helpers that flatten rows into strings. Tests switch
 * layout direction to cover both languages, and TearDown sets it back to left-to-right so the next
 * test starts in English.
 */
#include "client/orders/workorders/ApprovalWork_Order.h"

#include "client/core/ClientSession.h"
#include "client/core/OrderStatusNames.h"
#include "client/core/RemoteData.h"
#include "client/orders/chart/TeethChartPanel.h"
#include "client/orders/chart/TeethChartView.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/controls/Tx11PageControl.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderSteps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/workorders/WorkOrderScreenTesting.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

// A status's name as the approval work order shows it, in the interface's language.
QString ShownStatusName(int status)
{
    // The right-to-left layout selects the Arabic name of the status, matching what the window
    // shows in that direction.
    return StoredStatusName(CurrentSession().lookups(), status, QGuiApplication::isRightToLeft());
}

constexpr int Admin = ServedData::AdminId;
constexpr int Clerk = ServedData::ClerkId;
// Order 1701 has teeth of material 3 (11 and 21) and the five arranged history rows.
constexpr int CadCamApproved = 1701;   // status 9, one P.F.M tooth: next the wax stage (10)
constexpr int JobOrderApproved = 1702; // status 5: next the model stage (6)
// Order 1703 has no Work_Order rows and no history, so it has neither a next stage nor a previous
// one.
constexpr int NoTeeth = 1703;          // status 9 without teeth: no next stage, no history
const QString Hostile = QStringLiteral("it's'; Drop Table Orders; --");

// Orders of a centre and doctor; the administrator and the clerk are the technicians of every
// section. Order 1701 came to status 9 through 5, 6, 7, 8 and 9.
class ApprovalWorkOrderServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        for (const char *row : CentreAndDoctorRows)
            exec(QString::fromUtf8(row));
        // Every section in SectionStages gets both users, so whichever stage is next, the
        // technician list holds "2" and "3".
        for (const SectionStage &pair : SectionStages) {
            for (const int user : {Admin, Clerk})
                exec("INSERT INTO LabUsers (Lab_id, User_id) VALUES (?1, ?2)", {pair.section, user});
        }
        // The gum colour that the written teeth name, which the set-up leaves empty.
        exec("INSERT INTO GumColors VALUES (1, 'G-Pink')");
        // The doubled apostrophe stores "Huda O'Neil". Is_ColorTest is 1, so the lab-test panel is
        // shown with its date for 1701, and hidden for 1702, which leaves the field empty.
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_a, Patient_name_e, "
             "Patient_Phone, Patient_Age, Dental_StatusId, Delivery_date, GumCount, EmaxType, Remarks, "
             "Is_ColorTest, ColorTest_date) VALUES (1701, 41, 51, 9, 'هدى', 'Huda O''Neil', '0567778888', 34, 2, "
             "20241105, 2, 'E.max Press', 'Keep the old shade', 1, 20241101)");
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_e) VALUES "
             "(1702, 41, 51, 5, 'Sami'), (1703, 41, 51, 9, NULL)");
        // Tooth 21 is written as dislocated so that the chart test can see both button colours.
        writeTooth(CadCamApproved, 11, 3, false);
        writeTooth(CadCamApproved, 21, 3, true);
        writeTooth(JobOrderApproved, 14, 3, false);
        // TransID is status - 4, so the rows for statuses 5 to 9 get TransIDs 1 to 5 with user 2;
        // history() later skips TransID 5 and below for this order.
        for (const int status : {OrderStatus::JobOrderApproved, OrderStatus::Model, OrderStatus::ModelApproved,
                                 OrderStatus::CadCam, OrderStatus::CadCamApproved})
            exec("INSERT INTO Order_History (TransID, Order_id, Status_id, Remarks, User_id) VALUES (?1, 1701, ?2, "
                 "'', 2)",
                 {status - 4, status});
        // The window looks up these folders under the program path, so they are linked into the
        // temporary folder before InitProgramPaths points there.
        for (const char *folder : {"Reports", "Photos"})
            QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/") + folder, program.filePath(folder));
        InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    }
    void TearDown() override
    {
        // Tests that switch to right-to-left would otherwise leave later tests in Arabic.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    void writeTooth(int orderId, int tooth, int material, bool dislocated)
    {
        // Relation, colour and gum-colour ids are all 1; gum colour 1 exists only because SetUp
        // inserts it.
        exec("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Is_DisLocated, SaddleRelation_id, "
             "CeramicColor_id, CorresRelation_id, GumColor_id) VALUES (?1, ?2, ?3, ?4, 1, 1, 1, 1)",
             {orderId, tooth, material, dislocated ? 1 : 0});
    }

    TApprovalWorkOrder *open(int orderId)
    {
        // A box at opening would wait for an answer: it is a failure.
        ModalAnswer unexpected([](QWidget *box) {
            ADD_FAILURE() << "box at open: " << BoxMessage(box).toStdString();
            ClickButton(box, "OK");
        });
        OpenApprovalWorkOrder(orderId);
        // Events are processed so the new sub-window is in the area before the list is read.
        QApplication::processEvents();
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        // The newest sub-window is the one just opened. The result is nullptr when there is none
        // or its widget is not an approval work order.
        return frames.isEmpty() ? nullptr : qobject_cast<TApprovalWorkOrder *>(frames.last()->widget());
    }

    static QStringList click(Tx11SpeedButton *button, const QStringList &answers)
    {
        return ClickAnswering(button, answers);
    }
    // Approves the order for the technician with the message; what the boxes showed.
    static QStringList approve(TApprovalWorkOrder *screen, int technician, const QString &message)
    {
        // The technician combo takes the id as text, and the message goes into MMsg, which the
        // history row's remarks record.
        screen->xToUser_id->setData(QString::number(technician));
        screen->MMsg->setPlainText(message);
        // "Yes" answers the confirmation and "OK" the result box; the texts of both boxes are
        // returned.
        return click(screen->btnApproval, {"Yes", "OK"});
    }

    QString order(int orderId)
    {
        // Flattens the order to status|previous|to-user|held|hold type|denied. Nulls become '' or
        // 0, so an untouched order reads, for example, "9|0|0|0|0|0".
        return scalar("SELECT Order_StatusId || '|' || coalesce(PrevOrder_StatusId, '') || '|' || "
                      "coalesce(ToUser_id, '') || '|' || coalesce(Is_Holded, 0) || '|' || coalesce(HoldedType_id, 0) "
                      "|| '|' || coalesce(Is_Denied, 0) FROM Orders WHERE Order_id = ?1",
                      {orderId})
            .toString();
    }
    // The history after the five arranged rows of order 1701: status:user:remarks.
    QString history(int orderId)
    {
        // For 1701 only rows after TransID 5 are listed, so the arranged history never shows;
        // other orders list every row.
        return scalar("SELECT group_concat(Status_id || ':' || User_id || ':' || coalesce(Remarks, ''), ',') FROM "
                      "(SELECT * FROM Order_History WHERE Order_id = ?1 AND TransID > ?2 ORDER BY TransID)",
                      {orderId, orderId == CadCamApproved ? 5 : 0})
            .toString();
    }
    // The technicians' rows of the order, user:section, sorted.
    QString technicians(int orderId)
    {
        // Rows are sorted so the result does not depend on insertion order. SkipEmptyParts turns
        // "no rows" into an empty string.
        QStringList rows = scalar("SELECT group_concat(User_id || ':' || Lab_id, ',') FROM TechHistory WHERE "
                                  "Order_id = ?1",
                                  {orderId})
                               .toString()
                               .split(',', Qt::SkipEmptyParts);
        rows.sort();
        return rows.join(',');
    }
    // Technician rows and history rows that do not carry the server's stamp of today.
    int unstampedRows()
    {
        int date = 0;
        int time = 0;
        // The server's date, not the test machine's, is what written rows must carry.
        session->methodAdmin().GetServerDateAndTime(date, time);
        // Counts TechHistory rows and written history rows whose Trans_date is not the server's
        // date. A null date counts through coalesce, and the five arranged rows of 1701 are left
        // out.
        return scalar("SELECT (SELECT count(*) FROM TechHistory WHERE Trans_date <> ?1) + (SELECT count(*) FROM "
                      "Order_History WHERE NOT (Order_id = 1701 AND TransID <= 5) AND coalesce(Trans_date, 0) <> ?1)",
                      {date})
            .toInt();
    }

    // Holds the program path and the folder links made in SetUp for the length of each test.
    TempFolder program;
    // Its MDI area hosts every window that open() creates.
    ScreensWindow main;
};

TEST_F(ApprovalWorkOrderServed, OpensWithTheOrderItsNextStageAndItsWrittenTeeth)
{
    // The window is opened and closed once per direction, so both the Arabic and English patient
    // names and hints are checked.
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        const bool arabic = direction == Qt::RightToLeft;
        TApprovalWorkOrder *screen = open(CadCamApproved);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->header->lOrderID->text(), "1701");
        EXPECT_EQ(screen->header->lPatientName->text(), arabic ? QStringLiteral("هدى") : QStringLiteral("Huda O'Neil"));
        EXPECT_EQ(screen->lDrApprovalFrom->text(), ShownStatusName(9));
        EXPECT_EQ(screen->lDrApprovalTo->text(), ShownStatusName(10));
        // The wax stage (10) follows status 9, and both users are technicians of its section.
        EXPECT_EQ(screen->xToUser_id->Values(), QStringList({"2", "3"})) << "the wax section's technicians";
        // No technician is preselected, so approving needs an explicit choice.
        EXPECT_TRUE(screen->xToUser_id->Data().isEmpty());
        EXPECT_FALSE(screen->PLabTest->isHidden());
        EXPECT_EQ(screen->lColordate->text(), "1 / 11 / 2024");
        EXPECT_EQ(screen->xGumCount->text() + "|" + screen->xEmaxType->text(), "2|E.max Press");
        EXPECT_EQ(screen->xRemarks->toPlainText(), "Keep the old shade");
        // At status 9, past the model stage, hold and denial are not offered.
        EXPECT_TRUE(screen->btnHolded->isHidden());
        EXPECT_TRUE(screen->btnDenied->isHidden());
        EXPECT_TRUE(screen->btnPrevStatus->isEnabled());
        EXPECT_EQ(screen->history().recordCount(), 5);
        EXPECT_EQ(screen->history().fieldByName("MsgRemarks").asString(), "Ok");
        // The grid's tooltip follows the current history row, which is moved to the last row
        // first.
        screen->history().last();
        EXPECT_EQ(screen->G1->toolTip(), screen->history().fieldByName(arabic ? "Name_a" : "Name_e").asString() + " - "
                                             + screen->history().fieldByName("MsgRemarks").asString());
        const TeethChartModel &chart = screen->chart()->model();
        EXPECT_EQ(chart.buttonColor(11), ToothButtonColor(false)) << "written";
        EXPECT_EQ(chart.buttonColor(21), ToothButtonColor(true)) << "dislocated";
        // Tooth 12 has no Work_Order row, so its button has no colour.
        EXPECT_FALSE(chart.buttonColor(12).has_value());
        screen->close();
        // Events are processed so the closed window leaves the area before the next direction
        // opens a new one.
        QApplication::processEvents();
    }

    TApprovalWorkOrder *first = open(JobOrderApproved);
    ASSERT_NE(first, nullptr);
    // Order 1702 has no colour test, so the lab-test panel is hidden, and at status 5 hold is
    // offered.
    EXPECT_TRUE(first->PLabTest->isHidden());
    EXPECT_FALSE(first->btnHolded->isHidden());
    EXPECT_FALSE(first->btnPrevStatus->isEnabled()) << "no way back from the job order's approval";
    EXPECT_EQ(first->loaded().nextStatus, OrderStatus::Model);
    // Opening the same order again gives a second window instead of raising the first.
    EXPECT_NE(open(JobOrderApproved), first) << "every call opens another window";
    EXPECT_EQ(main.area->subWindowList().size(), 2);
}

// The approval writes the next stage for the chosen technician in one step: the old status kept,
// the holds cleared, the technician's row of the section and the history row with the message,
// both stamped by the server; then the window closes.
TEST_F(ApprovalWorkOrderServed, ApprovalPassesTheOrderToATechnicianOfTheNextSection)
{
    // A hold for approval does not block approval, and the approval must clear it.
    exec("UPDATE Orders SET Is_Holded = 1, HoldedType_id = ?1 WHERE Order_id = 1701", {HoldedType::ForApproval});
    const QPointer<TApprovalWorkOrder> screen = open(CadCamApproved);
    ASSERT_FALSE(screen.isNull());
    EXPECT_FALSE(screen->btnApproval->isHidden());
    // A blank count must be accepted.
    screen->xShCount->setText(QString());
    screen->xEmaxType->setText(Hostile);
    EXPECT_EQ(approve(screen, Clerk, Hostile),
              QStringList({"Job order will be approved. Are you sure?", "Job order is approved."}));
    // The QPointer is null because the window closed and was deleted after the approval.
    EXPECT_TRUE(screen.isNull());
    // Status 10, previous 9, clerk 3 as technician, and hold, hold type and denial cleared.
    EXPECT_EQ(order(CadCamApproved), "10|9|3|0|0|0");
    EXPECT_EQ(scalar("SELECT EmaxType FROM Orders WHERE Order_id = 1701").toString(), Hostile);
    // The clerk (3) gets a row in section 3, the wax stage's section.
    EXPECT_EQ(technicians(CadCamApproved), "3:3");
    // The history row carries user 2, the session's user, not the chosen technician, along with
    // the typed message unchanged.
    EXPECT_EQ(history(CadCamApproved), QStringLiteral("10:2:") + Hostile);
    EXPECT_EQ(unstampedRows(), 0);
}

// A Press on Ni crown runs Empress 2, then ceramist 1: after Empress 2 the window names ceramist
// 1 as the next stage, offers its technicians and hands the order there.
TEST_F(ApprovalWorkOrderServed, AfterEmpress2APressOnNiCrownGoesToCeramist1)
{
    constexpr int PressOnNi = 1704;
    exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_e) VALUES "
         "(1704, 41, 51, 21, 'Rana')");
    // Material 5 is the Press on Ni crown whose route leads from Empress 2 approved (21) to
    // ceramist 1 (16).
    writeTooth(PressOnNi, 11, 5, false);
    const QPointer<TApprovalWorkOrder> screen = open(PressOnNi);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen->lDrApprovalFrom->text(), "Empress 2 approved");
    EXPECT_EQ(screen->lDrApprovalTo->text(), "Ceramist 1 order");
    EXPECT_EQ(screen->xToUser_id->Values(), QStringList({"2", "3"})) << "the ceramist 1 section's technicians";
    EXPECT_EQ(approve(screen, Clerk, QStringLiteral("to the ceramist")),
              QStringList({"Job order will be approved. Are you sure?", "Job order is approved."}));
    // Status 16, previous 21, the clerk as technician, and the clerk's TechHistory row is in
    // section 8.
    EXPECT_EQ(order(PressOnNi), "16|21|3|0|0|0");
    EXPECT_EQ(technicians(PressOnNi), "3:8");
}

TEST_F(ApprovalWorkOrderServed, RefusedApprovalsWriteNothing)
{
    const struct {
        const char *what;
        int orderId;
        // Runs before the window opens, so that the loaded state carries what the case arranges.
        std::function<void()> arrange;
        int technician;
        QStringList shown;
    } cases[] = {
        {"no technician", CadCamApproved, [] {}, 0, {"Please, select technician name."}},
        {"held for delivery",
         CadCamApproved,
         [this] {
             // The hold stays set for later cases, but the next case uses another order, so it is
             // unaffected.
             exec("UPDATE Orders SET Is_Holded = 1, HoldedType_id = ?1 WHERE Order_id = 1701",
                  {HoldedType::ForDelivery});
         },
         Clerk,
         {"Please, cancel the status of order from holded. "}},
        {"no next stage",
         NoTeeth,
         [] {},
         Clerk,
         {"The order's materials have no next stage, so it cannot be approved."}},
    };
    // Each case opens its own window and closes it at the end, so no case sees another's window.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const QString before = order(c.orderId);
        TApprovalWorkOrder *screen = open(c.orderId);
        ASSERT_NE(screen, nullptr);
        // A count is typed so that the test can check that refused approvals also write none of
        // the entries.
        screen->xGumCount->setText("7");
        // 0 leaves the combo empty instead of selecting an id.
        screen->xToUser_id->setData(c.technician == 0 ? QString() : QString::number(c.technician));
        // Only "OK" is answered: a refusal shows its message without asking for confirmation
        // first.
        EXPECT_EQ(click(screen->btnApproval, {"OK"}), c.shown);
        EXPECT_EQ(order(c.orderId), before);
        EXPECT_NE(scalar("SELECT GumCount FROM Orders WHERE Order_id = ?1", {c.orderId}).toInt(), 7);
        EXPECT_EQ(technicians(c.orderId), QString());
        EXPECT_EQ(history(c.orderId), QString());
        screen->close();
        QApplication::processEvents();
    }
}

TEST_F(ApprovalWorkOrderServed, HoldKeepsTheStatusAndDenialEndsTheOrder)
{
    TApprovalWorkOrder *screen = open(JobOrderApproved);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(click(screen->btnHolded, {"Yes", "OK"}),
              QStringList({"Job order will be holded. Are you sure?", "Job order is holded."}));
    // Status stays 5, no previous status and no technician; held is 1 with the hold type written.
    EXPECT_EQ(order(JobOrderApproved), "5|0|0|1|1|0");
    EXPECT_EQ(history(JobOrderApproved), QString()) << "a hold writes no history";
    // Once held, the order can no longer be denied.
    EXPECT_FALSE(screen->btnDenied->isEnabled());
    screen->close();
    QApplication::processEvents();

    // The hold is cleared so that denial becomes possible again.
    exec("UPDATE Orders SET Is_Holded = 0, HoldedType_id = ?1 WHERE Order_id = 1702", {HoldedType::None});
    screen = open(JobOrderApproved);
    ASSERT_NE(screen, nullptr);
    // A denial without a reason is refused before any confirmation.
    EXPECT_EQ(click(screen->btnDenied, {"OK"}), QStringList{"Please, enter the reason of denied."});
    screen->xDeniedReason->setPlainText(Hostile);
    EXPECT_EQ(click(screen->btnDenied, {"Yes", "OK"}),
              QStringList({"Job order will be denied. Are you sure?", "Order is denied."}));
    // The denial moves the order to status 23 with the denied bit set and the holds cleared.
    EXPECT_EQ(order(JobOrderApproved), "23|0|0|0|0|1");
    EXPECT_EQ(scalar("SELECT DeniedReason FROM Orders WHERE Order_id = 1702").toString(), Hostile);
    EXPECT_EQ(history(JobOrderApproved), QStringLiteral("23:2:") + Hostile);
    // The window reloads after the move, so its state shows the denied status.
    EXPECT_EQ(screen->loaded().order.status, OrderStatus::Denied) << "the window shows the denied order";
    EXPECT_FALSE(screen->btnHolded->isEnabled());
}

TEST_F(ApprovalWorkOrderServed, WayBackReturnsToThePreviousStatusWithTheMessage)
{
    TApprovalWorkOrder *screen = open(CadCamApproved);
    ASSERT_NE(screen, nullptr);
    // A way back without a message is refused before any confirmation.
    EXPECT_EQ(click(screen->btnPrevStatus, {"OK"}), QStringList{"Please, write message."});
    screen->MMsg->setPlainText(Hostile);
    EXPECT_EQ(click(screen->btnPrevStatus, {"Yes", "OK"}),
              QStringList(
                  {"Order will be back to previous status. Are you sure?", "Order is backed to previous status."}));
    // The order is back at 8, and its previous status column also reads 8.
    EXPECT_EQ(order(CadCamApproved), "8|8|0|0|0|0");
    EXPECT_EQ(history(CadCamApproved), QStringLiteral("8:2:") + Hostile);
    EXPECT_EQ(screen->loaded().order.status, 8);
    // The window reloads its history, so the new row follows the five arranged ones.
    EXPECT_EQ(screen->history().recordCount(), 6);

    // Order 1703 has no history, so it has no previous status; the confirmation is still asked,
    // then the move is refused.
    TApprovalWorkOrder *withoutHistory = open(NoTeeth);
    ASSERT_NE(withoutHistory, nullptr);
    withoutHistory->MMsg->setPlainText("back");
    EXPECT_EQ(click(withoutHistory->btnPrevStatus, {"Yes", "OK"}),
              QStringList({"Order will be back to previous status. Are you sure?",
                           "The order has no previous status to go back to."}));
    EXPECT_EQ(order(NoTeeth), "9|0|0|0|0|0") << "never status 0";
    EXPECT_EQ(history(NoTeeth), QString());
}

// After a move the window offers what the order's new status allows: sent back to a lab stage it
// is the laboratory's, denied it is the delivery's and shows its reason; held, it can no longer be
// held or denied.
TEST_F(ApprovalWorkOrderServed, AfterAMoveTheButtonsAreThoseOfTheNewStatus)
{
    // Lists, by object name, the move buttons enabled in a window.
    const auto moves = [](TApprovalWorkOrder *screen) {
        QStringList enabled;
        for (Tx11SpeedButton *button :
             {screen->btnApproval, screen->btnHolded, screen->btnDenied, screen->btnPrevStatus})
            if (button->isEnabled())
                enabled << button->objectName();
        return enabled.join(',');
    };
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool arabic = direction == Qt::RightToLeft;
        SCOPED_TRACE(arabic ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        // The confirmation button is labelled in the interface's language, so it is answered by
        // its localized text.
        const QString yes = arabic ? QStringLiteral("نعم") : QStringLiteral("Yes");
        // Both orders are reset each time round, because the previous direction moved them.
        exec("UPDATE Orders SET Order_StatusId = ?1, PrevOrder_StatusId = ?2 WHERE Order_id = 1701",
             {OrderStatus::CadCamApproved, 0});
        exec("UPDATE Orders SET Order_StatusId = ?1, Is_Denied = 0, DeniedReason = NULL, Is_Holded = 0, "
             "HoldedType_id = ?2 WHERE Order_id = 1702",
             {OrderStatus::JobOrderApproved, HoldedType::None});

        TApprovalWorkOrder *back = open(CadCamApproved);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(moves(back), "btnApproval,btnPrevStatus") << "hold and denial are not offered past the model";
        back->MMsg->setPlainText("again");
        // The way back takes 1701 from CadCam approved to CadCam.
        click(back->btnPrevStatus, {yes, "OK"});
        EXPECT_EQ(back->loaded().order.status, OrderStatus::CadCam);
        EXPECT_EQ(back->lDrApprovalFrom->text(), ShownStatusName(OrderStatus::CadCam));
        // Status 8 is a lab stage, so no move is offered.
        EXPECT_EQ(moves(back), QString()) << "an order at a lab stage is the laboratory's";

        TApprovalWorkOrder *denied = open(JobOrderApproved);
        ASSERT_NE(denied, nullptr);
        denied->xDeniedReason->setPlainText(Hostile);
        click(denied->btnDenied, {yes, "OK"});
        EXPECT_EQ(moves(denied), QString()) << "a denied order is the delivery's";
        // After the denial, the reason page shows the stored reason read-only.
        EXPECT_EQ(denied->xDeniedReason->toPlainText(), Hostile) << "the denial page shows why";
        EXPECT_TRUE(denied->xDeniedReason->isReadOnly());

        // 1702 is moved out of the denied state so that it can be held.
        exec("UPDATE Orders SET Order_StatusId = ?1, Is_Denied = 0 WHERE Order_id = 1702",
             {OrderStatus::JobOrderApproved});
        TApprovalWorkOrder *held = open(JobOrderApproved);
        ASSERT_NE(held, nullptr);
        click(held->btnHolded, {yes, "OK"});
        EXPECT_EQ(moves(held), "btnApproval") << "approval tells why a held order waits";
        // All windows are deleted so that the next direction starts with an empty area.
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
    }
}

// The server's refusal of a step reaches the user in the staff's words, in the interface's
// language, and changes nothing.
TEST_F(ApprovalWorkOrderServed, ARefusedStepIsToldInTheStaffsWords)
{
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 1702", {OrderStatus::Model});
    // Asks the server to approve 1702 as if it were at status 6 with next status 8, while the
    // order really stands at Model (6); the server refuses the step.
    const OrderStepCall approvalAtTheModelStage = [](TMethodAdminClient &admin, int userId) {
        return admin.ApproveOrder(JobOrderApproved, {6}, 8, Admin, Money(), Money(), Money(), QString(), QString(),
                                  QString(), userId);
    };
    const struct {
        Qt::LayoutDirection direction;
        QString shown;
    } languages[] = {
        {Qt::LeftToRight, "The order is at the status \"Model order\", from which this step cannot be taken."},
        {Qt::RightToLeft, "الطلب في حالة \"امر عمل جبس\"، ولا يمكن تنفيذ هذه الخطوة منها."},
    };
    for (const auto &language : languages) {
        QGuiApplication::setLayoutDirection(language.direction);
        // The refusal is expected to show one box, in the interface's language, answered with OK.
        const QStringList shown = AnswerBoxesDuring(
            [&] { EXPECT_EQ(RemoteOrderStep(session->data(), 6, approvalAtTheModelStage), OrderMove::Refused); },
            {"OK"});
        EXPECT_EQ(shown, QStringList{language.shown});
    }
    // Neither attempt changed the order, and neither wrote a history row.
    EXPECT_EQ(order(JobOrderApproved), "6|0|0|0|0|0");
    EXPECT_EQ(history(JobOrderApproved), QString());
}

// A window whose order another session has moved on is told so, writes nothing and shows the
// order as it now stands; of two approvers at once only the first moves the order.
TEST_F(ApprovalWorkOrderServed, AStaleWindowCannotMoveTheOrderAgain)
{
    // Both windows load status 9 before either acts.
    TApprovalWorkOrder *first = open(CadCamApproved);
    TApprovalWorkOrder *second = open(CadCamApproved);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    approve(first, Admin, "first");
    // The second approval still asks for confirmation; the server then finds the order moved, and
    // the window is reloaded instead of writing anything.
    EXPECT_EQ(approve(second, Clerk, "second"), QStringList({"Job order will be approved. Are you sure?",
                                                             "Another user has moved the order; it is shown again."}));
    // Only the first approval's technician (2), TechHistory row and history row exist.
    EXPECT_EQ(order(CadCamApproved), "10|9|2|0|0|0");
    EXPECT_EQ(technicians(CadCamApproved), "2:3");
    EXPECT_EQ(history(CadCamApproved), "10:2:first");
    EXPECT_EQ(second->loaded().order.status, 10);
    EXPECT_EQ(second->lDrApprovalFrom->text(), ShownStatusName(10));
}

// An order of each seeded material travels from the job order's approval to delivery through its
// route's stages: each approval (by the administrator and the clerk in turn) writes the stage, the
// technician's row of its section and a history row; the lab asks for approval at each stage.
TEST_F(ApprovalWorkOrderServed, AnOrderOfEachMaterialTravelsItsRouteToDelivery)
{
    // Collects every material that MaterialProcs gives a route, so each is tested with its own
    // order.
    const QVariantList materials = [this] {
        QVariantList ids;
        for (const QString &id :
             scalar("SELECT group_concat(DISTINCT Material_id) FROM MaterialProcs").toString().split(','))
            ids << id.toInt();
        return ids;
    }();
    ASSERT_FALSE(materials.isEmpty());
    // Orders are numbered from 1801, one per material.
    int orderId = 1800;
    for (const QVariant &material : materials) {
        SCOPED_TRACE(material.toInt());
        ++orderId;
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Patient_name_e) VALUES (?1, 41, 51, "
             "5, 'Route')",
             {orderId});
        writeTooth(orderId, 16, material.toInt(), false);
        QStringList stages;
        QStringList expectedHistory;
        QStringList expectedTechnicians;
        int approvals = 0;
        // The cap of 12 approvals stops a route that never reaches delivery from looping forever.
        while (scalar("SELECT Order_StatusId FROM Orders WHERE Order_id = ?1", {orderId}).toInt()
                   != OrderStatus::Delivery
               && approvals < 12) {
            TApprovalWorkOrder *screen = open(orderId);
            ASSERT_NE(screen, nullptr);
            const int from = screen->loaded().order.status;
            const int next = screen->loaded().nextStatus;
            ASSERT_NE(next, 0) << "every seeded route leads on from " << from;
            // Technicians alternate, 2 then 3, so both must be accepted at every section.
            const int technician = approvals % 2 == 0 ? Admin : Clerk;
            approve(screen, technician, QStringLiteral("to %1").arg(next));
            ++approvals;
            // The first two fields of the order string must be the new status and the old one.
            ASSERT_EQ(order(orderId).section('|', 0, 1), QStringLiteral("%1|%2").arg(next).arg(from));
            stages << QString::number(next);
            expectedHistory << QStringLiteral("%1:2:to %1").arg(next);
            // The technician's row lands in the section of the stage just entered.
            expectedTechnicians << QStringLiteral("%1:%2").arg(technician).arg(LabSectionOf(next));
            // At a lab stage the lab must ask for approval before the next approval can move the
            // order on.
            if (OrderStatus::IsLabStage(next)) {
                // The lab's request of approval, by the order's technician.
                const std::unique_ptr<RemoteConnection> lab = served.login(technician);
                TMethodAdminClient labMethods(*lab);
                ASSERT_TRUE(labMethods.RequestStageApproval(orderId, {next, from}, QString(), QString(), technician))
                    << labMethods.ErrorMessage().toStdString();
                // The lab's request writes a history row for the stage's approval status with the
                // technician's id and no remarks.
                expectedHistory << QStringLiteral("%1:%2:").arg(OrderSteps::ApprovalOfStage(next)).arg(technician);
            }
        }
        // Every route starts at the model stage (6) and ends at delivery (22), with at least one
        // stage between.
        EXPECT_EQ(stages.first(), "6");
        EXPECT_EQ(stages.last(), "22");
        EXPECT_GE(stages.size(), 3);
        EXPECT_EQ(history(orderId), expectedHistory.join(','));
        expectedTechnicians.sort();
        EXPECT_EQ(technicians(orderId), expectedTechnicians.join(','));
    }
    EXPECT_EQ(unstampedRows(), 0);
}

TEST_F(ApprovalWorkOrderServed, WithoutTheEditRightNothingIsWritten)
{
    const QString key = QStringLiteral("ApprovalWork_Order");
    // The permission list is replaced by a single row for this screen whose flags deny editing, so
    // each writing button is refused.
    PermissionList() = {{key, key, key, true, true, false, true}};
    TApprovalWorkOrder *screen = open(CadCamApproved);
    ASSERT_NE(screen, nullptr);
    screen->xToUser_id->setData("3");
    screen->MMsg->setPlainText("back");
    screen->xDeniedReason->setPlainText("no");
    // Approval, way back and Save each show the permission message and write nothing.
    for (Tx11SpeedButton *button : {screen->btnApproval, screen->btnPrevStatus, screen->btnSave})
        EXPECT_EQ(click(button, {"OK"}), QStringList{"You do not have permission to do this task"});
    EXPECT_EQ(order(CadCamApproved), "9|0|0|0|0|0");
    EXPECT_EQ(history(CadCamApproved), QString());
}

// Saving a written tooth rewrites its row and the order's entries; the job-type list keeps every
// priced work type whatever material is chosen.
TEST_F(ApprovalWorkOrderServed, SavingAWrittenToothWritesTheOrdersEntries)
{
    TApprovalWorkOrder *screen = open(CadCamApproved);
    ASSERT_NE(screen, nullptr);
    TeethChartView *chart = screen->chart()->chart();
    // Clicking tooth 21 selects it, and the tooth page takes its number as caption.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->buttonRect(21).center());
    EXPECT_EQ(screen->Page_1->caption(), "21");
    Tx11FixedDropList *workTypes = screen->chart()->list(ToothControl::WorkType);
    const QStringList allWorkTypes = workTypes->Values();
    Tx11FixedDropList *material = screen->chart()->list(ToothControl::Material);
    material->setData("7");
    // The change signal is emitted by hand so the material's handler runs as it would after a
    // user's choice.
    emit material->changed();
    EXPECT_EQ(workTypes->Values(), allWorkTypes);
    // A blank gum count is saved as 0.
    screen->xGumCount->setText(QString());
    screen->xGoldWeight->setText("4");
    screen->xRemarks->setPlainText(Hostile);
    EXPECT_EQ(click(screen->btnSave, {"Yes"}), QStringList{"Saving tooth data. Are you sure?"});
    // The amounts come back as reals ("0.0", "4.0"), and the remarks come back exactly as typed.
    EXPECT_EQ(scalar("SELECT GumCount || '|' || GoldWeight || '|' || Remarks FROM Orders WHERE Order_id = 1701")
                  .toString(),
              QStringLiteral("0.0|4.0|") + Hostile);
    EXPECT_EQ(scalar("SELECT Material_id FROM Work_Order WHERE Order_id = 1701 AND Tooth_id = 21").toInt(), 7);
    EXPECT_EQ(order(CadCamApproved), "9|0|0|0|0|0") << "a tooth save moves nothing";
}

// A stale approval window's Save, after another user approved the order to the wax stage in his
// own session, writes none of the order's entries: the user is told that another user has moved
// the order, and the window shows it again with its buttons as it now stands.
TEST_F(ApprovalWorkOrderServed, AStaleWindowsSaveWritesNoEntries)
{
    TApprovalWorkOrder *screen = open(CadCamApproved);
    ASSERT_NE(screen, nullptr);
    // A second session, logged in as the clerk, moves the order to the wax stage behind the open
    // window.
    const std::unique_ptr<RemoteConnection> other = served.login(Clerk);
    TMethodAdminClient approver(*other);
    // The approval is sent with the state the window loaded, so the server accepts it and the
    // window becomes stale.
    ASSERT_TRUE(approver.ApproveOrder(CadCamApproved, screen->loaded().order, screen->loaded().nextStatus, Admin,
                                      Money(), Money(), Money(), QString(), QString(), QStringLiteral("on"), Clerk))
        << approver.ErrorMessage().toStdString();
    const QString entries = QStringLiteral("SELECT GumCount || '|' || GoldWeight || '|' || Remarks FROM Orders "
                                           "WHERE Order_id = 1701");
    const QString before = scalar(entries).toString();
    TeethChartView *chart = screen->chart()->chart();
    // Tooth 21 is selected so that Save has a tooth to write.
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->buttonRect(21).center());
    screen->xGoldWeight->setText("4");
    screen->xRemarks->setPlainText("stale");
    EXPECT_EQ(click(screen->btnSave, {"Yes", "OK"}),
              QStringList(
                  {"Saving tooth data. Are you sure?", "Another user has moved the order; it is shown again."}));
    // None of the entries typed in the stale window reach the order.
    EXPECT_EQ(scalar(entries).toString(), before);
    EXPECT_EQ(screen->loaded().order.status, 10) << "shown again";
    EXPECT_FALSE(screen->btnApproval->isEnabled()) << "the wax stage is the laboratory's";
}

// The order's steps with the messages a day's approvals write show whole: the step names and
// the messages fit their columns in both languages.
TEST_F(ApprovalWorkOrderServed, TheHistoryShowsTheStepsAndTheirMessagesWhole)
{
    const char *const messages[] = {"Job order checked", "Model poured again", "Coping cast", "تم فحص أمر العمل"};
    // Messages are set on the arranged steps 1 to 4, including one in Arabic.
    for (int step = 1; step <= 4; ++step)
        exec("UPDATE Order_History SET Remarks = ?1 WHERE Order_id = 1701 AND TransID = ?2",
             {QString::fromUtf8(messages[step - 1]), step});
    // The longest step name there is.
    exec("INSERT INTO Order_History (TransID, Order_id, Status_id, Remarks, User_id) VALUES (6, 1701, 17, 'Ok', 2)");
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        TApprovalWorkOrder *screen = open(CadCamApproved);
        ASSERT_NE(screen, nullptr);
        DataSet &steps = screen->history();
        ASSERT_EQ(steps.recordCount(), 6);
        QStringList cut;
        // Each column's widest cell is measured with the column's own font, across every history
        // row.
        for (int column = 0; column < screen->G1->Columns().Count(); ++column) {
            const TxColumn *shown = screen->G1->Columns()[column];
            const QFontMetrics metrics(shown->Font().font);
            const Field *field = steps.findField(shown->FieldName());
            ASSERT_NE(field, nullptr) << shown->FieldName().toStdString();
            for (steps.first(); !steps.eof(); steps.next()) {
                // The grid writes a cell's text two pixels in and keeps one free at its end.
                if (metrics.horizontalAdvance(field->displayText()) + 3 > shown->Width())
                    cut << field->displayText();
            }
        }
        EXPECT_EQ(cut, QStringList()) << (direction == Qt::RightToLeft ? "Arabic" : "English");
        // The window is deleted so that the next direction opens a fresh one.
        delete main.area->subWindowList().first();
    }
}

// An order's history is numbered past the 32767 of a small integer, and the grid's field holds
// the number whole.
TEST_F(ApprovalWorkOrderServed, TheHistoryTakesNumbersPastASmallInteger)
{
    // TransID 40000 is larger than a small integer can hold, so a narrower field would lose it.
    exec("INSERT INTO Order_History (TransID, Order_id, Status_id, Remarks, User_id) VALUES (40000, 1701, 9, 'Ok', 2)");
    TApprovalWorkOrder *screen = open(CadCamApproved);
    ASSERT_NE(screen, nullptr);
    DataSet &steps = screen->history();
    // The new row sorts after the five arranged ones, so last() lands on it.
    ASSERT_EQ(steps.recordCount(), 6);
    steps.last();
    const Field &number = steps.fieldByName("TransID");
    EXPECT_EQ(number.dataType(), FieldType::Integer);
    EXPECT_EQ(number.asInteger(), 40000);
}

TEST_F(ApprovalWorkOrderServed, ScreenshotsInBothLanguages)
{
    // The lambda opens the window, types a message and selects tooth 11, so each language's
    // screenshot shows a filled form; a null screen is passed on as it is.
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("ApprovalWork_Order"),
                                   [this] {
                                       TApprovalWorkOrder *screen = open(CadCamApproved);
                                       if (screen) {
                                           screen->MMsg->setPlainText(QStringLiteral("Margins checked"));
                                           TeethChartView *chart = screen->chart()->chart();
                                           QTest::mouseClick(chart, Qt::LeftButton, {}, chart->buttonRect(11).center());
                                       }
                                       return screen;
                                   },
                                   {QStringLiteral("lDentalStatus")});
}

} // namespace
