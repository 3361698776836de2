/*
 * Drives the screen that lists delivered orders with dues left to pay, against a database the
 * fixture fills with payments of every kind. Dues are read from the screen's dataset and compared
 * as Money text with four decimals. Paying opens a voucher, and each opening is logged in
 * openings. Meanwhile whileOpen saves a voucher, so the tests can check that the list is read
 * again. Filters are typed into the two edit fields and applied with F3 or the Find button.
 */
#include "client/finance/dues/Pay_DeliveredOrders_Dues.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Edit.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "tests/client/app/BoxScript.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/FinanceServedFixture.h"

#include <QTest>

#include <map>

namespace {

// Delivered and ready orders of two centres, paid in every way: not at all, in part, by cheque,
// in full, beyond their cost (recorded so, or with a recorded paid total that lags behind its cash
// vouchers).
class DuesServed : public FinanceServed
{
protected:
    void SetUp() override
    {
        FinanceServed::SetUp();
        // Order 605 has no voucher yet is not expected in the list, so its status keeps it out.
        // Order 604 is paid in full and is left out too.
        addOrder(601, 1, 25, "500");
        addOrder(602, 2, 22, "300");
        save(0, 20240201, "100", 602, 2);
        addOrder(603, 1, 25, "200");
        // The trailing 1 makes this payment the cheque that the expected list says does not count.
        save(0, 20240201, "200", 603, 1, 1);
        addOrder(604, 1, 25, "150");
        save(0, 20240201, "150", 604, 1);
        addOrder(605, 2, 24, "100");
        addOrder(606, 2, 25, "100.1");
        save(0, 20240201, "100.1", 606, 2);
        // Paid totals out of step with their cash vouchers, as a database made before the server
        // kept them in step may hold them.
        exec("DROP TRIGGER Orders_PaidTotal_Update");
        // Order 606 records 40 paid against cash of 100.1. It stays listed with dues of 0.0000,
        // because the dues come from the cash vouchers and not from this column.
        exec("UPDATE Orders SET Credits = 40 WHERE Order_id = 606");
        addOrder(607, 1, 25, "80");
        save(0, 20240201, "100", 607, 1);
        // Order 607 received 100 against a cost of 80 but records nothing paid, so it is listed
        // with -20 to pay back.
        exec("UPDATE Orders SET Credits = 0 WHERE Order_id = 607");
        addOrder(608, 2, 25, "300");
        save(0, 20240201, "350", 608, 2);
    }

    TPayingDeliveredOrdersDues *open()
    {
        OpenPayDeliveredOrdersDues();
        return openedScreen<TPayingDeliveredOrdersDues>();
    }
    // Order id -> dues text, as listed.
    static std::map<int, QString> listed(TPayingDeliveredOrdersDues &dues)
    {
        // The map is keyed by order id, so rows compare regardless of the list's order, and ids()
        // returns them ascending.
        std::map<int, QString> rows;
        DataSet &list = dues.db();
        for (list.first(); !list.eof(); list.next()) {
            rows[list.fieldByName(QStringLiteral("Order_id")).asInteger()] =
                list.fieldByName(QStringLiteral("Dues")).asMoney().toString();
        }
        return rows;
    }
    static std::vector<int> ids(TPayingDeliveredOrdersDues &dues)
    {
        std::vector<int> orders;
        for (const auto &[order, text] : listed(dues))
            orders.push_back(order);
        return orders;
    }
    static bool locate(TPayingDeliveredOrdersDues &dues, int orderId)
    {
        return dues.db().locate(QStringLiteral("Order_id"), orderId);
    }
};

TEST_F(DuesServed, ListsTheUnpaidDeliveredOrdersWithWhatTheirCashVouchersLeaveToPay)
{
    TPayingDeliveredOrdersDues *dues = open();
    ASSERT_NE(dues, nullptr);
    const std::map<int, QString> expected{{601, "500.0000"},
                                          {602, "200.0000"},
                                          {603, "200.0000"}, // the cheque does not count
                                          {606, "0.0000"},
                                          {607, "-20.0000"},
                                          {608, "-50.0000"}}; // paid beyond its cost, to pay back
    EXPECT_EQ(listed(*dues), expected);
    // Pay is enabled for dues of either sign and disabled for the zero dues of 606.
    for (const auto &[order, pay] : {std::pair{601, true}, {603, true}, {606, false}, {607, true}, {608, true}}) {
        ASSERT_TRUE(locate(*dues, order));
        EXPECT_EQ(dues->btnPayDues->isEnabled(), pay) << order;
    }
    ASSERT_TRUE(locate(*dues, 602));
    EXPECT_EQ(dues->db().fieldByName(QStringLiteral("Name_e")).asString(), "Al Shifa Clinics");
    // Opening the screen again adds no window.
    OpenPayDeliveredOrdersDues();
    EXPECT_EQ(main.area->subWindowList().size(), 1) << "a second opening does nothing";
}

TEST_F(DuesServed, PayingOpensTheVoucherByTheDuesSignAndAPaidOrderLeavesTheList)
{
    TPayingDeliveredOrdersDues *dues = open();
    ASSERT_NE(dues, nullptr);
    ASSERT_TRUE(locate(*dues, 602));
    // Paying 602's 200 in full while its collect screen is open drops 602 from the list that is
    // read again.
    whileOpen = [this] { save(0, 20240202, "200", 602, 2); };
    dues->btnPayDues->Click();
    EXPECT_EQ(openings, QStringList{"collect 602 2 -1"});
    EXPECT_EQ(ids(*dues), (std::vector<int>{601, 603, 606, 607, 608})) << "the list is read again";

    ASSERT_TRUE(locate(*dues, 607));
    // A double click on 607's row pays as well, and its negative dues open an outlay.
    QTest::mouseDClick(dues->G->viewport(), Qt::LeftButton, {},
                       dues->G->visualRect(dues->G->model().index(dues->db().recNo() - 1, 0)).center());
    EXPECT_EQ(openings.last(), "outlay 607 1 -1");

    ASSERT_TRUE(locate(*dues, 606));
    // The dues of 606 are zero, so calling PayDues directly opens nothing.
    dues->PayDues();
    EXPECT_EQ(openings.size(), 2) << "even dues open nothing";

    // Paying part of an order keeps it listed with less to pay.
    ASSERT_TRUE(locate(*dues, 601));
    // Order 601 had 500 to pay, and 120.55 paid leaves 379.45. F11 pays like the button.
    whileOpen = [this] { save(0, 20240202, "120.55", 601, 1); };
    press(*dues, Qt::Key_F11);
    EXPECT_EQ(openings.last(), "collect 601 1 -1");
    EXPECT_EQ(listed(*dues)[601], "379.4500");
}

TEST_F(DuesServed, TheFiltersMatchNamesAndOrderNumbersAndRefuseAnOrderNumberThatIsNoNumber)
{
    TPayingDeliveredOrdersDues *dues = open();
    ASSERT_NE(dues, nullptr);
    // Names match regardless of case, and * works as a wildcard. The quoted names find nothing,
    // while % matches every listed order. A name together with an order number must both match.
    const struct {
        const char *name, *order;
        std::vector<int> expected;
    } cases[] = {
        {"noor", "", {601, 603, 607}},
        {"al*clin", "", {602, 606, 608}},
        {"", " 606 ", {606}},
        {"shifa", "601", {}},
        {"O'Brien", "", {}},
        {"x' OR '1'='1", "", {}},
        {"%", "", {601, 602, 603, 606, 607, 608}},
    };
    for (const auto &c : cases) {
        dues->xCentername->setText(QString::fromUtf8(c.name));
        dues->xOrderID->setText(QString::fromUtf8(c.order));
        press(*dues, Qt::Key_F3);
        EXPECT_EQ(ids(*dues), c.expected) << c.name << " / " << c.order;
    }

    dues->xCentername->clear();
    // An order number with text in it is refused with a box, and the eight orders 601 to 608 all
    // remain.
    dues->xOrderID->setText(QStringLiteral("60; delete from Orders"));
    BoxScript boxes({BoxScript::click("btnOk")});
    dues->btnFind->Click();
    QApplication::processEvents();
    EXPECT_EQ(boxes.seen(), QStringList{"The order number is not a number."});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Orders").toInt(), 8);

    // Ctrl+R clears the filters and lists all six orders again.
    press(*dues, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(dues->xOrderID->text().isEmpty());
    EXPECT_EQ(ids(*dues).size(), 6u);
}

TEST_F(DuesServed, AnArabicWindowMatchesTheArabicNames)
{
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    TPayingDeliveredOrdersDues *dues = open();
    ASSERT_NE(dues, nullptr);
    // In a right-to-left window the name filter searches the Arabic names and finds the three
    // orders of centre 2.
    dues->xCentername->setText(QStringLiteral("الشفاء"));
    dues->btnFind->Click();
    EXPECT_EQ(ids(*dues), (std::vector<int>{602, 606, 608}));
}

// The amounts stand at the right of their cells in either language, their decimals under
// each other.
TEST_F(DuesServed, TheDuesStandAtTheRightInBothLanguages)
{
    // A fresh screen is opened in each direction, and its subwindow is deleted so that the next
    // open() builds a new one.
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QGuiApplication::setLayoutDirection(direction);
        TPayingDeliveredOrdersDues *dues = open();
        ASSERT_NE(dues, nullptr);
        const TxColumn *column = dues->G->Columns()[2];
        EXPECT_EQ(column->FieldName(), "Dues");
        EXPECT_EQ(column->Alignment(), taRightJustify) << (direction == Qt::RightToLeft ? "Arabic" : "English");
        delete main.area->subWindowList().first();
    }
    // Sets the direction back so that later tests run left to right.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST_F(DuesServed, WritesScreenshotsInBothLanguages)
{
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("Pay_DeliveredOrders_Dues"), [this] { return open(); });
}

} // namespace
