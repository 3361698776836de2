#include "client/core/ScreenBase.h"
#include "client/orders/lists/OrderListForm.h"
#include "client/orders/lists/SearchOrders_List.h"
#include "client/orders/order/OrderMoveSender.h"
#include "client/orders/workorders/OrderMoves.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Panel.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "tests/client/core/DatePickerScript.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/OrderScreenOpeners.h"
#include "tests/client/orders/lists/OrderListTesting.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QDate>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace {

constexpr int Admin = ServedData::AdminId;
constexpr int Clerk = ServedData::ClerkId;

int DaysFromToday(int days)
{
    return DateToIntDate(DateToDateTime(QDate::currentDate().addDays(days)));
}

// An order as the workflow leaves it: its status, hold marks, assignee and centre.
struct ArrangedOrder
{
    int id;
    int status;
    int held = 0;
    int holdType = 0;
    int toUser = Admin;
    int center = 1;
};

// Every stage once, then orders that a hold mark, an approval code or another assignee moves
// into other lists.
const QList<ArrangedOrder> &Orders()
{
    static const QList<ArrangedOrder> orders = {
        {104, 4},        {105, 5},          {106, 6},          {107, 7},          {108, 8},
        {110, 10},       {112, 12},         {114, 14},         {116, 16},         {118, 18},
        {120, 20},       {122, 22, 0, 0, Admin, 2}, {123, 23},  {124, 24},         {125, 25},
        {126, 26},       {127, 27},
        {1006, 6, 1, 1},            // held for delivery: leaves the model list
        {1007, 7, 1, 3},            // hold cancelled at the stage: waits for approval
        {1009, 9, 1, 2},            // held after delivery
        {1013, 13, 1, 1, Admin, 2}, // held for delivery while waiting for approval
        {1025, 25, 0, 0, Clerk},    // the clerk's delivered order
        {1106, 6, 0, 0, Clerk},     // at the model stage, the clerk's
    };
    return orders;
}

struct Member
{
    const char *name;
    OrderListDesign (*design)();
    QList<int> listed;
};

void PrintTo(const Member &member, std::ostream *out)
{
    *out << member.name;
}

class OrderListsServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ConnectOrderScreens();
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'مركز الأمل', 'Hope Centre'),"
             " (2, 'مركز النور', 'Light Clinic')");
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) VALUES (1, 'أحمد سالم', 'Ahmad Salem', 1)");
        for (const ArrangedOrder &order : Orders())
            arrange(order, DaysFromToday(10) + order.id % 7);
        // Received from the driver, received at the laboratory only, and a returned order
        // registered and received twice: each stays one row.
        step(1, 106, 4, DaysFromToday(-3));
        step(1, 108, 3, DaysFromToday(-2));
        step(1, 124, 1, DaysFromToday(-20));
        step(2, 124, 4, DaysFromToday(-20));
        step(3, 124, 1, DaysFromToday(-1));
        step(4, 124, 4, DaysFromToday(-1));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    void arrange(const ArrangedOrder &order, int deliveryDate)
    {
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Is_Holded, HoldedType_id, ToUser_id,"
             " Received_id, Patient_name_a, Patient_name_e, Delivery_date) VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, 'R' || ?1,"
             " 'مريض ' || ?1, 'Patient ' || ?1, ?7)",
             {order.id, order.center, order.status, order.held, order.holdType, order.toUser, deliveryDate});
    }
    void step(int transId, int orderId, int type, int date)
    {
        exec("INSERT INTO Order_Details (TransID, Order_id, TransType, Trans_time, Trans_date, User_id)"
             " VALUES (?1, ?2, ?3, 900, ?4, 2)",
             {transId, orderId, type, date});
    }

    TOrderListForm *open(OrderListDesign (*design)())
    {
        OpenOrderList(design());
        QApplication::processEvents();
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        return frames.isEmpty() ? nullptr : qobject_cast<TOrderListForm *>(frames.last()->widget());
    }
    static QList<int> listed(TOrderListForm *list) { return ListedOrders(list); }
    static int current(TOrderListForm *list) { return list->db().fieldByName(QStringLiteral("Order_id")).asInteger(); }
    // A key where the user's focus is on the list.
    static void press(TOrderListForm *list, int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *focus = list->focusWidget();
        QTest::keyClick(focus ? focus : list, Qt::Key(key), modifiers);
    }
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
    }
    // Picks the date in the calendar that the filter's button opens.
    static void pick(DateBoxField &filter, int date)
    {
        BoxScript calendar({TypeDate(date)});
        QTest::mouseClick(filter.button, Qt::LeftButton);
        EXPECT_EQ(calendar.stepsLeft(), 0);
    }
    // Double clicks the row of the order in the grid.
    static BoxSeen doubleClick(TOrderListForm *list, int orderId)
    {
        EXPECT_TRUE(list->db().locate(QStringLiteral("Order_id"), orderId));
        const QRect cell = list->G->visualRect(list->G->QTableView::model()->index(list->db().recNo() - 1, 1));
        return AnswerBoxDuring([&] { QTest::mouseDClick(list->G->viewport(), Qt::LeftButton, {}, cell.center()); }, "Ok");
    }

    ScreensWindow main;
};

class OrderListMembers : public OrderListsServed, public ::testing::WithParamInterface<Member>
{
};

// Each list shows exactly the orders of its statuses, hold marks and, for the returned list,
// the current user; one row per order with its names and dates.
TEST_P(OrderListMembers, ListsExactlyItsOrders)
{
    TOrderListForm *list = open(GetParam().design);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->db().isActive());
    EXPECT_EQ(listed(list), GetParam().listed);
    EXPECT_FALSE(list->PSearch->isVisible()) << "the filters are hidden until Search";
    EXPECT_EQ(list->Toolbar->isVisible(), list->design().toolbarShown);
    ASSERT_TRUE(list->db().locate(QStringLiteral("Order_id"), GetParam().listed.first()));
    EXPECT_EQ(list->db().fieldByName(QStringLiteral("CenterNameE")).asString().isEmpty(), false);
    EXPECT_EQ(list->db().fieldByName(QStringLiteral("sDeliveryDate")).asString(),
              IntDateToText(list->db().fieldByName(QStringLiteral("Deliverydate")).asInteger()));

    OpenOrderList(ModelOrdersListDesign());
    OpenOrderList(ModelOrdersListDesign());
    QApplication::processEvents();
    const QList<QMdiSubWindow *> frames = main.area->subWindowList();
    const auto models = std::count_if(frames.cbegin(), frames.cend(),
                                      [](QMdiSubWindow *frame) { return frame->widget()->objectName() == "ModelOrdersList"; });
    EXPECT_EQ(models, 1) << "an open list is brought forward, not opened twice";
}

INSTANTIATE_TEST_SUITE_P(
    Members, OrderListMembers,
    ::testing::Values(Member{"Model", ModelOrdersListDesign, {106, 1106}},
                      Member{"CADCAM", CADCAMOrdersListDesign, {108}}, Member{"Wax", WaxOrdersListDesign, {110}},
                      Member{"Metal", MetalOrdersListDesign, {112}}, Member{"Express", ExpressOrdersListDesign, {114}},
                      Member{"Ceramic1", Ceramic1OrdersListDesign, {116}}, Member{"Wax2", Wax2OrdersListDesign, {118}},
                      Member{"Empress2", Empress2OrdersListDesign, {120}},
                      Member{"Ceramic2", Ceramic2OrdersListDesign, {126}},
                      Member{"Holded", HoldedOrdersListDesign, {124, 1006, 1009, 1013}},
                      Member{"Approval", ApprovalOrdersListDesign, {105, 107, 127, 1007}},
                      Member{"Delivery", DeliveryOrdersListDesign, {122, 123, 124, 1006, 1013}},
                      Member{"Return", ReturnOrdersListDesign, {124, 125, 1009}}),
    [](const ::testing::TestParamInfo<Member> &info) { return std::string(info.param.name); });

TEST_F(OrderListsServed, RowsShowTheirDatesAndNextStatus)
{
    TOrderListForm *model = open(ModelOrdersListDesign);
    ASSERT_TRUE(model->db().locate(QStringLiteral("Order_id"), 106));
    EXPECT_EQ(model->db().fieldByName(QStringLiteral("sReceivedDate")).asString(), IntDateToText(DaysFromToday(-3)));
    TOrderListForm *cadcam = open(CADCAMOrdersListDesign);
    ASSERT_TRUE(cadcam->db().locate(QStringLiteral("Order_id"), 108));
    EXPECT_EQ(cadcam->db().fieldByName(QStringLiteral("sReceivedDate")).asString(), IntDateToText(DaysFromToday(-2)))
        << "received at the laboratory only";
    TOrderListForm *returned = open(ReturnOrdersListDesign);
    ASSERT_TRUE(returned->db().locate(QStringLiteral("Order_id"), 124));
    EXPECT_EQ(returned->db().fieldByName(QStringLiteral("sOrderDate")).asString(), IntDateToText(DaysFromToday(-1)))
        << "the latest registration of a returned order";
    EXPECT_EQ(returned->db().fieldByName(QStringLiteral("OrderStatusE")).asString(), "Holded");

    TOrderListForm *approval = open(ApprovalOrdersListDesign);
    ASSERT_TRUE(approval->db().locate(QStringLiteral("Order_id"), 105));
    EXPECT_EQ(approval->db().fieldByName(QStringLiteral("OrderStatusE")).asString(), "Jop order approved");
    EXPECT_EQ(approval->db().fieldByName(QStringLiteral("ToOrderStatusE")).asString(), "Model order")
        << "an approved job order goes to the model stage";
    EXPECT_EQ(approval->db().fieldByName(QStringLiteral("ToOrderStatusA")).asString(), "امر عمل جبس");
}

// The filters narrow the list at Search, a number field refuses letters without asking the
// server, and Clear Filters brings every order back.
TEST_F(OrderListsServed, FiltersNarrowTheList)
{
    TOrderListForm *list = open(DeliveryOrdersListDesign);
    ASSERT_NE(list, nullptr);
    const QList<int> all = listed(list);
    retype(list->CenterName, "l*t C");
    press(list, Qt::Key_F3);
    EXPECT_TRUE(list->PSearch->isVisible());
    EXPECT_EQ(listed(list), QList<int>({122, 1013})) << "Light Clinic's orders, matched without letter case";

    list->CenterName->clear();
    retype(list->OrderID, "12x");
    const BoxSeen refused = AnswerBoxDuring([&] { press(list, Qt::Key_F3); }, "Ok");
    EXPECT_TRUE(refused.opened);
    EXPECT_EQ(refused.message, "The order number is not a number.");
    EXPECT_EQ(listed(list), QList<int>({122, 1013})) << "the refused filter leaves the list as it was";

    retype(list->OrderID, " 123 ");
    press(list, Qt::Key_F3);
    EXPECT_EQ(listed(list), QList<int>({123}));

    retype(list->OrderID, "");
    retype(list->ReceiveID, "R123' OR '1'='1");
    press(list, Qt::Key_F3);
    EXPECT_TRUE(list->db().isActive()) << "a quote in the receive number is text, not SQL";
    EXPECT_TRUE(listed(list).isEmpty());
    retype(list->ReceiveID, "R1013");
    press(list, Qt::Key_F3);
    EXPECT_EQ(listed(list), QList<int>({1013}));

    list->ReceiveID->clear();
    const int delivery = DaysFromToday(10) + 123 % 7;
    pick(list->DeliveryDate, delivery);
    EXPECT_EQ(list->DeliveryDate.box->text(), SlashText(delivery));
    EXPECT_EQ(listed(list), QList<int>({1013})) << "a picked date counts at the next Search";
    press(list, Qt::Key_F3);
    EXPECT_EQ(listed(list), QList<int>({123}));

    press(list, Qt::Key_F4);
    EXPECT_FALSE(list->PSearch->isVisible());
    EXPECT_TRUE(list->DeliveryDate.box->text().isEmpty());
    EXPECT_EQ(listed(list), all);
}

// In the Hijri setting a date is picked and shown as Hijri and filters on its Gregorian day; in
// the Arabic interface the names match the Arabic columns.
TEST_F(OrderListsServed, HijriDatesAndArabicNamesFilter)
{
    const TAppSetupDataRec saved = *SetupData();
    TAppSetupDataRec hijri = saved;
    hijri.UseHijriDate = true;
    PublishSetupData(hijri);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    TOrderListForm *list = open(DeliveryOrdersListDesign);
    ASSERT_NE(list, nullptr);
    const int hijriDelivery = ConvertIntDateCalendar(DaysFromToday(10) + 123 % 7);
    pick(list->DeliveryDate, hijriDelivery);
    PublishSetupData(saved);
    EXPECT_EQ(list->DeliveryDate.box->text(), SlashText(hijriDelivery));
    press(list, Qt::Key_F3);
    EXPECT_EQ(listed(list), QList<int>({123}));

    press(list, Qt::Key_F4);
    retype(list->CenterName, "النو");
    press(list, Qt::Key_F3);
    EXPECT_EQ(listed(list), QList<int>({122, 1013}));
    retype(list->CenterName, "Light");
    press(list, Qt::Key_F3);
    EXPECT_TRUE(listed(list).isEmpty()) << "English names are not searched in Arabic";
}

// Refresh reads the list again and keeps the order the user was on.
TEST_F(OrderListsServed, RefreshKeepsTheCurrentOrder)
{
    TOrderListForm *list = open(DeliveryOrdersListDesign);
    ASSERT_TRUE(list->db().locate(QStringLiteral("Order_id"), 124));
    arrange({121, 22}, DaysFromToday(1)); // sorts first
    press(list, Qt::Key_F6);
    EXPECT_EQ(current(list), 124);
    EXPECT_EQ(listed(list), QList<int>({121, 122, 123, 124, 1006, 1013}));

    press(list, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(main.area->subWindowList().isEmpty()) << "Esc closes the list";
}

// A list reads itself again when an order's screen that it opened closes, so that what was done
// there shows at once.
TEST_F(OrderListsServed, AListShowsTheMoveOfAnOrderOnceTheScreenItOpenedCloses)
{
    TOrderListForm *list = open(DeliveryOrdersListDesign);
    ASSERT_NE(list, nullptr);
    QPointer<QWidget> opened;
    list->setOrderOpener([&opened](int) {
        auto *screen = new TScreenForm(
            {QStringLiteral("OrderScreen"), QStringLiteral("طلب"), QStringLiteral("Order"), FoAutoCenter | FoAutoFree});
        opened = screen;
        ShowScreen(screen);
    });
    ASSERT_TRUE(listed(list).contains(122));
    const BoxSeen refused = doubleClick(list, 122);
    EXPECT_FALSE(refused.opened) << refused.message.toStdString();
    ASSERT_FALSE(opened.isNull());

    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 122", {OrderStatus::Closed});
    QApplication::processEvents();
    EXPECT_TRUE(listed(list).contains(122)) << "nothing is read while the order's screen is open";
    opened->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listed(list).contains(122); }));
    EXPECT_TRUE(list->isVisible());
}

// Every open list reads itself again when an order moves anywhere in the client: the list it
// enters and the search list as well as the one it leaves, without Refresh.
TEST_F(OrderListsServed, OpenListsFollowAnOrderThatMoves)
{
    // The way back returns to the stage that the order's history records.
    exec("INSERT INTO Order_History (TransID, Order_id, Status_id, User_id) VALUES (1, 106, 6, 2)");
    TOrderListForm *model = open(ModelOrdersListDesign);
    TOrderListForm *approval = open(ApprovalOrdersListDesign);
    OpenSearchOrdersList();
    QApplication::processEvents();
    auto *search = qobject_cast<TOrderListForm *>(main.area->subWindowList().last()->widget());
    ASSERT_TRUE(model && approval && search);
    const auto statusIn = [](TOrderListForm *list, int orderId) {
        return list->db().locate(QStringLiteral("Order_id"), orderId)
                   ? list->db().fieldByName(QStringLiteral("Order_statusid")).asInteger()
                   : 0;
    };
    ASSERT_TRUE(listed(model).contains(106));
    ASSERT_FALSE(listed(approval).contains(106));
    ASSERT_EQ(statusIn(search, 106), 6);

    ASSERT_TRUE(SendOrderMove(OrderMoves::LabApprovalRequest(106, {6}, {}, QStringLiteral("done")), [] {}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(approval).contains(106); })) << "the list it enters";
    EXPECT_FALSE(listed(model).contains(106)) << "the list it leaves";
    EXPECT_EQ(statusIn(search, 106), 7) << "the search list";

    ASSERT_TRUE(SendOrderMove(OrderMoves::SendBack(106, {7, 6}, QStringLiteral("again")), [] {}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(model).contains(106); })) << "Prev. Status";
    EXPECT_FALSE(listed(approval).contains(106));

    // A move made on another computer shows when the list's bar button brings it forward.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 106", {OrderStatus::ModelApproved});
    const int frames = main.area->subWindowList().size();
    OpenOrderList(ModelOrdersListDesign());
    EXPECT_EQ(main.area->subWindowList().size(), frames) << "the open list is brought forward";
    EXPECT_EQ(main.area->activeSubWindow()->widget(), model);
    EXPECT_FALSE(listed(model).contains(106));
}

// A stage list opens an order only for the user it was transferred to; the other lists open
// it for everyone.
TEST_F(OrderListsServed, StageListsOpenOnlyTheAssigneesOrders)
{
    QList<int> opened;
    TOrderListForm *model = open(ModelOrdersListDesign);
    model->setOrderOpener([&opened](int orderId) { opened << orderId; });
    const BoxSeen mine = doubleClick(model, 106);
    EXPECT_FALSE(mine.opened) << mine.message.toStdString();
    const BoxSeen clerks = doubleClick(model, 1106);
    EXPECT_TRUE(clerks.opened);
    EXPECT_EQ(clerks.message, "No permission to open this order");
    EXPECT_EQ(opened, QList<int>({106}));

    exec("UPDATE Orders SET ToUser_id = ?1 WHERE Order_id = 106", {Clerk});
    EXPECT_TRUE(doubleClick(model, 106).opened) << "the assignee is read when the order is opened";

    TOrderListForm *delivery = open(DeliveryOrdersListDesign);
    delivery->setOrderOpener([&opened](int orderId) { opened << orderId; });
    EXPECT_FALSE(doubleClick(delivery, 1013).opened);
    EXPECT_EQ(opened, QList<int>({106, 1013}));
}

// The returned list opens the selected order and a new one through its own buttons, which the
// row's status disables.
TEST_F(OrderListsServed, ReturnedListButtonsFollowTheRow)
{
    QList<int> opened;
    TOrderListForm *list = open(ReturnOrdersListDesign);
    list->setOrderOpener([&opened](int orderId) { opened << orderId; });
    ASSERT_TRUE(list->db().locate(QStringLiteral("Order_id"), 124));
    EXPECT_TRUE(list->btnOpenOrder->isEnabled());
    EXPECT_FALSE(list->btnNewOrder->isEnabled()) << "a held order";
    QTest::mouseClick(list->btnOpenOrder, Qt::LeftButton);
    ASSERT_TRUE(list->db().locate(QStringLiteral("Order_id"), 125));
    EXPECT_FALSE(list->btnOpenOrder->isEnabled()) << "a delivered order";
    EXPECT_TRUE(list->btnNewOrder->isEnabled());
    QTest::mouseClick(list->btnNewOrder, Qt::LeftButton);
    EXPECT_EQ(opened, QList<int>({124, 0}));
}

// The wax list's title panel is plain RGB 220, 225, 220; the other lists keep the screens' blue.
TEST_F(OrderListsServed, TheWaxListHasItsOwnTitleColour)
{
    TOrderListForm *wax = open(WaxOrdersListDesign);
    auto *title = wax->findChild<Tx11Panel *>(QStringLiteral("FormCap"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->grab().toImage().pixelColor(3, 3), QColor(220, 225, 220));
    EXPECT_EQ(wax->findChild<Tx11Panel *>(QStringLiteral("pnlCaption")), nullptr);
    TOrderListForm *model = open(ModelOrdersListDesign);
    EXPECT_NE(model->findChild<Tx11Panel *>(QStringLiteral("pnlCaption")), nullptr);
}

TEST_F(OrderListsServed, WritesScreenshotsInBothLanguages)
{
    // The model stage with an order of every due-date colour: past, 0 to 6 days, a week ahead
    // and none.
    for (int days = -1; days <= 7; ++days)
        arrange({200 + days, 6}, DaysFromToday(days));
    arrange({210, 6}, 0);
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    for (const auto &[key, opener] : {std::pair{"ModelOrders_List", &ModelOrdersListDesign},
                                      std::pair{"DeliveryOrders_List", &DeliveryOrdersListDesign},
                                      std::pair{"ApprovalOrders_List", &ApprovalOrdersListDesign},
                                      std::pair{"WaxOrders_List", &WaxOrdersListDesign},
                                      std::pair{"ReturnOrders_List", &ReturnOrdersListDesign}})
        SaveScreenshotsInBothLanguages(main, folder, QLatin1String(key), [&, opener = opener] { return open(opener); });
}

} // namespace
