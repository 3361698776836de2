#include "client/orders/delivery/Delivery_Order.h"

#include "client/core/ClientSession.h"
#include "client/core/HotKeyForm.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ServerMethodProxies.h"
#include "client/orders/lists/OrderListForm.h"
#include "client/orders/order/OrderHeaderView.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/core/BothLanguages.h"
#include "platform/dataset/DataSet.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/OrderScreenOpeners.h"
#include "tests/client/orders/workorders/WorkOrderScreenTesting.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

namespace {

constexpr int Ready = 1901;     // status 22: two priced teeth, one with an abutment, and two lab tests
constexpr int Early = 1902;     // status 22: delivered early, the third tooth after a dislocated one
constexpr int NoTeeth = 1903;   // status 24: a lab test alone
constexpr int Unpriced = 1904;  // status 22: a tooth without price, received in time
constexpr int Held = 1905;      // status 22, held for delivery
constexpr int Denied = 1906;    // status 23, denied with its reason
constexpr int Received = 1907;  // status 4: still at the reception
constexpr int NoHistory = 1908; // status 22 without a history to go back in
constexpr int Driver = 61;

// Orders of centre 41 and doctor 51 with their own prices (early delivery by the default six
// days at 20 each), the delivery driver 61 and the cash of order 1901: collect vouchers of 100
// and 50 and an outlay of 30 in cash, beside a cheque, a deleted voucher and another order's.
class DeliveryOrderServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ConnectOrderScreens();
        for (const char *row : CentreAndDoctorRows)
            exec(QString::fromUtf8(row));
        exec("UPDATE Centers SET Address = 'Olaya Street 12' WHERE Center_id = 41");
        exec(
            "INSERT INTO Drivers (Driver_id, Name_a, Name_e, Phone) VALUES (61, 'سالم', 'Salem Driver', '0559876543')");
        exec("DELETE FROM WorkPrices");
        exec("INSERT INTO WorkPrices (Material_id, WorkType_id, Cost) VALUES (3, 4, 150.25), (7, 2, 320.5), "
             "(13, 5, 99.9999), (7, 7, 210)");
        exec("INSERT INTO AbutmentTypes (AbutmentType_id, Name_a, Name_e, Cost) VALUES (71, 'أ', 'A', 45.5), "
             "(72, 'ب', 'B', 0.0001)");
        const struct {
            int order;
            int status;
            int delivery;
            int labTest;
        } orders[] = {{Ready, 22, 20241120, 1},    {Early, 22, 20241110, 0},    {NoTeeth, 24, 20241120, 1},
                      {Unpriced, 22, 20241120, 0}, {Held, 22, 20241120, 0},     {Denied, 23, 20241120, 0},
                      {Received, 4, 20241120, 0},  {NoHistory, 22, 20241120, 0}};
        for (const auto &o : orders)
            exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, PrevOrder_StatusId, Received_id, "
                 "Patient_name_a, Patient_name_e, Patient_Phone, Patient_Age, Gender_id, Dental_StatusId, "
                 "Delivery_date, Is_labTest, GumCount, EmaxType, Total_Cost) VALUES (?1, 41, 51, ?2, 21, 'R-19', "
                 "'هدى', 'Huda O''Neil', '0567778888', 34, 2, 3, ?3, ?4, 2, 'Press', 75.5)",
                 {o.order, o.status, o.delivery, o.labTest});
        exec("UPDATE Orders SET Is_Holded = 1, HoldedType_id = ?1 WHERE Order_id = 1905", {HoldedType::ForDelivery});
        exec("UPDATE Orders SET Is_Denied = 1, DeniedReason = 'Wrong shade' WHERE Order_id = 1906");
        writeTooth(Ready, 11, 3, 4, 0, false);
        writeTooth(Ready, 21, 7, 2, 71, false);
        writeTooth(Early, 14, 13, 5, 72, false);
        writeTooth(Early, 15, 7, 7, 0, true);
        writeTooth(Early, 16, 3, 4, 0, false);
        writeTooth(Unpriced, 18, 1, 1, 0, false);
        exec("INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (1, 1901), (2, 1901), (1, 1902), "
             "(3, 1903)");
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver_id) VALUES "
             "(1, 1, 1901, 900, 20241030, 0), (4, 2, 1901, 930, 20241101, 0), (4, 3, 1902, 1000, 20241106, 0), "
             "(3, 4, 1902, 1100, 20241107, 0), (4, 5, 1904, 930, 20241101, 0)");
        for (const int order : {Ready, Early, Held, Denied})
            exec("INSERT INTO Order_History (TransID, Order_id, Status_id, User_id) VALUES (1, ?1, 20, 2), (2, ?1, 21, "
                 "2), (3, ?1, 22, 2)",
                 {order});
        exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Center_id, Order_id, Debits, Credits, Pay_method, "
             "Deleted) VALUES (0, 1, 41, 1901, 0, 100, 0, 0), (0, 2, 41, 1901, 0, 50, 0, 0), (1, 1, 41, 1901, 30, 0, "
             "0, 0), (0, 3, 41, 1901, 0, 500, 1, 0), (0, 4, 41, 1901, 0, 700, 0, 1), (0, 5, 41, 1902, 0, 900, 0, 0)");
        for (const char *folder : {"Reports", "Photos"})
            QFile::link(QStringLiteral(DRAVENOR_CLIENT_DIR "/") + folder, program.filePath(folder));
        InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    }
    void TearDown() override
    {
        DirectPrinterSetup() = nullptr;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    void writeTooth(int orderId, int tooth, int material, int workType, int abutment, bool dislocated)
    {
        exec("INSERT INTO Work_Order (Order_id, Tooth_id, Material_id, Work_Type, AbutmentType_id, Is_DisLocated, "
             "CeramicColor_id, PrepareColor_id, ContactPoint_id, CorresRelation_id, SaddleRelation_id) VALUES (?1, "
             "?2, ?3, ?4, ?5, ?6, 6, 2, 1, 1, 2)",
             {orderId, tooth, material, workType, abutment, dislocated ? 1 : 0});
    }

    TDeliveryOrder *open(int orderId)
    {
        // A box at opening would wait for an answer: it is a failure.
        ModalAnswer unexpected([](QWidget *box) {
            ADD_FAILURE() << "box at open: " << BoxMessage(box).toStdString();
            ClickButton(box, "OK");
        });
        OpenDeliveryOrder(orderId);
        return NewestScreen<TDeliveryOrder>(main);
    }

    // Status|Total_Cost|Credits|Is_Holded|HoldedType_id|PrevOrder_StatusId|Voucher_id
    QString order(int orderId)
    {
        return scalar("SELECT Order_StatusId || '|' || Total_Cost || '|' || Credits || '|' || coalesce(Is_Holded, 0) "
                      "|| '|' || coalesce(HoldedType_id, 0) || '|' || PrevOrder_StatusId || '|' || "
                      "coalesce(Voucher_id, 0) FROM Orders WHERE Order_id = ?1",
                      {orderId})
            .toString();
    }
    // The statuses of the history rows after the three arranged ones: status:user, in turn.
    QString history(int orderId)
    {
        return scalar("SELECT group_concat(Status_id || ':' || User_id, ',') FROM (SELECT * FROM Order_History "
                      "WHERE Order_id = ?1 AND TransID > 3 ORDER BY TransID)",
                      {orderId})
            .toString();
    }
    // The order's delivery steps: type:driver2:stamped today (1 or 0):user.
    QString deliverySteps(int orderId)
    {
        return scalar("SELECT group_concat(s, ',') FROM (SELECT TransType || ':' || Driver2_id || ':' || "
                      "(Trans_date = ?2) || ':' || User_id AS s FROM Order_Details WHERE Order_id = ?1 AND TransType "
                      "IN (22, 25) ORDER BY TransType)",
                      {orderId, today()})
            .toString();
    }
    int today()
    {
        int date = 0;
        int time = 0;
        session->methodAdmin().GetServerDateAndTime(date, time);
        return date;
    }

    static QStringList click(Tx11SpeedButton *button, const QStringList &answers)
    {
        return ClickAnswering(button, answers);
    }
    // Delivers the order through its window with the driver called first.
    void deliver(int orderId)
    {
        TDeliveryOrder *screen = open(orderId);
        ASSERT_NE(screen, nullptr);
        screen->xDriver2_id->setData(QString::number(Driver));
        click(screen->btnDriverCalled, {});
        click(screen->btnOrderDelivered, {"Yes"});
        ASSERT_EQ(screen->loaded().order.status, 25);
        screen->close();
    }

    TempFolder program;
    TempFolder output;
    ScreensWindow main;
};

// The invoice summary shows the server's three amounts and their exact sum, as computed by hand.
TEST_F(DeliveryOrderServed, TheInvoiceSummaryShowsTheOrdersCosts)
{
    const struct {
        int order;
        const char *materials;
        const char *early;
        const char *labTests;
        const char *total;
        const char *why;
    } cases[] = {
        {Ready, "516.25", "0.00", "150.00", "666.25", "150.25 + 320.5 + abutment 45.5; lab tests 100 + 50"},
        {Early, "460.25", "100.00", "0.00", "560.25",
         "99.9999 + 0.0001 + 210 + 150.25; one tooth before the dislocated one, 2 and 3 days early at 20; "
         "no lab test without Is_labTest"},
        {NoTeeth, "0.00", "0.00", "50.00", "50.00", "a lab test alone"},
        {Unpriced, "0.00", "0.00", "0.00", "0.00", "no price, received in time"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TDeliveryOrder *screen = open(c.order);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->lMaterialsCost->text(), c.materials);
        EXPECT_EQ(screen->lEarlyDaysCost->text(), c.early);
        EXPECT_EQ(screen->lLabTestCost->text(), c.labTests);
        EXPECT_EQ(screen->lTotalCost->text(), c.total) << "as the delivery print writes it";
        for (const QLabel *amount : {screen->lMaterialsCost, screen->lEarlyDaysCost, screen->lLabTestCost, screen->lTotalCost})
            EXPECT_EQ(amount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight) << amount->objectName().toStdString();
        ASSERT_TRUE(screen->total());
        EXPECT_EQ(*screen->total(), Money::fromString(c.total));
        screen->close();
    }
}

// Each price may be as large as the books take, so an order's total may pass that: the summary
// shows the total whole, and Driver Called and Save are refused in the screen's words, naming the
// total and the largest amount, in both languages; nothing is written.
TEST_F(DeliveryOrderServed, ATotalPastTheLargestAmountIsRefusedInTheScreensWords)
{
    constexpr int Large = 1909;
    exec("INSERT INTO WorkPrices (Material_id, WorkType_id, Cost) VALUES (7, 9, 999999999.99)");
    exec("INSERT INTO LabTestTypes (LabTestType_id, Name_a, Name_e, Cost) VALUES (9, 'ت', 'T', 999999999.99)");
    exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, PrevOrder_StatusId, Received_id, "
         "Patient_name_a, Patient_name_e, Patient_Phone, Patient_Age, Gender_id, Dental_StatusId, Delivery_date, "
         "Is_labTest, GumCount, EmaxType, Total_Cost) VALUES (1909, 41, 51, 22, 21, 'R-20', 'هدى', 'Huda', "
         "'0567778888', 34, 2, 3, 20241120, 1, 2, 'Press', 75.5)");
    writeTooth(Large, 11, 7, 9, 0, false);
    exec("INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (9, 1909)");
    TDeliveryOrder *screen = open(Large);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->lTotalCost->text(), "1,999,999,999.98");
    screen->xDriver2_id->setData(QString::number(Driver));
    const QString refusal = InBothLanguages(
        QStringLiteral("The Total cost of order 1909 is 1,999,999,999.98, more than 1,000,000,000.00, the largest "
                       "amount that the books take; nothing was stored. Check the prices of its work and lab tests."),
        QStringLiteral("إجمالي التكلفة للطلب 1909 هو 1,999,999,999.98، وهو أكثر من 1,000,000,000.00، أكبر مبلغ تقبله "
                       "الحسابات؛ لم يُحفظ شيء. راجع أسعار أعماله وتجاربه."));
    EXPECT_EQ(click(screen->btnDriverCalled, {"OK"}), QStringList{refusal});
    EXPECT_EQ(click(screen->btnSave, {"OK"}), QStringList{refusal});
    EXPECT_EQ(order(Large), "22|75.5|0.0|0|0|21|0");
    EXPECT_EQ(deliverySteps(Large), QString());
}

// The driver is called (a step without status), then the order is delivered: status 25, the
// total and the cash paid, the history row 25 and the step of the delivery, in one move. The
// window, and every window opened later, shows the order read-only.
TEST_F(DeliveryOrderServed, AnOrderIsCalledForThenDeliveredAndOpensReadOnly)
{
    TDeliveryOrder *screen = open(Ready);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->header->lOrderID->text(), "1901");
    EXPECT_EQ(screen->header->lCentername->text(), "Al Noor Centre");
    EXPECT_EQ(screen->lCenterAddress->text(), "Olaya Street 12");
    EXPECT_EQ(screen->lReceiveID->text(), "R-19");
    EXPECT_EQ(screen->lReceiveDate->text(), "1 / 11 / 2024");
    EXPECT_EQ(screen->lReceivedTime->text(), "9:30");
    EXPECT_EQ(screen->lCallDate->text(), QString());
    EXPECT_EQ(screen->db().recordCount(), 2);

    EXPECT_EQ(click(screen->btnDriverCalled, {"OK"}), QStringList{"Please, enter the driver name."});
    EXPECT_EQ(deliverySteps(Ready), QString());
    screen->xDriver2_id->setData(QString::number(Driver));
    emit screen->xDriver2_id->changed();
    EXPECT_EQ(screen->lDriverPhone->text(), "0559876543");
    EXPECT_EQ(click(screen->btnDriverCalled, {}), QStringList());
    EXPECT_EQ(deliverySteps(Ready), "22:61:1:2");
    EXPECT_EQ(order(Ready), "22|666.25|120.0|0|0|21|0") << "the call saves the total and the cash paid";
    EXPECT_EQ(history(Ready), QString());
    EXPECT_FALSE(screen->lCallDate->text().isEmpty());

    EXPECT_EQ(click(screen->btnOrderDelivered, {"No"}), QStringList{"The order will be delivered. Are you sure?"});
    EXPECT_EQ(order(Ready).section('|', 0, 0), "22");
    click(screen->btnOrderDelivered, {"Yes"});
    EXPECT_EQ(order(Ready), "25|666.25|120.0|0|0|21|0");
    EXPECT_EQ(history(Ready), "25:2");
    EXPECT_EQ(deliverySteps(Ready), "22:61:1:2,25:61:1:2");

    for (TDeliveryOrder *shown : {screen, open(Ready)}) {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->loaded().order.status, 25);
        EXPECT_FALSE(shown->lDeliveryDate->text().isEmpty());
        EXPECT_EQ(shown->xDriver2_id->Data().toInt(), Driver);
        for (QWidget *off :
             std::initializer_list<QWidget *>{shown->btnSave, shown->btnPayment, shown->btnOrderDelivered,
                                              shown->btnDriverCalled, shown->POrderDetails})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        EXPECT_TRUE(shown->btnPrevStatus->isHidden());
        EXPECT_TRUE(shown->btnPrint->isEnabled());
        EXPECT_TRUE(shown->btnClose->isEnabled());
    }
}

// A window whose order another window has delivered is told so, writes nothing and shows the
// order as it now stands.
TEST_F(DeliveryOrderServed, AStaleWindowIsToldAndReloadsWithoutWriting)
{
    TDeliveryOrder *first = open(Early);
    TDeliveryOrder *second = open(Early);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    second->xDriver2_id->setData(QString::number(Driver));
    EXPECT_EQ(click(first->btnOrderDelivered, {"Yes"}), QStringList{"The order will be delivered. Are you sure?"});
    const QString delivered = order(Early);
    const QString steps = deliverySteps(Early);
    EXPECT_EQ(click(second->btnOrderDelivered, {"Yes", "OK"}),
              QStringList({"The order will be delivered. Are you sure?",
                           "Another user has moved the order; it is shown again."}));
    EXPECT_EQ(order(Early), delivered);
    EXPECT_EQ(deliverySteps(Early), steps) << "the refused move left no step of its own";
    EXPECT_EQ(steps, "25:0:1:2");
    EXPECT_EQ(history(Early), "25:2");
    EXPECT_EQ(second->loaded().order.status, 25);
    EXPECT_FALSE(second->btnSave->isEnabled());
}

// The delivery clerk's window of a held order, opened before the lab's technician cancelled the
// hold in his own session (the order back to approval): "Delivery holded" writes nothing, says in
// the interface's language that another user has moved the order and shows it as it stands.
TEST_F(DeliveryOrderServed, DeliveryHoldedAfterAnotherUserCancelledTheHold)
{
    const struct {
        Qt::LayoutDirection direction;
        QString moved;
    } languages[] = {
        {Qt::LeftToRight, "Another user has moved the order; it is shown again."},
        {Qt::RightToLeft, QStringLiteral("تم تغيير حالة الطلب من مستخدم آخر، وسيتم عرض الطلب من جديد.")},
    };
    const std::unique_ptr<RemoteConnection> lab = served.login(ServedData::ClerkId);
    TMethodAdminClient technician(*lab);
    for (const auto &language : languages) {
        exec("UPDATE Orders SET Is_Holded = 1, HoldedType_id = ?1 WHERE Order_id = 1905", {HoldedType::ForDelivery});
        QGuiApplication::setLayoutDirection(language.direction);
        TDeliveryOrder *screen = open(Held);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->btnDeliveryHolded->isEnabled());
        ASSERT_TRUE(technician.HandHeldOrderToApproval(Held, {22, 21, true, HoldedType::ForDelivery}))
            << technician.ErrorMessage().toStdString();
        EXPECT_EQ(click(screen->btnDeliveryHolded, {"OK"}), QStringList{language.moved});
        EXPECT_EQ(order(Held), "22|75.5|0.0|1|3|21|0") << "still back at approval, not held as delivered";
        EXPECT_EQ(screen->loaded().order.holdType, HoldedType::ForApproval) << "shown again";
        screen->close();
    }
}

// A held order is marked as held and delivered without a status change or costs; its save keeps
// the stored total. A denied one shows its reason and may be delivered but not paid. An order
// still at the reception offers Close alone.
TEST_F(DeliveryOrderServed, HeldDeniedAndReceivedOrders)
{
    TDeliveryOrder *held = open(Held);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->btnDeliveryHolded->isVisible());
    EXPECT_FALSE(held->btnPayment->isEnabled());
    EXPECT_FALSE(held->btnOrderDelivered->isEnabled());
    EXPECT_TRUE(held->btnPrevStatus->isEnabled());
    EXPECT_EQ(held->lTotalCost->text(), QString());
    EXPECT_FALSE(held->total());
    EXPECT_EQ(click(held->btnDeliveryHolded, {"OK"}), QStringList{"The holded order is delivered."});
    EXPECT_EQ(order(Held), "22|75.5|0.0|1|2|21|0");
    click(held->btnSave, {});
    EXPECT_EQ(order(Held), "22|75.5|0.0|1|2|21|0") << "the stored total stays";
    EXPECT_EQ(history(Held), QString());

    TDeliveryOrder *denied = open(Denied);
    ASSERT_NE(denied, nullptr);
    EXPECT_TRUE(denied->lblRejected->isVisible());
    EXPECT_EQ(denied->lblRejectReason->text(), "Wrong shade");
    EXPECT_FALSE(denied->btnPayment->isEnabled());
    EXPECT_TRUE(denied->btnOrderDelivered->isEnabled());
    EXPECT_FALSE(denied->btnDeliveryHolded->isVisible());
    EXPECT_EQ(denied->lTotalCost->text(), QString());
    EXPECT_FALSE(open(Ready)->lblRejected->isVisible());

    QPointer<TDeliveryOrder> received = open(Received);
    ASSERT_NE(received, nullptr);
    for (Tx11SpeedButton *button : {received->btnPayment, received->btnOrderDelivered, received->btnDriverCalled,
                                    received->btnSave, received->btnPrint, received->btnPrevStatus})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(received->btnClose->isEnabled());
    click(received->btnClose, {});
    EXPECT_TRUE(received.isNull() || received->isHidden());
}

// The way back writes the previous status into both status columns and its history row; without
// a previous status it is refused and nothing is written.
TEST_F(DeliveryOrderServed, PrevStatusGoesBackOnlyToAStatusTheOrderHad)
{
    TDeliveryOrder *screen = open(Ready);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(click(screen->btnPrevStatus, {"No"}),
              QStringList{"Order will be back to previous status. Are you sure?"});
    EXPECT_EQ(click(screen->btnPrevStatus, {"Yes", "OK"}),
              QStringList(
                  {"Order will be back to previous status. Are you sure?", "Order is backed to previous status."}));
    EXPECT_EQ(order(Ready), "21|75.5|0.0|0|0|21|0");
    EXPECT_EQ(history(Ready), "21:2");
    EXPECT_EQ(screen->loaded().order.status, 21);
    EXPECT_FALSE(screen->btnOrderDelivered->isEnabled()) << "not delivered from a lab status";

    TDeliveryOrder *lost = open(NoHistory);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(click(lost->btnPrevStatus, {"Yes", "OK"}),
              QStringList({"Order will be back to previous status. Are you sure?",
                           "The order has no previous status to go back to."}));
    EXPECT_EQ(order(NoHistory), "22|75.5|0.0|0|0|21|0");
}

// Payment saves the order before the voucher opens (the voucher reads its total) and after it;
// only a saved voucher's number is written. The stand-in of the collect voucher saves a cash
// voucher of 200.5 through the server, or answers a cancelled (-1) or refused (0) one.
TEST_F(DeliveryOrderServed, PaymentSavesAroundTheVoucherAndKeepsOnlyASavedNumber)
{
    TDeliveryOrder *screen = open(Ready);
    ASSERT_NE(screen, nullptr);
    QStringList seen;
    int answer = 1;
    const ScreenOpeners saved = Openers();
    Openers().orderVouchers[QStringLiteral("Voucher_Collect")] = [&](int orderId, int centreId, int voucherId) {
        seen << QStringLiteral("%1:%2:%3 %4").arg(orderId).arg(centreId).arg(voucherId).arg(order(Ready));
        if (answer <= 0)
            return answer;
        VoucherRow voucher;
        voucher.date = today();
        voucher.centre = centreId;
        voucher.order = orderId;
        voucher.credits = Money::fromString("200.5");
        return RemoteSaveVoucher(session->data(), voucher);
    };
    click(screen->btnPayment, {});
    EXPECT_EQ(order(Ready), "22|666.25|320.5|0|0|21|6") << "the new collect voucher is number 6 of its type";
    for (const int unsaved : {0, -1}) {
        answer = unsaved;
        click(screen->btnPayment, {});
        EXPECT_EQ(order(Ready), "22|666.25|320.5|0|0|21|6") << unsaved;
    }
    EXPECT_EQ(seen, QStringList({"1901:41:-1 22|666.25|120.0|0|0|21|0", "1901:41:-1 22|666.25|320.5|0|0|21|6",
                                 "1901:41:-1 22|666.25|320.5|0|0|21|6"}));
    Openers() = saved;
}

TEST_F(DeliveryOrderServed, TheDeliveryListsDoubleClickOpensTheOrder)
{
    OpenOrderList(DeliveryOrdersListDesign());
    auto *list = NewestScreen<TOrderListForm>(main);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->db().locate(QStringLiteral("Order_id"), Ready));
    const QRect cell = list->G->visualRect(list->G->QTableView::model()->index(list->db().recNo() - 1, 1));
    QTest::mouseDClick(list->G->viewport(), Qt::LeftButton, {}, cell.center());
    TDeliveryOrder *screen = NewestScreen<TDeliveryOrder>(main);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->loaded().orderId, Ready);
}

// Without the Open right no window opens; without the Edit right every action that writes is
// refused and nothing is written.
TEST_F(DeliveryOrderServed, RightsWithheld)
{
    const QString key = QStringLiteral("Delivery_Order");
    PermissionList() = {{key, key, key, false, true, true, true}};
    OpenDeliveryOrder(Ready);
    EXPECT_EQ(NewestScreen<TDeliveryOrder>(main), nullptr);

    PermissionList() = {{key, key, key, true, true, false, true}};
    TDeliveryOrder *screen = open(Ready);
    ASSERT_NE(screen, nullptr);
    screen->xDriver2_id->setData(QString::number(Driver));
    for (Tx11SpeedButton *button : {screen->btnSave, screen->btnDriverCalled, screen->btnOrderDelivered,
                                    screen->btnPrevStatus, screen->btnPayment, screen->btnPrint})
        EXPECT_EQ(click(button, {"OK"}), QStringList{"You do not have permission to do this task"})
            << button->objectName().toStdString();
    EXPECT_EQ(order(Ready), "22|75.5|0.0|0|0|21|0");
    EXPECT_EQ(deliverySteps(Ready), QString());
    EXPECT_EQ(history(Ready), QString());
}

// A template that cannot be loaded is named and leaves no print form behind: the next print,
// once the template is back, prints.
TEST_F(DeliveryOrderServed, AMissingTemplateIsNamedAndTheNextPrintRuns)
{
    TDeliveryOrder *screen = open(Ready);
    ASSERT_NE(screen, nullptr);
    TempFolder empty;
    InitProgramPaths(empty.filePath("DravenorClient"));
    const QStringList shown = click(screen->btnPrint, {"Ok"});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Can't load report file.")) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains("406")) << shown.first().toStdString();
    EXPECT_EQ(FindOpenForm(QStringLiteral("Rep406")), nullptr);

    InitProgramPaths(program.filePath(QStringLiteral("DravenorClient")));
    const QString pdf = output.filePath(QStringLiteral("again.pdf"));
    DirectPrinterSetup() = [&pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    };
    EXPECT_EQ(click(screen->btnPrint, {}), QStringList());
    EXPECT_EQ(PdfPageCount(pdf), 2);
}

// Print saves the order and prints two copies of the delivery order without any dialog: the
// order's names, steps, amounts and teeth, and the barcode of its number.
TEST_F(DeliveryOrderServed, PrintSavesAndPrintsTwoCopiesInEitherLanguage)
{
    deliver(Ready);
    const struct {
        Qt::LayoutDirection direction;
        const char *name;
        QStringList shown;
    } languages[] = {
        {Qt::LeftToRight,
         "en",
         {"Al Noor Centre", "Dr Samir", "Huda O'Neil", "Salem Driver", "R-19", "Full crown", "Veneer", "E.max",
          "516.25", "0.00", "150.00", "666.25", "120.00", "546.25", "30 / 10 / 2024", "20 / 11 / 2024"}},
        {Qt::RightToLeft,
         "ar",
         {"مركز النور", "سمير", "هدى", "سالم", "R-19", "تاج كامل", "ايماكس كامل", "516.25", "150.00", "666.25",
          "120.00", "546.25"}},
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(language.name);
        QGuiApplication::setLayoutDirection(language.direction);
        const QString pdf = output.filePath(QStringLiteral("delivery-%1.pdf").arg(QLatin1String(language.name)));
        DirectPrinterSetup() = [&pdf](QPrinter &printer) {
            EXPECT_EQ(printer.copyCount(), 2);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        // The delivery stored the invoice: each reprint saves the order and keeps that total.
        TDeliveryOrder *screen = open(Ready);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(click(screen->btnPrint, {}), QStringList()) << "no box";
        EXPECT_EQ(order(Ready), "25|666.25|120.0|0|0|21|0") << "the print saved the order first";
        ASSERT_EQ(PdfPageCount(pdf), 2);
        QString text = PdfText(pdf, 1).normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        for (const QString &part : language.shown)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
        const QString page = pdf + QStringLiteral("-page");
        RunTool("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, page});
        EXPECT_EQ(RunTool("zbarimg", {"--quiet", "--raw", page + QStringLiteral(".png")}).trimmed(), "1901");
        screen->close();
    }
}

// Driver Called is done once the chosen driver is called: the button stays off for that driver,
// also when the window opens again, and comes back for another driver.
TEST_F(DeliveryOrderServed, DriverCalledIsOffOnceTheChosenDriverIsCalled)
{
    exec("INSERT INTO Drivers (Driver_id, Name_a, Name_e, Phone) VALUES (62, 'ماجد', 'Majed Driver', '0551234567')");
    const auto choose = [](TDeliveryOrder *screen, int driver) {
        screen->xDriver2_id->setData(QString::number(driver));
        emit screen->xDriver2_id->changed();
    };
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        exec("DELETE FROM Order_Details WHERE Order_id = 1901 AND TransType = ?1", {TransType::DeliveryDriverCalled});
        TDeliveryOrder *screen = open(Ready);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->btnDriverCalled->isEnabled());
        choose(screen, Driver);
        click(screen->btnDriverCalled, {});
        EXPECT_EQ(deliverySteps(Ready), "22:61:1:2");
        EXPECT_FALSE(screen->btnDriverCalled->isEnabled()) << "the call is made";

        TDeliveryOrder *again = open(Ready);
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->btnDriverCalled->isEnabled());
        choose(again, 62);
        EXPECT_TRUE(again->btnDriverCalled->isEnabled()) << "another driver may be called";
        click(again->btnDriverCalled, {});
        EXPECT_EQ(deliverySteps(Ready), "22:62:1:2");
        EXPECT_FALSE(again->btnDriverCalled->isEnabled());
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
    }
}

// A denied order's print shows its stored total, the paid amount and the dues, without costs
// beside them that do not make up that total.
TEST_F(DeliveryOrderServed, ADeniedOrdersPrintShowsItsOwnFigures)
{
    writeTooth(Denied, 11, 3, 4, 0, false);
    exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Center_id, Order_id, Debits, Credits, Pay_method, Deleted) "
         "VALUES (0, 6, 41, 1906, 0, 20, 0, 0)");
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        const QString pdf = output.filePath(QStringLiteral("denied-%1.pdf").arg(int(direction)));
        DirectPrinterSetup() = [&pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        };
        TDeliveryOrder *screen = open(Denied);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(click(screen->btnPrint, {}), QStringList());
        EXPECT_EQ(order(Denied).section('|', 1, 2), "75.5|20.0") << "the stored total, the cash paid";
        QString text = PdfText(pdf, 1).normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
        for (const char *figure : {"75.50", "20.00", "55.50"})
            EXPECT_TRUE(text.contains(QLatin1String(figure))) << figure << " in " << text.toStdString();
        EXPECT_FALSE(text.contains("150.25")) << "no materials cost beside a total it is not part of";
        screen->close();
    }
}

TEST_F(DeliveryOrderServed, ScreenshotsInBothLanguages)
{
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("Delivery_Order"),
                                   [this] {
                                       exec("INSERT OR REPLACE INTO Order_Details (TransType, TransID, Order_id, "
                                            "Trans_time, Trans_date, Driver2_id) VALUES (22, 9, 1901, 1415, 20241119, "
                                            "61)");
                                       return open(Ready);
                                   },
                                   {QStringLiteral("lCenterAddress"), QStringLiteral("lReceiveID"),
                                    QStringLiteral("lEmaxType")});
}

} // namespace
