/*
 * Tests the order collect voucher dialog, both shown through the order opener and opened directly
 * by voucher id (-1 for a new voucher), checking what it shows, stores and posts to the centre's
 * and cash ledgers. The VoucherCollect fixture builds on OrderVoucherTest, chooses the collect
 * design, and inserts order 1301 of centre 41 with a total of 250.5. storeVoucher writes voucher
 * rows straight into the table without any ledger postings, so tests can prepare history without
 * touching the ledgers. Tests that go through the opener use a BoxScript that drives the modal
 * dialog when it appears. Results are checked with SQL and with the base fixture's ledger helpers.
 */
#include "client/finance/vouchers/VoucherForm.h"

#include "client/core/ScreenParts.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/DataActionButtons.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/dataaware/Tx11dbFixedDropList.h"
#include "foundation/uiutils/FormActivation.h"
#include "foundation/utils/DateTime.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/report/ReportPreview.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/vouchers/VoucherTesting.h"
#include "tests/platform/report/ReportSamples.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/TempFolder.h"

#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

using namespace VoucherTesting;

// Shifts today's date by the given days and converts it through DateTime to a yyyymmdd integer;
// DaysFromToday(-1) is yesterday.
int DaysFromToday(int days)
{
    return DateToIntDate(DateToDateTime(QDate::currentDate().addDays(days)));
}

// The centre's order of 250.50 ready to go.
class VoucherCollect : public OrderVoucherTest
{
protected:
    const VoucherDesign &design() const override { return CollectVoucherDesign(); }

    void SetUp() override
    {
        OrderVoucherTest::SetUp();
        // Every test works on this one order of centre 41 with a total of 250.5.
        exec("INSERT INTO Orders (Order_id, Center_id, Order_StatusId, Total_Cost) VALUES (1301, 41, 22, 250.5)");
    }

    // A stored voucher of the order by the administrator, without its postings.
    void storeVoucher(int id, int date, const char *credits, int payMethod, bool deleted = false)
    {
        // Each row gets the same order, centre, time, cheque details and user. Only the id, date,
        // amount, pay method and deleted flag vary, and the credits text is parsed to a double.
        exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time, Center_id, Order_id, Debits,"
             " Credits, Pay_method, Check_id, Check_date, Check_bank, User_id, Deleted) VALUES (0, ?, ?, 930, 41, "
             "1301, 0,"
             " ?, ?, 'CH-7', 20250101, 'Riyad Bank', 2, ?)",
             {id, date, QString::fromLatin1(credits).toDouble(), payMethod, deleted ? 1 : 0});
    }

    int voucherCount() { return scalar("SELECT count(*) FROM Vouchers").toInt(); }
};

TEST_F(VoucherCollect, ANewCashVoucherPostsTheCentreAndTheCashOnceAndTheOpenerAnswersItsNumber)
{
    // A deleted cash voucher of 50 on this order; the amount the dialog suggests must not subtract
    // it.
    storeVoucher(7, DaysFromToday(-1), "50", 0, true);
    const int today = TodayIntDate();
    QString shownAmount, shownDues, shownDate, shownNumber, savedNumber;
    QStringList boxes;
    // The script runs inside the modal dialog, so everything the test needs to check later is
    // copied into the captured strings before Close ends it.
    const BoxScript script({[&](QWidget *window) {
        auto *dialog = VoucherScreen(window, "Voucher_Collect");
        ASSERT_NE(dialog, nullptr) << window->objectName().toStdString();
        // Another workstation stores the number the dialog shows.
        storeVoucher(8, DaysFromToday(-1), "5", 1);
        shownAmount = dialog->xAmount->text();
        shownDues = dialog->xBill_dues->text();
        shownDate = dialog->xVoucher_date->text();
        shownNumber = dialog->xVoucher_id->text();
        EXPECT_FALSE(dialog->xCheck_id->isVisibleTo(dialog)) << "cash shows no cheque or card";
        EXPECT_FALSE(dialog->xCard_type->isVisibleTo(dialog));
        Type(dialog->xAmount, QStringLiteral("100.25"));
        boxes = Click(dialog->btnSave);
        savedNumber = dialog->xVoucher_id->text();
        EXPECT_FALSE(dialog->btnSave->isEnabled()) << "the stored voucher is shown";
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << "Close ends the dialog";
    }});
    const int answer = run(Order, Centre, -1);
    EXPECT_EQ(script.seen().size(), 1) << script.seen().join('\n').toStdString();

    // 250.50 total less 0 paid in cash, with the deleted 50 ignored.
    EXPECT_EQ(shownAmount, "250.50") << "the order's total less what it has in cash, deleted vouchers not counted";
    EXPECT_EQ(shownDues, "250.50");
    EXPECT_EQ(shownDate, DateBoxText(today)) << "a date, not a yyyymmdd number";
    EXPECT_EQ(shownNumber, "8") << "the next number of the collect vouchers, as a hint";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(answer, 9) << "the number the server gave";
    EXPECT_EQ(savedNumber, "9");
    EXPECT_EQ(amount("SELECT Credits FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = 9", {VoucherType::Collect}),
              "100.2500")
        << "a part-payment keeps its fraction, not a hundredfold amount";
    EXPECT_EQ(scalar("SELECT Voucher_date FROM Vouchers WHERE Voucher_id = 9").toInt(), today);
    EXPECT_EQ(scalar("SELECT User_id FROM Vouchers WHERE Voucher_id = 9").toInt(), ServedData::AdminId);
    // The same 100.25 shows in the centre's credits for the day, the centre's own Credits column,
    // the cash debits and the order's paid amount.
    EXPECT_EQ(centreCredits(today), "100.2500");
    EXPECT_EQ(amount("SELECT Credits FROM Centers WHERE Center_id = 41"), "100.2500");
    EXPECT_EQ(cashDebits(today), "100.2500");
    EXPECT_EQ(orderPaid(), "100.2500");
}

// The balance a voucher shows is the one the centre's statement computes: its delivered orders
// less what it paid, in every pay method. Paid in full, the centre owes nothing; a further
// cheque leaves it in credit. In both languages.
TEST_F(VoucherCollect, TheBalanceShownIsTheCentresStatementBalance)
{
    const int today = TodayIntDate();
    // Closing the order with a delivery date of today makes its 900 part of the centre's
    // statement, so the dialog shows it as owed.
    exec("UPDATE Orders SET Order_StatusId = ?, Total_Cost = 900, Delivery_date = ? WHERE Order_id = 1301",
         {OrderStatus::Closed, today});
    QString owed, paid;
    const BoxScript script({[&](QWidget *window) {
        auto *dialog = VoucherScreen(window, "Voucher_Collect");
        ASSERT_NE(dialog, nullptr) << window->objectName().toStdString();
        owed = dialog->xCustBalance->text();
        Type(dialog->xAmount, QStringLiteral("900"));
        EXPECT_EQ(Click(dialog->btnSave), QStringList());
        paid = dialog->xCustBalance->text();
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    }});
    const int voucher = run(Order, Centre, -1);
    ASSERT_GT(voucher, 0);
    EXPECT_EQ(owed, "900.00 Debitor") << "the delivered order is owed";
    EXPECT_EQ(paid, QString()) << "paid in full, the centre owes nothing: its statement closes at 0";

    // This cheque is stored without postings, yet the reopened voucher shows the centre 100 in
    // credit: 900 delivered, less the 900 and the 100 paid.
    storeVoucher(voucher + 1, today, "100", PayMethod::Cheque);
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QGuiApplication::setLayoutDirection(direction);
        const auto dialog = open(voucher);
        EXPECT_EQ(dialog->xCustBalance->text(), direction == Qt::RightToLeft ? "100.00 دائن" : "100.00 Creditor");
    }
}

TEST_F(VoucherCollect, AChequeNeedsItsDetailsAndPostsOnlyTheCentresLedger)
{
    const int today = TodayIntDate();
    auto dialog = open(-1);
    Choose(dialog->xPay_method, PayMethod::Cheque);
    EXPECT_TRUE(dialog->xCheck_Bank->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->xCard_type->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->xlblCheck_Bank->caption(), "Cheque bank :");
    // A cheque with no details is refused, nothing is stored, and the dialog stays in edit mode.
    EXPECT_EQ(Click(dialog->btnSave), QStringList{"Please enter all cheque information correctly."});
    EXPECT_EQ(voucherCount(), 0);
    EXPECT_TRUE(dialog->db().isEditing()) << "the refused voucher stays in edit";

    Type(dialog->xCheck_id, QStringLiteral("CH-1001"));
    Type(dialog->xCheck_Bank, QStringLiteral("Riyad Bank"));
    PickDate(dialog->xCheck_date, DaysFromToday(30));
    EXPECT_TRUE(Click(dialog->btnSave).isEmpty());
    // The first voucher saved in an empty table gets number 1, and the dialog hands that number
    // back.
    EXPECT_EQ(dialog->VoucherToReturn(), 1);
    EXPECT_EQ(scalar("SELECT Check_date FROM Vouchers WHERE Voucher_id = 1").toInt(), DaysFromToday(30));
    EXPECT_EQ(centreCredits(today), "250.5000");
    EXPECT_EQ(cashDebits(today), "0.0000");
    EXPECT_EQ(orderPaid(), "0.0000") << "only cash counts as paid";

    // Switching to a card swaps the cheque bank box for the card type box and relabels the shared
    // caption; a save without card details is refused.
    Choose(dialog->xPay_method, PayMethod::CreditCard);
    EXPECT_FALSE(dialog->xCheck_Bank->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->xCard_type->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->xlblCheck_Bank->caption(), "Card type :");
    EXPECT_EQ(Click(dialog->btnSave), QStringList{"Please enter credit card information correctly."});
}

// Each language names the cheque's and the card's details in its own words, and the centre by
// its name in that language (its Arabic one where it has no English name).
TEST_F(VoucherCollect, TheDetailsCaptionsAndTheCentresNameFollowTheLanguage)
{
    // Centre 42 has only an Arabic name, so both cases expect that name for it, the English one
    // included.
    exec("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (42, 'مركز الشفاء', '')");
    const struct {
        Qt::LayoutDirection direction;
        const char *centre;
        const char *unnamed;
        const char *chequeNumber;
        const char *chequeBank;
        const char *cardNumber;
        const char *cardType;
    } cases[] = {
        {Qt::LeftToRight, "Al Noor Centre", "مركز الشفاء", "Cheque no. :", "Cheque bank :", "Card no. :", "Card type :"},
        {Qt::RightToLeft, "مركز النور", "مركز الشفاء", "رقم الشيك :", "اسم البنك :", "رقم البطاقة :", "نوع البطاقة :"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.centre);
        QGuiApplication::setLayoutDirection(c.direction);
        auto dialog = open(-1);
        EXPECT_EQ(dialog->xCenterName->text(), QString::fromUtf8(c.centre));
        Choose(dialog->xPay_method, PayMethod::Cheque);
        EXPECT_EQ(dialog->xlblCheck_ID->caption(), QString::fromUtf8(c.chequeNumber));
        EXPECT_EQ(dialog->xlblCheck_Bank->caption(), QString::fromUtf8(c.chequeBank));
        Choose(dialog->xPay_method, PayMethod::CreditCard);
        EXPECT_EQ(dialog->xlblCheck_ID->caption(), QString::fromUtf8(c.cardNumber));
        EXPECT_EQ(dialog->xlblCheck_Bank->caption(), QString::fromUtf8(c.cardType));
        // A second dialog, for the same order number but centre 42, shows the fallback name.
        const auto unnamed = ShownDialog(design(), -1, {Order, 42});
        EXPECT_EQ(unnamed->xCenterName->text(), QString::fromUtf8(c.unnamed));
    }
}

TEST_F(VoucherCollect, EditingAVoucherMovesItsPostings)
{
    const int today = TodayIntDate();
    auto dialog = open(-1);
    Type(dialog->xAmount, QStringLiteral("100"));
    ASSERT_TRUE(Click(dialog->btnSave).isEmpty());
    ASSERT_EQ(cashDebits(today), "100.0000");

    // Last month's date as yyyymmdd, the day the voucher is moved to below.
    const int lastMonth = DateToIntDate(DateToDateTime(QDate::currentDate().addMonths(-1)));
    Type(dialog->xAmount, QStringLiteral("80"));
    {
        // Ctrl+D picks the voucher's date; the hidden maturity date does not take it.
        BoxScript calendar({TypeDate(lastMonth)});
        // Ctrl+D opens the calendar for the voucher's date; the script types last month's date
        // into it, and stepsLeft of 0 confirms the calendar was shown.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(calendar.stepsLeft(), 0);
    }
    // The hidden cheque date stays 0, so the picked day went to the voucher's date only.
    EXPECT_EQ(dialog->db().fieldByName("Check_date").asInteger(), 0);
    EXPECT_TRUE(Click(dialog->btnSave).isEmpty());
    EXPECT_EQ(voucherCount(), 1) << "the same voucher";
    // The edit moves both postings from today to last month at the new amount of 80.
    EXPECT_EQ(centreCredits(today), "0.0000");
    EXPECT_EQ(cashDebits(today), "0.0000");
    EXPECT_EQ(centreCredits(lastMonth), "80.0000");
    EXPECT_EQ(cashDebits(lastMonth), "80.0000");
    EXPECT_EQ(orderPaid(), "80.0000");

    // Turning the same voucher into a cheque keeps the centre's 80 but takes it out of the cash
    // and out of the order's paid amount.
    Choose(dialog->xPay_method, PayMethod::Cheque);
    Type(dialog->xCheck_id, QStringLiteral("CH-1002"));
    Type(dialog->xCheck_Bank, QStringLiteral("Riyad Bank"));
    PickDate(dialog->xCheck_date, today);
    EXPECT_TRUE(Press(*dialog, Qt::Key_F2).isEmpty());
    EXPECT_FALSE(dialog->db().isEditing()) << "F2 saves";
    EXPECT_EQ(centreCredits(lastMonth), "80.0000") << "still the centre's money";
    EXPECT_EQ(cashDebits(lastMonth), "0.0000") << "no longer in the cash";
    EXPECT_EQ(orderPaid(), "0.0000");

    Type(dialog->xAmount, QStringLiteral("55"));
    // The first Esc only reloads the stored 80.00 and keeps the dialog open; the second one closes
    // it, and the dialog still returns voucher 1.
    EXPECT_TRUE(Press(*dialog, Qt::Key_Escape).isEmpty());
    EXPECT_FALSE(dialog->db().isEditing()) << "Esc cancels the edit";
    EXPECT_EQ(dialog->xAmount->text(), "80.00");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Press(*dialog, Qt::Key_Escape).isEmpty());
    EXPECT_FALSE(dialog->isVisible()) << "Esc closes a voucher that is not being edited";
    EXPECT_EQ(dialog->VoucherToReturn(), 1);
}

TEST_F(VoucherCollect, AVoucherThatWouldTakeTheCashBelowZeroOnALaterDayIsRefusedAndNothingChanges)
{
    // 100 collected in cash three days ago, 90 of it drawn yesterday.
    storeVoucher(1, DaysFromToday(-3), "100", 0);
    exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time, Center_id, Order_id, Debits, "
         "Credits,"
         " Pay_method, User_id, Deleted) VALUES (4, 1, ?, 1000, 0, 0, 90, 0, 0, 2, 0)",
         {DaysFromToday(-1)});
    // Lowering voucher 1 to 50 would leave 50 - 90 = -40 in cash from yesterday on, so the save is
    // refused.
    auto dialog = open(1);
    Type(dialog->xAmount, QStringLiteral("50"));
    const QStringList shown = Click(dialog->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("cash ledger will be less than zero on one of the future days"))
        << shown.first().toStdString();
    EXPECT_TRUE(dialog->db().isEditing());
    EXPECT_EQ(amount("SELECT Credits FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = 1", {VoucherType::Collect}),
              "100.0000");
    // The refused save left both ledgers as empty as it found them.
    EXPECT_EQ(scalar("SELECT count(*) FROM Cust_ledger").toInt() + scalar("SELECT count(*) FROM Cash_ledger").toInt(),
              0);
    EXPECT_EQ(orderPaid(), "0.0000");
}

TEST_F(VoucherCollect, ADeletedVoucherOpensReadOnly)
{
    storeVoucher(3, DaysFromToday(-2), "70", 1, true);
    auto dialog = open(3);
    EXPECT_EQ(dialog->xDeletedStatus->text(), DeletedVoucherRefusal().english);
    EXPECT_EQ(dialog->xAmount->text(), "70.00");
    // The stored row has pay method 1 and cheque details, so the cheque boxes show even though the
    // voucher cannot be edited.
    EXPECT_TRUE(dialog->xCheck_Bank->isVisibleTo(dialog.get())) << "the stored cheque is shown";
    Type(dialog->xAmount, QStringLiteral("90"));
    EXPECT_FALSE(dialog->db().isEditing());
    EXPECT_FALSE(dialog->btnSave->isEnabled());
    EXPECT_FALSE(dialog->xPay_method->isEnabled());
    EXPECT_FALSE(dialog->xVoucher_date->isEnabled());
    EXPECT_EQ(dialog->VoucherToReturn(), 3);
}

TEST_F(VoucherCollect, TheOpenerAnswersMinusOneForANewVoucherLeftUnsavedAndRefusesNoOrder)
{
    // The "close box" name matches no button, so that pass closes the window itself; either way a
    // new voucher left unsaved makes the opener return -1.
    for (const char *button : {"btnCancel", "close box"}) {
        SCOPED_TRACE(button);
        const BoxScript script({[button](QWidget *window) {
            if (auto *cancel = window->findChild<QAbstractButton *>(QLatin1String(button)))
                QTest::mouseClick(cancel, Qt::LeftButton);
            else
                window->close();
        }});
        EXPECT_EQ(run(Order, Centre, 0), -1);
    }
    EXPECT_EQ(voucherCount(), 0);
    // An order number of 0 makes the opener throw an AppError whose message is the missing-order
    // refusal.
    try {
        run(0, Centre, -1);
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), OrderNumberMissingRefusal().english);
    }
}

TEST_F(VoucherCollect, PrintsWithTheAmountInWordsInBothLanguages)
{
    // Voucher 5 is paid in cash and voucher 6 by cheque, so the prints show both layouts.
    storeVoucher(5, 20250311, "1250", 0);
    storeVoucher(6, 20250312, "300", 1);
    const struct {
        Qt::LayoutDirection direction;
        const char *name;
        int voucher;
        QStringList shown;
    } cases[] = {
        {Qt::LeftToRight,
         "en-cash",
         5,
         {"Credits advise", "Al Noor Centre", "1,250.00", "ONLY", "One Thousand And Two Hundreds And Fifty", "March",
          "Cash"}},
        {Qt::LeftToRight, "en-cheque", 6, {"Al Noor Centre", "300.00", "ONLY Three Hundreds", "CH-7", "Riyad Bank"}},
        {Qt::RightToLeft, "ar-cash", 5, {"سند قبض", "مركز النور", "1,250.00", "فقط", "ألف", "نقدا"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::setLayoutDirection(c.direction);
        const QString text = CheckPrintedVoucher(CollectVoucherDesign(), QStringLiteral("Rep441"), c.voucher, c.shown,
                                                 output.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.name))));
        // Checks that no printed value is wrapped in quotes.
        EXPECT_FALSE(text.contains("'")) << "the values are printed as they are, without quotes";
    }
}

// An amount reads alike wherever it is shown: beside the voucher (the order's dues), in the
// voucher's amount while no one types in it, and on the printed voucher, in both languages.
TEST_F(VoucherCollect, AnAmountReadsAlikeOnTheScreenAndOnThePrint)
{
    exec("UPDATE Orders SET Total_Cost = 1606.5 WHERE Order_id = 1301");
    // A voucher of the full 1606.5, so the dues shown are the order's whole total.
    storeVoucher(4, 20250310, "1606.5", 0);
    for (const auto direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QGuiApplication::setLayoutDirection(direction);
        auto dialog = open(4);
        EXPECT_EQ(dialog->xBill_dues->text(), "1,606.50") << "the order's total before this voucher";
        // Moving the focus to Close leaves the amount box showing formatted text, which is then
        // given to the print check as the text the print must contain.
        dialog->btnClose->setFocus();
        EXPECT_EQ(dialog->xAmount->text(), "1,606.50");
        CheckPrintedVoucher(CollectVoucherDesign(), QStringLiteral("Rep441"), 4, {dialog->xAmount->text()},
                            output.filePath(QStringLiteral("amount-%1.pdf").arg(int(direction))));
    }
}

TEST_F(VoucherCollect, Screenshots)
{
    storeVoucher(2, DaysFromToday(-1), "120", 1);
    // Gives the centre a debit balance so that the screenshots show a filled balance.
    exec("UPDATE Centers SET Debits = 1480.75 WHERE Center_id = 41");
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        // Each language gets its own screens window for the screenshots.
        ScreensWindow main;
        for (const auto &[voucher, name] : {std::pair{-1, "new"}, std::pair{2, "cheque"}}) {
            auto dialog = open(voucher);
            // The dialog must be at least as wide as its layout asks for.
            EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width());
            SaveDialogScreenshot(main, *dialog,
                                 QStringLiteral("%1/Voucher_Collect-%2-%3.png")
                                     .arg(folder, QLatin1String(name), QLatin1String(language)));
            // Only the right-to-left pass checks the listed widgets for Arabic captions.
            if (direction == Qt::RightToLeft)
                ExpectArabicCaptions(dialog.get(), {"xOrder_id", "xCenterName", "xBill_dues", "xCustBalance",
                                                    "xVoucher_id", "zVoucherTime", "xDeletedStatus"});
        }
    }
}

} // namespace
