/*
 * Drives the cash book screen against a served finance database that the fixture's SetUp fills,
 * and checks its daily totals, day stepping, user menu, voucher editing and deletion. Each test
 * opens the screen through open() or openAt(), which choose a user (0 for all users) and a day. It
 * then reads the dataset behind db() and the captions the screen shows. Vouchers are saved or
 * deleted on the server while the screen is open, so the tests can check when the day is read
 * again. A BoxScript answers the message boxes and must exist before the click that raises them.
 */
#include "client/finance/cash/Cash_Book.h"

#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "tests/client/app/BoxScript.h"
#include "tests/client/core/DatePickerScript.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/FinanceServedFixture.h"

#include <QImage>
#include <QMenu>
#include <QTest>

namespace {

// These are the ids passed to ShowUser and compared with ShownUser; the tests pass 0 where they
// mean all users.
constexpr int Admin = ServedData::AdminId;
constexpr int Clerk = ServedData::ClerkId;

using VoucherType::Collect;
using VoucherType::Deposit;
using VoucherType::Draw;
using VoucherType::Outlay;

// Expected amounts are written as decimal text and parsed into Money, so that "1250.25" compares
// exactly with a total the screen computed.
Money Amount(const char *text)
{
    return Money::fromString(QString::fromLatin1(text));
}

// Cash vouchers of two users over the end of January and of February 2024, saved in an order
// that keeps each user's cash above zero on every day, with a cheque that no cash book shows.
class CashBookServed : public FinanceServed
{
protected:
    // Each save runs as the user last logged in, so the order of the calls decides whose cash each
    // voucher moves. Admin's cash goes 1000 on the 30th, 1250.25 on the 31st, 899.75 on the first
    // of February (the cheque of 400 is left out) and 2234.24 on the first of March. The Clerk's
    // cash goes 500 and then 380.
    void SetUp() override
    {
        FinanceServed::SetUp();
        addOrder(501, 1, OrderStatus::Closed, "2000");
        addOrder(502, 2, OrderStatus::Closed, "300");
        // Only the vouchers that tests later locate, edit or delete keep their ids.
        deposit = save(Deposit, 20240130, "1000");
        logInAs("Clerk");
        save(Deposit, 20240131, "500");
        logInAs("Admin");
        collect = save(Collect, 20240131, "250.25", 501, 1);
        draw = save(Draw, 20240201, "300");
        save(Outlay, 20240201, "50.5", 502, 2);
        // The trailing PayMethod::Cheque keeps this collect of 400 out of every cash total that
        // the first test checks.
        save(Collect, 20240201, "400", 501, 1, PayMethod::Cheque);
        logInAs("Clerk");
        clerkDraw = save(Draw, 20240201, "120");
        logInAs("Admin");
        save(Deposit, 20240301, "99.99");
        save(Collect, 20240301, "1234.5", 501, 1);
    }

    // Returns null when no cash book comes up, which is why every test asserts on the result
    // first.
    TCashBook *open()
    {
        OpenCashBook();
        return openedScreen<TCashBook>();
    }
    // For user 0 the name passed is "Clerk", yet the first test expects the caption to read "All
    // users" after such a call.
    TCashBook *openAt(int user, int day)
    {
        TCashBook *book = open();
        if (book) {
            book->ShowUser(user, user == Admin ? QStringLiteral("Admin") : QStringLiteral("Clerk"));
            book->ShowDay(day);
        }
        return book;
    }
    // Makes the voucher with this type and id the current row and reports whether it was found.
    // The raw type numbers the tests pass are paired with vouchers saved as collect (0), outlay
    // (1), deposit (3) and draw (4).
    static bool locate(TCashBook &book, int type, int id)
    {
        return book.db().locate(QStringLiteral("Voucher_type;Voucher_id"), QVariantList{type, id});
    }
    // Every ledger row, amounts to four decimals.
    QString ledgers()
    {
        // ORDER BY 1 sorts by the built text, and ROUND to four places makes two snapshots of the
        // same sums equal, so a before-and-after check is a single string comparison.
        return scalar("SELECT group_concat(r, ' | ') FROM ("
                      "SELECT 'cust ' || Center_id || ' ' || Year_id || '/' || Month_id || ' ' || ROUND(Trans_debits, 4)"
                      " || ' ' || ROUND(Trans_credits, 4) || ' ' || ROUND(End_debits, 4) || ' ' || ROUND(End_credits, 4)"
                      " AS r FROM Cust_ledger UNION ALL "
                      "SELECT 'cash ' || Year_id || '/' || Month_id || ' ' || ROUND(Trans_debits, 4) || ' '"
                      " || ROUND(Trans_credits, 4) || ' ' || ROUND(End_debits, 4) || ' ' || ROUND(End_credits, 4)"
                      " FROM Cash_ledger ORDER BY 1)")
            .toString();
    }
    Money orderCredits(int orderId)
    {
        // Reads the paid total recorded on the order row, not anything the screen shows.
        return Money::fromDouble(scalar("SELECT Credits FROM Orders WHERE Order_id = ?1", {orderId}).toDouble());
    }
    bool deleted(int type, int id)
    {
        // Any nonzero Deleted value counts as deleted.
        return scalar("SELECT Deleted FROM Vouchers WHERE Voucher_type = ?1 AND Voucher_id = ?2", {type, id}).toInt() != 0;
    }
    // The pixels of the row's texts in the grey of deleted vouchers.
    static int greyPixels(TCashBook &book, int row)
    {
        // Lets pending paints run first, so the grab shows the current row and colours as they
        // stand.
        QApplication::processEvents();
        const QImage picture = book.G->viewport()->grab().toImage();
        int count = 0;
        for (int column = 0; column < book.G->model().columnCount(); ++column) {
            // Each cell is clipped to the grabbed image, so a row outside the viewport counts
            // nothing. Only the exact grey 128,128,128 is counted, and any nonzero result is
            // enough for the tests.
            const QRect cell = book.G->visualRect(book.G->model().index(row, column)) & picture.rect();
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x)
                    count += picture.pixelColor(x, y) == QColor(128, 128, 128);
            }
        }
        return count;
    }
    // Clicks Delete and answers the boxes that come; answers what they showed.
    static QStringList clickDelete(TCashBook &book, QList<BoxScript::Step> steps)
    {
        // The script is built before the click, so it is already in place to answer the boxes the
        // click opens.
        BoxScript boxes(std::move(steps));
        book.btnDel->Click();
        QApplication::processEvents();
        return boxes.seen();
    }

    // SetUp fills these ids: Admin's deposit of 1000 on the 30th, Admin's collect of 250.25 for
    // order 501, and the two draws on the first of February (Admin's 300 and the Clerk's 120).
    int deposit = 0;
    int collect = 0;
    int draw = 0;
    int clerkDraw = 0;
};

TEST_F(CashBookServed, EachDayOfAUserOrOfAllUsersBalancesWithItsCashVouchers)
{
    TCashBook *book = open();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->ShownUser(), Admin) << "the logged-in user at first";
    EXPECT_EQ(book->SelectedUser->caption(), "Admin");

    // Each day's current is previous plus credits less debits. For all users on the 31st, Admin's
    // 1000 from the 30th plus 500 and 250.25 gives 1750.25. The first of February lists both draws
    // and the outlay but not the cheque, giving three rows and 470.5 of debits.
    const struct {
        int user, day, rows;
        const char *previous, *credits, *debits, *current;
    } days[] = {
        {Admin, 20240130, 1, "0", "1000", "0", "1000"},
        {Admin, 20240131, 1, "1000", "250.25", "0", "1250.25"},
        {Admin, 20240201, 2, "1250.25", "0", "350.5", "899.75"},
        {Admin, 20240229, 0, "899.75", "0", "0", "899.75"},
        {Admin, 20240301, 2, "899.75", "1334.49", "0", "2234.24"},
        {Clerk, 20240201, 1, "500", "0", "120", "380"},
        {0, 20240131, 2, "1000", "750.25", "0", "1750.25"},
        {0, 20240201, 3, "1750.25", "0", "470.5", "1279.75"},
    };
    // The loop ends on all users, and the caption check after it relies on that.
    for (const auto &d : days) {
        book->ShowUser(d.user, d.user == Admin ? QStringLiteral("Admin") : QStringLiteral("Clerk"));
        book->ShowDay(d.day);
        const CashBookTotals &totals = book->Totals();
        EXPECT_EQ(book->db().recordCount(), d.rows) << d.user << " " << d.day;
        EXPECT_EQ(totals.previous, Amount(d.previous)) << d.user << " " << d.day;
        EXPECT_EQ(totals.credits, Amount(d.credits)) << d.user << " " << d.day;
        EXPECT_EQ(totals.debits, Amount(d.debits)) << d.user << " " << d.day;
        EXPECT_EQ(totals.current(), Amount(d.current)) << d.user << " " << d.day;
        // Walks every listed row to show that only cash vouchers reach the list.
        for (book->db().first(); !book->db().eof(); book->db().next())
            EXPECT_EQ(book->db().fieldByName(QStringLiteral("Pay_method")).asInteger(), 0) << "cash only";
    }
    EXPECT_EQ(book->SelectedUser->caption(), "All users");

    book->ShowUser(Admin, QStringLiteral("Admin"));
    book->ShowDay(20240301);
    // A zero sum shows an empty caption, while the other amounts group thousands with commas and
    // keep their fraction.
    EXPECT_EQ(book->PrevBalance->caption(), "899.75") << "amounts show their fraction, so that they add up";
    EXPECT_EQ(book->SumCredits->caption(), "1,334.49");
    EXPECT_EQ(book->SumDebits->caption(), "");
    EXPECT_EQ(book->CurrCash->caption(), "2,234.24");
    EXPECT_EQ(book->DateName->caption(), QStringLiteral("  ") + IntDateToLongText(20240301));
    // The day's latest voucher is the collect of 1234.5, saved after the deposit of 99.99, and it
    // is the current row after the day is first read.
    EXPECT_EQ(book->db().fieldByName(QStringLiteral("Voucher_id")).asInteger(), 3) << "the latest voucher first";
    EXPECT_EQ(book->db().fieldByName(QStringLiteral("User_name")).asString(), "Admin");
}

TEST_F(CashBookServed, PriorAndNextStepByCalendarDaysFromTheButtonsAndTheKeypad)
{
    // 2024 is a leap year, so one step back from the first of March lands on the 29th of February,
    // a day with no vouchers. With no rows there, Edit and Delete are disabled.
    TCashBook *book = openAt(Admin, 20240301);
    ASSERT_NE(book, nullptr);
    book->btnPrior->Click();
    EXPECT_EQ(book->Day(), 20240229);
    EXPECT_TRUE(book->db().isEmpty());
    EXPECT_EQ(book->PrevBalance->caption(), "899.75");
    EXPECT_EQ(book->SumCredits->caption(), "");
    EXPECT_EQ(book->CurrCash->caption(), "899.75") << "a day without movements keeps the cash";
    EXPECT_FALSE(book->btnEdit->isEnabled());
    EXPECT_FALSE(book->btnDel->isEnabled());

    // Only the keypad's minus and plus step the day; the same keys without KeypadModifier leave it
    // unchanged.
    press(*book, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(book->Day(), 20240228);
    press(*book, Qt::Key_Minus);
    EXPECT_EQ(book->Day(), 20240228) << "the main keyboard's minus is no Prior";
    press(*book, Qt::Key_Plus, Qt::KeypadModifier);
    press(*book, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(book->Day(), 20240301);
    book->btnNext->Click();
    EXPECT_EQ(book->Day(), 20240302);
}

TEST_F(CashBookServed, DateShowsThePickedDayStartingFromTheCurrentRow)
{
    TCashBook *book = openAt(Admin, 20240201);
    ASSERT_NE(book, nullptr);
    // TypeDate answers the calendar box with the day, so the click returns with the 31st picked.
    // Admin's cash at the end of that day is 1000 plus 250.25.
    BoxScript calendar({TypeDate(20240131)});
    book->btnDate->Click();
    QApplication::processEvents();
    EXPECT_EQ(calendar.seen().size(), 1);
    EXPECT_EQ(book->Day(), 20240131);
    EXPECT_EQ(book->Totals().current(), Amount("1250.25"));

    BoxScript cancelled({BoxScript::click("btnCancel")});
    book->btnDate->Click();
    QApplication::processEvents();
    EXPECT_EQ(book->Day(), 20240131) << "a cancelled pick keeps the day";
}

TEST_F(CashBookServed, EveryActivationReadsTheDayAgain)
{
    TCashBook *book = openAt(Admin, 20240301);
    ASSERT_NE(book, nullptr);
    // The book must be the active subwindow, so that making it active again later counts as a
    // fresh activation.
    QMdiSubWindow *frame = main.area->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->widget(), book);
    auto *other = main.area->addSubWindow(new QWidget);
    other->show();
    main.area->setActiveSubWindow(other);
    // This deposit of 5 is saved while another window is active. The book keeps its two rows until
    // it is activated again, and then its credits go from 1334.49 to 1339.49.
    save(Deposit, 20240301, "5");
    EXPECT_EQ(book->db().recordCount(), 2) << "not read while another window is active";

    main.area->setActiveSubWindow(frame);
    QApplication::processEvents();
    EXPECT_EQ(book->db().recordCount(), 3);
    EXPECT_EQ(book->Totals().credits, Amount("1339.49"));
}

TEST_F(CashBookServed, TheUserMenuOffersAllUsersAndTheAccounts)
{
    TCashBook *book = openAt(Admin, 20240201);
    ASSERT_NE(book, nullptr);
    book->btnUser->Click();
    QStringList items;
    for (const QAction *action : book->Menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, (QStringList{"All users", "-", "Admin", "Clerk"}));

    // Index 3 is Clerk, after All users, the separator and Admin. The Clerk has one cash voucher
    // on the first of February, and all users together have three.
    book->Menu->actions().at(3)->trigger();
    EXPECT_EQ(book->ShownUser(), Clerk);
    EXPECT_EQ(book->SelectedUser->caption(), "Clerk");
    EXPECT_EQ(book->db().recordCount(), 1);
    book->btnUser->Click();
    book->Menu->actions().at(0)->trigger();
    EXPECT_EQ(book->ShownUser(), 0);
    EXPECT_EQ(book->SelectedUser->caption(), "All users");
    EXPECT_EQ(book->db().recordCount(), 3);
    // Closes the menu so that it does not stay open past the test.
    book->Menu->close();
}

TEST_F(CashBookServed, ADeletedVoucherIsListedInGreyAndNeitherCountedNorDeletedAgain)
{
    // Admin's draw of 300 is deleted before the screen opens. Its row stays listed, the debits
    // fall to the outlay's 50.5, and the cash ends at 1250.25 less 50.5, which is 1199.75.
    ASSERT_TRUE(session->methodAdmin().DeleteVoucher(Draw, draw, false));
    TCashBook *book = openAt(Admin, 20240201);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->db().recordCount(), 2) << "the deleted draw stays listed";
    EXPECT_EQ(book->Totals().debits, Amount("50.5"));
    EXPECT_EQ(book->Totals().current(), Amount("1199.75"));

    // A deleted row can still be opened for editing but cannot be deleted. recNo counts from 1
    // while model rows count from 0, hence the minus one.
    ASSERT_TRUE(locate(*book, 4, draw));
    EXPECT_FALSE(book->btnDel->isEnabled());
    EXPECT_TRUE(book->btnEdit->isEnabled());
    const int deletedRow = book->db().recNo() - 1;
    // Making the outlay current leaves the deleted row drawn as a plain row, so its grey text is
    // visible.
    ASSERT_TRUE(locate(*book, 1, 1));
    EXPECT_TRUE(book->btnDel->isEnabled());
    // The live row is current, so the deleted one is painted as a plain row.
    EXPECT_GT(greyPixels(*book, deletedRow), 0);
    // On the first of March the first row is current, so row 1 is live and not current and must
    // draw no grey pixels.
    book->ShowDay(20240301);
    ASSERT_EQ(book->db().recNo(), 1);
    EXPECT_EQ(greyPixels(*book, 1), 0) << "a live row that is not current";
}

TEST_F(CashBookServed, DeleteAsksThenReversesTheVouchersPostingsOnce)
{
    const QString ledgersBefore = ledgers();
    const Money paidBefore = orderCredits(501);
    // The snapshot is taken before this collect of 77.7 is saved, so deleting it must bring the
    // ledgers back exactly. It also raises the 31st's credits from 250.25 to 327.95.
    const int added = save(Collect, 20240131, "77.7", 501, 1);
    ASSERT_NE(ledgers(), ledgersBefore);
    EXPECT_EQ(orderCredits(501), paidBefore + Amount("77.7"));

    TCashBook *book = openAt(Admin, 20240131);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->Totals().credits, Amount("327.95"));
    ASSERT_TRUE(locate(*book, 0, added));
    // Declining shows only the question, whose text begins with the voucher's kind and id.
    const QStringList declined = clickDelete(*book, {BoxScript::click("btnNo")});
    ASSERT_EQ(declined.size(), 1);
    EXPECT_TRUE(declined[0].startsWith(QStringLiteral("Attempt to delete voucher (Collecting slip %1).").arg(added)))
        << declined[0].toStdString();
    EXPECT_FALSE(deleted(0, added)) << "a declined question changes nothing";

    // Yes shows just the question. The voucher then stays listed as deleted, with Delete disabled.
    EXPECT_EQ(clickDelete(*book, {BoxScript::click("btnYes")}).size(), 1);
    EXPECT_TRUE(deleted(0, added));
    EXPECT_EQ(ledgers(), ledgersBefore) << "the centre's and the cash ledgers are taken back";
    EXPECT_EQ(orderCredits(501), paidBefore) << "the order's paid total no longer counts it";
    EXPECT_EQ(book->Totals().credits, Amount("250.25")) << "the day is read again at once";
    ASSERT_TRUE(locate(*book, 0, added));
    EXPECT_FALSE(book->btnDel->isEnabled());

    // A second deletion through the server reports false and touches neither the ledgers nor the
    // paid total.
    EXPECT_FALSE(session->methodAdmin().DeleteVoucher(Collect, added, false))
        << "a deleted voucher is not deleted again";
    EXPECT_EQ(ledgers(), ledgersBefore);
    EXPECT_EQ(orderCredits(501), paidBefore);
}

TEST_F(CashBookServed, ADeletionThatWouldTakeTheCashBelowZeroOnALaterDayIsRefusedAndChangesNothing)
{
    const QString ledgersBefore = ledgers();
    TCashBook *book = openAt(Admin, 20240130);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(locate(*book, 3, deposit));
    // Without the deposit the first of February would end at -100.25; the refusal comes in the
    // interface's language.
    const QStringList seen = clickDelete(*book, {BoxScript::click("btnYes"), BoxScript::click("btnOk")});
    // The two boxes are the question, answered Yes, and the refusal, answered Ok.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[1].contains(QStringLiteral("This procedure can not be completed. cash ledger will be less than "
                                                "zero on one of the future days")))
        << seen[1].toStdString();
    // A right-to-left layout makes the screen give its refusal in Arabic. The direction is set
    // back at once so the rest of this test and later tests run left to right.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QStringList seenInArabic = clickDelete(*book, {BoxScript::click("btnYes"), BoxScript::click("btnOk")});
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    ASSERT_EQ(seenInArabic.size(), 2);
    EXPECT_TRUE(seenInArabic[1].contains(
        QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر فى أحد الأيام المقبلة")))
        << seenInArabic[1].toStdString();
    // Neither attempt deleted anything: the flag, the ledgers and the 1000 shown for the 30th are
    // unchanged, and Delete stays enabled.
    EXPECT_FALSE(deleted(3, deposit));
    EXPECT_EQ(ledgers(), ledgersBefore);
    EXPECT_EQ(book->Totals().current(), Amount("1000"));
    EXPECT_TRUE(book->btnDel->isEnabled());
}

TEST_F(CashBookServed, ReservationVouchersAndWithheldRightsRefuseTheDeletion)
{
    // A collect written straight into the table with Order_id -4. Deleting it brings the
    // reservation message with no question before it.
    exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Center_id, Order_id, Debits, Credits,"
         " Pay_method, User_id, Deleted) VALUES (0, 90, 20240131, 1, -4, 0, 10, 0, ?1, 0)",
         {Admin});
    TCashBook *book = openAt(Admin, 20240131);
    ASSERT_NE(book, nullptr);
    const QString reservation = QStringLiteral("Can't delete vouchers related to reservations.");
    ASSERT_TRUE(locate(*book, 0, 90));
    EXPECT_EQ(clickDelete(*book, {BoxScript::click("btnOk")}), QStringList{reservation}) << "nothing is asked";
    EXPECT_FALSE(deleted(0, 90));

    // Each call replaces the whole permission list with one entry whose last flag is false, so
    // only the last key given is withheld.
    const auto withhold = [](const char *key) {
        const QString name = QString::fromLatin1(key);
        PermissionList() = {{name, name, name, true, true, true, false}};
    };
    // With Voucher_Collect withheld, deleting a collect shows the same text as a reservation does.
    withhold("Voucher_Collect");
    ASSERT_TRUE(locate(*book, 0, collect));
    EXPECT_EQ(clickDelete(*book, {BoxScript::click("btnOk")}), QStringList{reservation});
    EXPECT_FALSE(deleted(0, collect));

    book->ShowDay(20240130);
    withhold("Cash_Deposit");
    ASSERT_TRUE(locate(*book, 3, deposit));
    // Deleting a deposit without the right shows no box at all and leaves the voucher in place.
    EXPECT_EQ(clickDelete(*book, {}), QStringList{}) << "a deposit is refused without a message";
    EXPECT_FALSE(deleted(3, deposit));
}

TEST_F(CashBookServed, EditOpensTheVoucherOfItsTypeAndTheDayIsReadAgainAtOnce)
{
    // User 0 lists every user's cash vouchers for the day.
    TCashBook *book = openAt(0, 20240201);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(locate(*book, 1, 1));
    // The voucher screen saves a further outlay of the day while it is open.
    whileOpen = [this] { save(Outlay, 20240201, "9.5", 502, 2); };
    // Each opening is logged as the voucher kind, the order and the second number given to save,
    // and then the id. After the edit the day is read again: four rows, and debits of 470.5 plus
    // 9.5, which is 480.
    book->btnEdit->Click();
    EXPECT_EQ(openings, QStringList{"outlay 502 2 1"});
    EXPECT_EQ(book->db().recordCount(), 4);
    EXPECT_EQ(book->Totals().debits, Amount("480"));

    ASSERT_TRUE(locate(*book, 4, clerkDraw));
    // Enter on the Clerk's draw opens it for editing.
    QTest::keyClick(book->G, Qt::Key_Return);
    ASSERT_TRUE(locate(*book, 4, draw));
    const int row = book->db().recNo() - 1;
    // Double-clicks the centre of the first cell of Admin's draw row.
    QTest::mouseDClick(book->G->viewport(), Qt::LeftButton, {},
                       book->G->visualRect(book->G->model().index(row, 0)).center());
    QTest::keyClick(book->G, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(openings, (QStringList{"outlay 502 2 1", QStringLiteral("draw 0 0 %1").arg(clerkDraw),
                                     QStringLiteral("draw 0 0 %1").arg(draw)}))
        << "Enter and a double click edit; Shift+Enter does not";

    book->ShowDay(20240131);
    ASSERT_TRUE(locate(*book, 0, collect));
    book->btnEdit->Click();
    book->ShowDay(20240130);
    book->btnEdit->Click();
    // mid(3) skips the three openings above. A collect carries its order 501 and 1, while a
    // deposit carries zeros.
    EXPECT_EQ(openings.mid(3), (QStringList{QStringLiteral("collect 501 1 %1").arg(collect),
                                            QStringLiteral("deposit 0 0 %1").arg(deposit)}));

    // The current row is the deposit of the 30th, so only this entry matters. Clearing its third
    // flag withholds the Edit right, as the message says.
    PermissionList() = {{"Cash_Deposit", "Cash_Deposit", "Cash_Deposit", true, true, false, true}};
    book->btnEdit->Click();
    EXPECT_EQ(openings.size(), 5) << "without the Edit right nothing opens";
}

TEST_F(CashBookServed, CtrlUStartsADepositAndDrawStartsADraw)
{
    TCashBook *book = openAt(Admin, 20240201);
    ASSERT_NE(book, nullptr);
    // Ctrl+U starts a new deposit, logged with id 0, and must not open the user menu.
    press(*book, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(openings, QStringList{"deposit 0 0 0"});
    EXPECT_FALSE(book->Menu->isVisible()) << "the user menu does not take the key";
    book->BtnDraw->Click();
    EXPECT_EQ(openings, (QStringList{"deposit 0 0 0", "draw 0 0 0"}));
    // Opening the screen again returns the same book and adds no subwindow.
    EXPECT_EQ(open(), book) << "a second opening brings the open cash book forward";
    EXPECT_EQ(main.area->subWindowList().size(), 1);
}

TEST_F(CashBookServed, WritesScreenshotsInBothLanguages)
{
    // Deleting the Clerk's draw puts a grey row among live ones in the all-users shot of the first
    // of February, and Admin's draw gets a remark to show.
    ASSERT_TRUE(session->methodAdmin().DeleteVoucher(Draw, clerkDraw, false));
    exec("UPDATE Vouchers SET Remarks = 'Cash for the new burnout oven' WHERE Voucher_type = ?1 AND Voucher_id = ?2",
         {Draw, draw});
    SaveScreenshotsInBothLanguages(main, ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR)),
                                   QStringLiteral("Cash_Book"),
                                   [this]() -> QWidget * {
                                       // Opens the book on all users for the first of February and
                                       // makes Admin's draw the current row.
                                       TCashBook *book = openAt(0, 20240201);
                                       if (book)
                                           locate(*book, 4, draw);
                                       return book;
                                   },
                                   {"DateName", "SelectedUser", "UserName", "xdbText1", "PrevBalance", "SumCredits",
                                    "SumDebits", "CurrCash"});
}


} // namespace
