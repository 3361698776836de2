/*
 * Opens the reception orders list against a database filled with known orders and checks what it
 * shows and how it behaves. The fixture reads the server's clock once into arrangedAt. It then
 * inserts centres, doctors, drivers and orders whose driver calls are stamped a set number of
 * minutes before that moment, so every expected call date, time and period can be worked back from
 * arrangedAt. Each test opens the list through open(), which returns the newest MDI child as a
 * TOrdersList, and reads its rows through db1(). TearDown deletes every child window and
 * republishes the setup record saved at construction, so one test's clock format does not carry
 * into the next.
 */
#include "client/orders/reception/Orders_List.h"

#include "client/orders/reception/ReceptionForm.h"

#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/OrderScreenOpeners.h"

#include <QDateTime>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// A moment as the server stamps it: date yyyymmdd and time hhmm.
struct Stamp
{
    // Year, month and day packed as decimal digits, e.g. 20260310 for 10 March 2026; 0 until set.
    int date = 0;
    // Hours and minutes packed the same way, e.g. 945 for 9:45 and 0 for midnight.
    int time = 0;

    // Unpacks the digits: 20260310 and 930 give 2026-03-10 09:30 UTC.
    QDateTime moment() const
    {
        // Plain calendar arithmetic, as the list counts: no daylight-saving shifts.
        return {QDate(date / 10000, date / 100 % 100, date % 100), QTime(time / 100, time % 100), Qt::UTC};
    }
    // Packs a moment back into the two integers; seconds are dropped.
    static Stamp of(const QDateTime &moment)
    {
        const QDate day = moment.date();
        return {day.year() * 10000 + day.month() * 100 + day.day(), moment.time().hour() * 100 + moment.time().minute()};
    }
    // Steps back through QDateTime so day, month and year borders roll over: 00:10 on 1 March less
    // 20 minutes becomes 23:50 on the last day of February.
    Stamp minutesBefore(int minutes) const { return of(moment().addSecs(-60 * minutes)); }
};

// The orders of the reception (codes 1 to 4) and how long before the server's present their
// driver was called (-1: no call); the others must stay off the list.
struct ArrangedOrder
{
    int orderId;
    int status;
    // A held order also gets HoldedType_id 1 in arrange().
    bool held;
    // 0 leaves the order without a centre, which the list must show as an empty name.
    int centerId;
    int doctorId;
    // Written only on the call step, so it is unused when there is no call.
    int driverId;
    int calledMinutesAgo;
};
// 102 was called 1500 minutes before, which the list shows as "25:0". 103 was called 40 minutes
// before ("0:40") and 104 was called 130 minutes before ("2:10"). 101 and 124 have no call.
const ArrangedOrder Arranged[] = {
    {101, 1, false, 1, 1, 0, -1},
    {102, 2, false, 2, 2, 1, 25 * 60},
    {103, 3, true, 1, 2, 2, 40},
    {104, 4, false, 0, 1, 1, 130},
    {105, 5, false, 1, 1, 1, 300},
    {106, 6, false, 2, 2, 2, 10},
    {124, 24, true, 1, 1, 0, -1},
    {125, 25, false, 2, 1, 1, 2000},
};

// Whole hours, then the leftover minutes, neither zero-padded: 130 gives "2:10" and 1500 gives
// "25:0".
QString PeriodText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60);
}

class OrdersListServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ConnectOrderScreens();
        // Starts each test on 24-hour times; TearDown restores the record saved at construction.
        useTwelveHours(false);
        exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'مركز النور', 'Al Noor Center'),"
             " (2, 'عيادات الشفاء', 'Al Shifa Clinics')");
        exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e) VALUES (1, 'د. سامي العلي', 'Dr. Sami Al Ali'),"
             " (2, 'د. هند يوسف', 'Dr. Hind Yousef')");
        exec("INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (1, 'خالد محمود', 'Khaled Mahmoud'),"
             " (2, 'فهد ناصر', 'Fahd Nasser')");
        // Read before any order is inserted, since every call stamp is computed back from this
        // moment.
        session->methodAdmin().GetServerDateAndTime(arrangedAt.date, arrangedAt.time);
        for (const ArrangedOrder &order : Arranged)
            arrange(order);
    }
    void TearDown() override
    {
        // Deleting the frames removes the list and any reception form, so the next open() starts
        // with no child windows.
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        PublishSetupData(savedSetup);
        // Resets the direction so the next test starts left-to-right.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    void useTwelveHours(bool on)
    {
        // Copies the saved record so that only the clock format differs from the setup in force
        // before the fixture.
        TAppSetupDataRec record = savedSetup;
        record.TimeAM_PM = on;
        PublishSetupData(record);
    }
    void arrange(const ArrangedOrder &order)
    {
        // A held order gets both Is_Holded and HoldedType_id set to 1; patient names are built
        // from the order id.
        exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Is_Holded, HoldedType_id,"
             " Patient_name_a, Patient_name_e) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'مريض ' || ?1, 'Patient ' || ?1)",
             {order.orderId, order.centerId, order.doctorId, order.status, order.held ? 1 : 0, order.held ? 1 : 0});
        // The registration step, which the list must not take for a call.
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date)"
             " VALUES (1, 1, ?1, 800, ?2)",
             {order.orderId, arrangedAt.minutesBefore(3000).date});
        // An uncalled order keeps only its registration step.
        if (order.calledMinutesAgo < 0)
            return;
        // With arrangedAt at 20260310 and 930, 40 minutes before gives date 20260310 and time 850.
        const Stamp called = arrangedAt.minutesBefore(order.calledMinutesAgo);
        exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver_id)"
             " VALUES (2, 2, ?1, ?2, ?3, ?4)",
             {order.orderId, called.time, called.date, order.driverId});
    }

    TOrdersList *open()
    {
        OpenOrdersList();
        // Lets the opened window settle before its child list is read.
        QApplication::processEvents();
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        // Null when there is no child window or the last one does not hold a TOrdersList.
        return frames.isEmpty() ? nullptr : qobject_cast<TOrdersList *>(frames.last()->widget());
    }
    // The minutes the server's clock moved since the orders were arranged.
    int minutesSinceArranged()
    {
        Stamp now;
        session->methodAdmin().GetServerDateAndTime(now.date, now.time);
        // Whole minutes, truncated, so a drift of a few seconds counts as 0.
        return int(arrangedAt.moment().secsTo(now.moment()) / 60);
    }
    static QString text(const DataSet &list, const char *field) { return list.fieldByName(QLatin1String(field)).asString(); }
    static QList<int> orderIds(DataSet &list)
    {
        QList<int> ids;
        // Walks db1 from its first row, so afterwards the cursor is past the last row.
        for (list.first(); !list.eof(); list.next())
            ids << list.fieldByName(QStringLiteral("Order_id")).asInteger();
        return ids;
    }

    // Copied when the fixture is constructed, before SetUp publishes the 24-hour record, so it
    // holds the setup that TearDown must restore.
    const TAppSetupDataRec savedSetup = *SetupData();
    Stamp arrangedAt;
    ScreensWindow main;
};

TEST_F(OrdersListServed, ShowsTheReceptionOrdersWithTheirNamesAndHowLongAgoTheDriverWasCalled)
{
    TOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    // Measured after the list opened; this bounds how far the list's reading of the clock can be
    // from arrangedAt.
    const int slipped = minutesSinceArranged();
    ASSERT_LE(slipped, 1) << "the server's clock moved too far while arranging";
    DataSet &db1 = list->db1();
    // Statuses 5, 6, 24 and 25 stay off the list, and the rows come in ascending order id.
    EXPECT_EQ(orderIds(db1), (QList<int>{101, 102, 103, 104})) << "codes 1 to 4, held or not, one row each";

    struct Shown
    {
        int orderId;
        const char *center, *doctor, *driver;
    };
    // 101 has no call and so no driver name; 104 has centre 0 and so no centre name.
    const Shown shown[] = {
        {101, "Al Noor Center", "Dr. Sami Al Ali", ""},
        {102, "Al Shifa Clinics", "Dr. Hind Yousef", "Khaled Mahmoud"},
        {103, "Al Noor Center", "Dr. Hind Yousef", "Fahd Nasser"},
        {104, "", "Dr. Sami Al Ali", "Khaled Mahmoud"},
    };
    for (const Shown &row : shown) {
        ASSERT_TRUE(db1.locate(QStringLiteral("Order_id"), row.orderId)) << row.orderId;
        EXPECT_EQ(text(db1, "CenterNameE"), QLatin1String(row.center)) << row.orderId;
        EXPECT_EQ(text(db1, "DoctorNameE"), QLatin1String(row.doctor)) << row.orderId;
        EXPECT_EQ(text(db1, "DriverNameE"), QLatin1String(row.driver)) << row.orderId;
    }
    // The cursor is still on 104 from the loop, the order with centre 0.
    EXPECT_EQ(text(db1, "CenterNameA"), QString()) << "an order without a centre";
    ASSERT_TRUE(db1.locate(QStringLiteral("Order_id"), 103));
    EXPECT_EQ(text(db1, "DriverNameA"), QStringLiteral("فهد ناصر"));

    ASSERT_TRUE(db1.locate(QStringLiteral("Order_id"), 101));
    EXPECT_EQ(text(db1, "sCallDate"), "00-00-0000") << "no driver call";
    EXPECT_EQ(text(db1, "sCall_Time"), QString());
    EXPECT_EQ(text(db1, "sPeriod"), "0:0");

    // Skips uncalled orders and any order whose status is past OrderStatus::Received.
    for (const ArrangedOrder &order : Arranged) {
        if (order.calledMinutesAgo < 0 || order.status > OrderStatus::Received)
            continue;
        ASSERT_TRUE(db1.locate(QStringLiteral("Order_id"), order.orderId));
        const Stamp called = arrangedAt.minutesBefore(order.calledMinutesAgo);
        // Day-month-year, with day and month zero-padded: 20260310 gives "10-03-2026".
        EXPECT_EQ(text(db1, "sCallDate"), QStringLiteral("%1-%2-%3")
                                              .arg(called.date % 100, 2, 10, QLatin1Char('0'))
                                              .arg(called.date / 100 % 100, 2, 10, QLatin1Char('0'))
                                              .arg(called.date / 10000))
            << order.orderId;
        // Hours unpadded, minutes padded: 905 gives "9:05".
        EXPECT_EQ(text(db1, "sCall_Time"),
                  QStringLiteral("%1:%2").arg(called.time / 100).arg(called.time % 100, 2, 10, QLatin1Char('0')))
            << order.orderId;
        // The list read the server's clock once, at most a minute after the orders were arranged.
        const QString period = text(db1, "sPeriod");
        // Accepts the period from arrangedAt or that period plus the slip; for 103 with a
        // one-minute slip that is "0:40" or "0:41".
        EXPECT_TRUE(period == PeriodText(order.calledMinutesAgo) || period == PeriodText(order.calledMinutesAgo + slipped))
            << order.orderId << ": " << period.toStdString();
    }
}

// A call stamped 0000 is a call at midnight, not a missing one.
TEST_F(OrdersListServed, ACallAtMidnightIsACall)
{
    // Midnight at the start of the day before the arranged day, so the call lies 24 to 48 hours
    // back.
    const Stamp midnight = Stamp::of(QDateTime(arrangedAt.moment().date().addDays(-1), QTime(0, 0), Qt::UTC));
    const int minutesAgo = int(midnight.moment().secsTo(arrangedAt.moment()) / 60);
    // Order 107 has no centre or doctor; only its call step matters here.
    exec("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (107, 2)");
    exec("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, Driver_id)"
         " VALUES (2, 1, 107, 0, ?1, 2)",
         {midnight.date});
    TOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    const int slipped = minutesSinceArranged();
    ASSERT_TRUE(list->db1().locate(QStringLiteral("Order_id"), 107));
    // A call at time 0 shows as "0:00", unlike the blank time of order 101, which has no call.
    EXPECT_EQ(text(list->db1(), "sCall_Time"), "0:00");
    EXPECT_EQ(text(list->db1(), "DriverNameE"), "Fahd Nasser");
    const QString period = text(list->db1(), "sPeriod");
    EXPECT_TRUE(period == PeriodText(minutesAgo) || period == PeriodText(minutesAgo + slipped)) << period.toStdString();
}

TEST_F(OrdersListServed, TheTwelveHourCallTimeKeepsItsMark)
{
    // Published before open(), so the list builds its rows with the 12-hour setting.
    useTwelveHours(true);
    TOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->db1().locate(QStringLiteral("Order_id"), 103));
    const QString time = text(list->db1(), "sCall_Time");
    // The text must be longer than a bare "hh:mm" and end in a letter, the 12-hour mark after the
    // time.
    EXPECT_GT(time.size(), 5) << time.toStdString();
    EXPECT_TRUE(time.back().isLetter()) << time.toStdString();
}

TEST_F(OrdersListServed, RefreshFollowsTheOrdersAndKeepsTheCurrentOne)
{
    TOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->db1().locate(QStringLiteral("Order_id"), 103));
    // 99 joins the list and 102 leaves it, so the rows become 99, 101, 103, 104.
    exec("INSERT INTO Orders (Order_id, Order_StatusId) VALUES (99, ?1)", {OrderStatus::Import});
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 102", {OrderStatus::JobOrderApproved});

    // F6 on the grid refreshes the list, and the cursor must return to order 103 by its id.
    QTest::keyClick(list->G, Qt::Key_F6);
    EXPECT_EQ(list->SelectedOrderId(), 103);
    EXPECT_EQ(list->db1().recNo(), 3) << "the current order moved down a row";
    EXPECT_EQ(orderIds(list->db1()), (QList<int>{99, 101, 103, 104}));

    // An order that left the list leaves the cursor on the first row.
    ASSERT_TRUE(list->db1().locate(QStringLiteral("Order_id"), 104));
    // 104 leaves the list, so the refresh cannot find the current order again.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 104", {OrderStatus::Model});
    list->btnRefresh->Click();
    EXPECT_EQ(list->SelectedOrderId(), 99);
}

TEST_F(OrdersListServed, TheButtonsFollowTheRows)
{
    // Moves every order in the list's status range out of it, leaving the list empty.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_StatusId BETWEEN ?2 AND ?3",
         {OrderStatus::Model, OrderStatus::Import, OrderStatus::Received});
    TOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->db1().isEmpty());
    EXPECT_EQ(list->SelectedOrderId(), 0);
    EXPECT_TRUE(list->btnNewOrder->isEnabled());
    EXPECT_TRUE(list->btnReturnOrder->isEnabled());
    EXPECT_FALSE(list->btnOpenOrder->isEnabled()) << "nothing to open";
    // open() returns the last child, which must be this same list rather than a second one.
    EXPECT_EQ(open(), list) << "a second call brings the open list forward";
    EXPECT_EQ(main.area->subWindowList().size(), 1);

    // Brings order 102 back into range, which must enable Open after the refresh.
    exec("UPDATE Orders SET Order_StatusId = ?1 WHERE Order_id = 102", {OrderStatus::Export});
    list->Refresh();
    EXPECT_TRUE(list->btnOpenOrder->isEnabled());
}

TEST_F(OrdersListServed, OpensTheReceptionOfTheCurrentOrderOrOfANewOne)
{
    TOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    const auto reception = [this]() -> TReceptionForm * {
        for (QMdiSubWindow *frame : main.area->subWindowList()) {
            if (auto *form = qobject_cast<TReceptionForm *>(frame->widget()))
                return form;
        }
        return nullptr;
    };

    ASSERT_TRUE(list->db1().locate(QStringLiteral("Order_id"), 103));
    // recNo counts from 1 and model rows from 0, hence the minus one; the click lands on the
    // centre of the row's first cell.
    const QPoint row = list->G->visualRect(list->G->model().index(list->db1().recNo() - 1, 0)).center();
    QTest::mouseDClick(list->G->viewport(), Qt::LeftButton, {}, row);
    QApplication::processEvents();
    ASSERT_NE(reception(), nullptr);
    EXPECT_EQ(reception()->OrderId(), 103);
    // Closed so that the next lookup finds the form opened by New Order rather than this one.
    reception()->close();
    QApplication::processEvents();

    list->btnNewOrder->Click();
    QApplication::processEvents();
    ASSERT_NE(reception(), nullptr);
    EXPECT_EQ(reception()->OrderId(), 0) << "a new order, numbered at its first save";
}

TEST_F(OrdersListServed, WritesScreenshotsInBothLanguages)
{
    // open is passed as a factory so the list can be opened again for each language.
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("Orders_List"), [this] { return open(); });
}

} // namespace
