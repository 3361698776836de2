/*
 * Tests the search orders list against a database seeded with one order per status code. Each
 * order, numbered 300 + code, gets its own centre, doctor, barcode, patient names in both
 * languages, received date and delivery date. The fixture opens the list in a screens window,
 * fills the filter panel and presses keys as a user would, then reads back the listed Order_id
 * values. The tests cover the opening list, each criterion with and without a status, the screen a
 * double click opens for each status, and deleting with its questions, refusals and removal of
 * rows keyed by the order. TearDown deletes every MDI frame and restores left-to-right layout.
 */
#include "client/core/ClientDates.h"
#include "client/orders/lists/SearchOrders_List.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRefusals.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11LookupCombo.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/core/admin/AdminFixture.h"
#include "tests/client/orders/OrderScreenOpeners.h"
#include "tests/client/orders/lists/OrderListTesting.h"
#include "tests/client/orders/workorders/WorkOrderScreenTesting.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <QDate>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>

namespace {

// Every status code once; the order of code c is 300 + c, with a centre, a doctor, a patient,
// a received (barcode) number, a received date and a delivery date of its own.
const QList<int> &StatusCodes()
{
    // Built once on first use and shared by every test: -1 plus 1 to 27, so 28 codes and 28 seeded
    // orders; test data shows -1 listed as "Uncomplete order".
    static const QList<int> codes = [] {
        QList<int> all{-1};
        for (int code = 1; code <= 27; ++code)
            all << code;
        return all;
    }();
    return codes;
}

int OrderOf(int code)
{
    // For example, code -1 gives order 299 and code 25 gives order 325, so ids run from 299 to 327
    // and all have three digits.
    return 300 + code;
}

int DateAfter(QDate start, int days)
{
    // Goes through a date-time to reach the integer date form the tables store; each order gets a
    // different day offset, so no two orders share a date.
    return DateToIntDate(DateToDateTime(start.addDays(days)));
}

int ReceivedDateOf(int orderId)
{
    // Order 301's received date is 301 days after 1 June 2025; offsets 299 to 327 keep these dates
    // well before the delivery dates below, so a date filter cannot match the other column's
    // dates.
    return DateAfter(QDate(2025, 6, 1), orderId);
}

int DeliveryDateOf(int orderId)
{
    // Delivery dates are 299 to 327 days after 1 January 2026, a range that never meets the
    // received dates.
    return DateAfter(QDate(2026, 1, 1), orderId);
}

// The criteria that single out the order, each alone.
QList<std::pair<const char *, OrderListFilters>> CriteriaOf(int orderId)
{
    // Every criterion below carries the id's digits, so each one points at this order alone.
    const QString id = QString::number(orderId);
    // Designated initializers leave every other filter at its default, so each entry tests one
    // criterion by itself with no status chosen.
    return {
        {"order number", {.orderId = id}},
        {"received number", {.receiveId = "B" + id}},
        {"centre", {.centerName = "Centre " + id}},
        {"doctor", {.doctorName = "Dr " + id}},
        {"patient", {.patientName = "Patient " + id}},
        {"received date", {.date = ReceivedDateOf(orderId)}},
        {"delivery date", {.deliveryDate = DeliveryDateOf(orderId)}},
    };
}

class SearchOrdersServed : public AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ConnectOrderScreens();
        for (int code : StatusCodes()) {
            const int id = OrderOf(code);
            // ?1 serves as both the key and the suffix of the names; centre and doctor share the
            // order's id, so each order joins to its own names.
            exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (?1, 'مركز ' || ?1, 'Centre ' || ?1)", {id});
            exec("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) VALUES (?1, 'د. ' || ?1, 'Dr ' || ?1, ?1)",
                 {id});
            // ?2 is the status code and ?3 the delivery date; the received number 'B' || id
            // matches what CriteriaOf types.
            exec("INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Received_id, Patient_name_a,"
                 " Patient_name_e, Delivery_date) VALUES (?1, ?1, ?1, ?2, 'B' || ?1, 'مريض ' || ?1, 'Patient ' || ?1, "
                 "?3)",
                 {id, code, DeliveryDateOf(id)});
            // The received date is held in an Order_Details row with TransType 4, not in Orders;
            // the list's sReceivedDate column shows it, as the first test checks.
            exec("INSERT INTO Order_Details (TransID, Order_id, TransType, Trans_date) VALUES (1, ?1, 4, ?2)",
                 {id, ReceivedDateOf(id)});
        }
    }
    void TearDown() override
    {
        // Removes the list and any screen a double click left open, so the next test's
        // NewestScreen finds only its own list.
        for (QMdiSubWindow *frame : main.area->subWindowList())
            delete frame;
        // One test switches to right-to-left; resetting here keeps later tests in left-to-right.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AdminFixture::TearDown();
    }

    TSearchOrdersList *open()
    {
        OpenSearchOrdersList();
        // Tests check the result against null before use.
        return NewestScreen<TSearchOrdersList>(main);
    }
    static QList<int> listed(TOrderListForm *list) { return ListedOrders(list); }
    // Ids of every seeded order whose code is not listed, in StatusCodes order; allBut({}) gives
    // all 28 and allBut({25}) gives 27.
    static QList<int> allBut(std::initializer_list<int> codes)
    {
        QList<int> ids;
        for (int code : StatusCodes()) {
            if (std::find(codes.begin(), codes.end(), code) == codes.end())
                ids << OrderOf(code);
        }
        return ids;
    }
    // Types the filters into the panel, the dates as their picker leaves them, and presses F3.
    static void search(TSearchOrdersList *list, const OrderListFilters &filters)
    {
        list->OrderID->setText(filters.orderId);
        list->ReceiveID->setText(filters.receiveId);
        list->CenterName->setText(filters.centerName);
        list->DoctorName->setText(filters.doctorName);
        list->PatientName->setText(filters.patientName);
        // Each date filter gets both its stored integer date and the slash text a picker shows; a
        // zero date clears the box rather than showing a date of zeros.
        for (auto [filter, date] :
             {std::pair{&list->ReceivedDate, filters.date}, std::pair{&list->DeliveryDate, filters.deliveryDate}}) {
            filter->date = date;
            filter->box->setText(date == 0 ? QString() : IntDateToSlashText(date));
        }
        // No status leaves the combo's data empty, which the list treats as no status chosen; this
        // is different from choosing -1.
        list->xOrderStatus->setData(filters.status ? QString::number(*filters.status) : QString());
        press(list, Qt::Key_F3);
    }
    // A key where the user's focus is on the list, or in the given control.
    static void press(TOrderListForm *list, Qt::Key key, QWidget *focus = nullptr, Qt::KeyboardModifiers modifiers = {})
    {
        if (focus)
            focus->setFocus();
        // The key goes to the focused child, so shortcuts handled inside a filter edit are
        // exercised too; with nothing focused it goes to the form.
        QWidget *target = list->focusWidget();
        QTest::keyClick(target ? target : list, key, modifiers);
    }
    static bool select(TOrderListForm *list, int orderId)
    {
        // Moves the dataset cursor to the order; false means the order is not listed, which tests
        // use as a check of the listing.
        return list->db().locate(QStringLiteral("Order_id"), orderId);
    }
    // Presses Delete where the focus is, or in the given control, and answers the boxes in turn.
    static QStringList pressDelete(TSearchOrdersList *list, const QStringList &answers, QWidget *focus = nullptr)
    {
        // Returns the texts of the message boxes that opened, in order; answers are used in turn.
        return AnswerBoxesDuring([&] { press(list, Qt::Key_Delete, focus); }, answers);
    }
    // The order's rows in its own table and the tables keyed by it.
    QString rowsOf(int orderId)
    {
        QStringList counts;
        // Counts come in this fixed table order, e.g. "1 2 1 1 1 1" for an order with two
        // Work_Order rows.
        for (const char *table :
             {"Orders", "Work_Order", "Order_Details", "Order_History", "LabTest_Details", "TechHistory"})
            counts << scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Order_id = ?1").arg(QLatin1String(table)),
                             {orderId})
                          .toString();
        return counts.join(u' ');
    }

    // Hosts the screens in its MDI area; the list is always the first frame.
    ScreensWindow main;
};

TEST_F(SearchOrdersServed, OpensOnTheOrdersNotYetDeliveredWithTheBarShown)
{
    TSearchOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    // 28 orders are seeded and 27 are expected, because the list opens on every status but Closed.
    EXPECT_EQ(listed(list), allBut({OrderStatus::Closed}))
        << "every status but the delivered, the incomplete one included";
    // Order 299 carries status -1.
    ASSERT_TRUE(select(list, OrderOf(-1)));
    EXPECT_EQ(list->db().fieldByName("OrderStatusE").asString(), "Uncomplete order");
    EXPECT_EQ(list->db().fieldByName("sReceivedDate").asString(), IntDateToText(ReceivedDateOf(OrderOf(-1))));
    EXPECT_FALSE(list->PSearch->isVisible());
    // Shows the default filter is the absence of a status, not a chosen -1.
    EXPECT_TRUE(list->xOrderStatus->Data().isEmpty()) << "no status chosen, not even -1";
    for (QWidget *button : {static_cast<QWidget *>(list->btnSearch), static_cast<QWidget *>(list->btnClearAll),
                            static_cast<QWidget *>(list->btnDeleteOrder), static_cast<QWidget *>(list->btnPrint),
                            static_cast<QWidget *>(list->btnClose)})
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    // Open Order and Refresh exist on the form but are not shown on this list.
    EXPECT_FALSE(list->btnOpenOrder->isVisible());
    EXPECT_FALSE(list->btnRefresh->isVisible());
}

// Each criterion singles out the order of every status when its status is chosen too; alone it
// finds every order but the delivered one, which only an order number or a patient name finds.
TEST_F(SearchOrdersServed, EveryStatusIsFoundByEachCriterion)
{
    // For each of the 28 orders and 7 criteria, three searches are run: the criterion alone, with
    // the order's status, and with a wrong status.
    TSearchOrdersList *list = open();
    ASSERT_NE(list, nullptr);
    for (int code : StatusCodes()) {
        const int id = OrderOf(code);
        for (auto [name, filters] : CriteriaOf(id)) {
            SCOPED_TRACE(std::string(name) + " of status " + std::to_string(code));
            search(list, filters);
            // Only these two criteria widen the search to delivered orders, so the order of code
            // 25 is missed by the other five unless its status is chosen.
            const bool findsDelivered = !filters.orderId.isEmpty() || !filters.patientName.isEmpty();
            // For example, searching "Centre 325" alone lists nothing, while "Patient 325" lists
            // 325.
            EXPECT_EQ(listed(list), code == 25 && !findsDelivered ? QList<int>() : QList<int>{id});
            filters.status = code;
            search(list, filters);
            EXPECT_EQ(listed(list), QList<int>{id});
            // Any status other than the order's own: 1, or 2 when the order's code is 1.
            filters.status = code == 1 ? 2 : 1;
            search(list, filters);
            EXPECT_TRUE(listed(list).isEmpty()) << "another status";
        }
    }
}

TEST_F(SearchOrdersServed, TheStatusConditionFollowsWhatIsTyped)
{
    TSearchOrdersList *list = open();
    // A single space still counts as a typed order number and lifts the delivered-order exclusion,
    // so all 28 are listed.
    search(list, {.orderId = " "});
    EXPECT_EQ(listed(list), allBut({})) << "a blank order number finds the delivered orders too";
    search(list, {.patientName = "nobody"});
    EXPECT_TRUE(listed(list).isEmpty());
    // Choosing Closed explicitly is the way to list the delivered order with no other criterion.
    search(list, {.status = OrderStatus::Closed});
    EXPECT_EQ(listed(list), QList<int>{OrderOf(OrderStatus::Closed)});
    // Text typed into the combo that names no item leaves no status chosen, so the default
    // condition comes back.
    list->xOrderStatus->setCurrentText("no such status");
    press(list, Qt::Key_F3);
    EXPECT_EQ(listed(list), allBut({OrderStatus::Closed})) << "a typed text that names no status chooses none";

    // Clear All empties every filter, including the combo text, hides the panel and rebuilds the
    // default list.
    QTest::mouseClick(list->btnClearAll, Qt::LeftButton);
    EXPECT_FALSE(list->PSearch->isVisible());
    EXPECT_TRUE(list->xOrderStatus->currentText().isEmpty());
    EXPECT_EQ(listed(list), allBut({OrderStatus::Closed}));

    // Deleting the frame closes the list so it can be reopened under a right-to-left layout.
    delete list->parentWidget();
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    list = open();
    // Arabic layout searches the Arabic patient column, and a patient name also finds delivered
    // orders.
    search(list, {.patientName = "مريض 325"});
    EXPECT_EQ(listed(list), QList<int>{OrderOf(25)}) << "the Arabic name of the delivered order";
}

// The class of the screen a double click opens for an order of the status; empty: none.
QString ScreenOpenedAt(int code)
{
    // Covers every seeded code: 22 to 25 open delivery, 2 to 4 a new order, odd codes 7 to 21 plus
    // 5 and 27 approval, even codes 6 to 20 plus 26 lab work; -1 and 1 open nothing.
    if (code >= 22 && code <= 25)
        return "TDeliveryOrder";
    if (code >= 2 && code <= 4)
        return "TNewOrder";
    if (code == 5 || code == 27 || (code >= 7 && code <= 21 && code % 2 == 1))
        return "TApprovalWorkOrder";
    if (code == 26 || (code >= 6 && code <= 20 && code % 2 == 0))
        return "TLabWorkOrder";
    return {};
}

TEST_F(SearchOrdersServed, ADoubleClickOpensTheScreenOfTheStatus)
{
    TSearchOrdersList *list = open();
    // A blank order number lists all 28 orders, including the delivered one.
    search(list, {.orderId = " "});
    for (int code : StatusCodes()) {
        SCOPED_TRACE(code);
        const int id = OrderOf(code);
        ASSERT_TRUE(select(list, id));
        // recNo is 1-based and model rows are 0-based; column 1 gives a cell inside the row to
        // click.
        const QRect cell = list->G->visualRect(list->G->QTableView::model()->index(list->db().recNo() - 1, 1));
        // No answers are given, so any box that opens would show up as a failure.
        AnswerBoxesDuring([&] { QTest::mouseDClick(list->G->viewport(), Qt::LeftButton, {}, cell.center()); }, {});
        const QList<QMdiSubWindow *> frames = main.area->subWindowList();
        // Frame 0 is the list itself, so only a second frame counts as an opened screen.
        const QString opened = frames.size() > 1 ? frames.last()->widget()->metaObject()->className() : QString();
        EXPECT_EQ(opened, ScreenOpenedAt(code));
        // Closes the opened screen but keeps the list for the next code; processEvents lets
        // deferred deletions finish.
        for (QMdiSubWindow *frame : frames.mid(1))
            delete frame;
        QApplication::processEvents();
    }
}

TEST_F(SearchOrdersServed, DeleteOrderRemovesTheOrderWithItsRowsAfterAsking)
{
    const int id = OrderOf(12);
    // Two teeth rows make the Work_Order count 2, so a partial delete would show in rowsOf.
    exec("INSERT INTO Work_Order (Order_id, Tooth_id) VALUES (?1, 11), (?1, 12)", {id});
    exec("INSERT INTO Order_History (TransID, Order_id, Status_id) VALUES (1, ?1, 6)", {id});
    exec("INSERT INTO LabTest_Details (LabTestType_id, Order_id) VALUES (1, ?1)", {id});
    exec("INSERT INTO TechHistory (Order_id, User_id, Lab_id) VALUES (?1, 2, 4)", {id});
    TSearchOrdersList *list = open();
    ASSERT_TRUE(select(list, id));
    const QString question = "The determined order will be deleted. Are you sure?";

    // Answering No keeps all rows.
    EXPECT_EQ(pressDelete(list, {"No"}), QStringList{question});
    EXPECT_EQ(rowsOf(id), "1 2 1 1 1 1");
    // Ctrl+Delete is taken by the hidden Open Order action, so neither the question nor a screen's
    // box appears.
    EXPECT_TRUE(AnswerBoxesDuring([&] { press(list, Qt::Key_Delete, nullptr, Qt::ControlModifier); }, {}).isEmpty())
        << "Ctrl+Delete belongs to the hidden Open Order";

    search(list, {.orderId = QString::number(id)});
    // Delete inside the order number edit asks about the order instead of editing the text, which
    // stays unchanged.
    EXPECT_EQ(pressDelete(list, {"No"}, list->OrderID), QStringList{question}) << "Delete acts also in a filter edit";
    EXPECT_EQ(list->OrderID->text(), QString::number(id));

    QTest::mouseClick(list->btnClearAll, Qt::LeftButton);
    ASSERT_TRUE(select(list, id));
    // Yes starts the delete and OK closes the success message; every keyed table then counts 0.
    EXPECT_EQ(pressDelete(list, {"Yes", "OK"}), QStringList({question, "The determined order deleted successfuly."}));
    EXPECT_EQ(rowsOf(id), "0 0 0 0 0 0");
    EXPECT_EQ(listed(list), allBut({12, 25})) << "the list is built again at once";

    search(list, {.orderId = "999"});
    ASSERT_TRUE(list->db().isEmpty());
    // With no record selected, Delete opens no box at all.
    EXPECT_TRUE(pressDelete(list, {"Yes", "OK"}).isEmpty()) << "nothing to delete on an empty list";
}

TEST_F(SearchOrdersServed, DeleteOrderIsRefusedWithoutTheRightAndForAnOrderWithVouchers)
{
    const int id = OrderOf(22);
    // Only the Orders and Order_Details rows exist for this order, so a refused delete must leave
    // exactly these.
    const QString kept = "1 0 1 0 0 0";
    // An undeleted voucher blocks the delete; the refusal comes after the user answers Yes to the
    // question.
    exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Order_id, Credits, Deleted) VALUES (0, 1, ?1, 50, 0)", {id});
    TSearchOrdersList *list = open();
    ASSERT_TRUE(select(list, id));
    const QStringList refused = pressDelete(list, {"Yes", "OK"});
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[1], OrderHasVouchersRefusal().english);
    EXPECT_EQ(rowsOf(id), kept);
    EXPECT_TRUE(select(list, id));

    // With the voucher marked deleted it no longer blocks, and the permission check is tested
    // next.
    exec("UPDATE Vouchers SET Deleted = 1");
    // A permission entry for this screen that denies deleting; a single OK box appears without the
    // question, so the right is checked before asking.
    PermissionList() = {{"SearchOrders_List", {}, {}, true, true, true, false}};
    EXPECT_EQ(pressDelete(list, {"OK"}), QStringList{"You do not have permission to do this task"});
    EXPECT_EQ(rowsOf(id), kept);

    // Restores the right to delete, then removes the order behind the list so the list still shows
    // it.
    PermissionList().first().CanDel = true;
    exec("DELETE FROM Orders WHERE Order_id = ?1", {id});
    // The second box reports the missing order, and the list is rebuilt without it.
    EXPECT_EQ(pressDelete(list, {"Yes", "OK"}).value(1), "The order does not exist; another user may have deleted it.");
    EXPECT_FALSE(select(list, id)) << "the list shows what is left";
}

TEST_F(SearchOrdersServed, WritesScreenshotsInBothLanguages)
{
    // The screenshot folder comes from the build definition; the lambda opens the list and runs a
    // search so the grid is filled in both languages.
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    SaveScreenshotsInBothLanguages(main, folder, QStringLiteral("SearchOrders_List"), [this]() -> QWidget * {
        TSearchOrdersList *list = open();
        if (list)
            press(list, Qt::Key_F3);
        return list;
    });
}

} // namespace
