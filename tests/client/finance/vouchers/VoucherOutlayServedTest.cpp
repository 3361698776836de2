#include "client/finance/vouchers/VoucherForm.h"

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "foundation/common/SetupData.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/utils/DateTime.h"
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/vouchers/VoucherTesting.h"

#include <QDate>
#include <QLabel>

#include <memory>

namespace {

using namespace VoucherTesting;

// The centre's order of 250 for which it paid 300 in cash two months ago, as the collect voucher
// stores it with its postings.
class VoucherOutlay : public OrderVoucherTest
{
protected:
    const VoucherDesign &design() const override { return OutlayVoucherDesign(); }

    void SetUp() override
    {
        OrderVoucherTest::SetUp();
        exec("INSERT INTO Orders (Order_id, Center_id, Order_StatusId, Total_Cost) VALUES (1301, 41, 25, 250)");
        VoucherRow collect;
        collect.date = MonthsFromToday(-2);
        collect.time = 900;
        collect.centre = Centre;
        collect.order = Order;
        collect.credits = Money::fromInteger(300);
        ASSERT_EQ(RemoteSaveVoucher(session->data(), collect), 1);
    }

    QString outlayAmount()
    {
        return amount("SELECT Debits FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = 1", {VoucherType::Outlay});
    }
    int outlays()
    {
        return scalar("SELECT count(*) FROM Vouchers WHERE Voucher_type = ?", {VoucherType::Outlay}).toInt();
    }
};

TEST_F(VoucherOutlay, ANewCashOutlayGivesBackWhatWasPaidBeyondTheTotalAndPostsOnce)
{
    const int today = TodayIntDate();
    int answer = 0;
    QStringList payMethods, boxes;
    QString shownAmount, shownDues;
    const BoxScript script({[&](QWidget *window) {
        auto *dialog = VoucherScreen(window, "Voucher_Outlay");
        ASSERT_NE(dialog, nullptr) << window->objectName().toStdString();
        EXPECT_EQ(dialog->windowTitle(), "Debits advise");
        payMethods = dialog->xPay_method->Values();
        shownAmount = dialog->xAmount->text();
        shownDues = dialog->xBill_dues->text();
        boxes = Click(dialog->btnSave);
        QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
    }});
    answer = run(Order, Centre, -1);
    EXPECT_EQ(script.seen().size(), 1);

    EXPECT_EQ(payMethods, (QStringList{"0", "1"})) << "cash and cheque only";
    EXPECT_EQ(shownAmount, "50.00") << "paid 300 in cash for an order of 250";
    EXPECT_EQ(shownDues, "-50.00");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(outlayAmount(), "50.0000");
    EXPECT_EQ(amount("SELECT Credits FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = 1", {VoucherType::Outlay}),
              "0.0000");
    EXPECT_EQ(centreDebits(today), "50.0000");
    EXPECT_EQ(cashCredits(today), "50.0000");
    EXPECT_EQ(orderPaid(), "250.0000") << "the outlay lowers what the order has been paid";
}

TEST_F(VoucherOutlay, ANothingToGiveBackStartsAtZeroAndIsRefused)
{
    exec("UPDATE Orders SET Total_Cost = 300 WHERE Order_id = 1301");
    auto dialog = open(-1);
    EXPECT_EQ(dialog->xAmount->text(), "0.00");
    EXPECT_EQ(Click(dialog->btnSave), QStringList{IncorrectAmountRefusal().english});
    EXPECT_EQ(outlays(), 0);
}

// The centre paid twice the largest amount more beyond its order: the outlay starts at what was
// paid beyond, more than a voucher takes, and its refusal names the largest amount, in the
// interface's language.
TEST_F(VoucherOutlay, AnOutlayAboveTheLargestAmountIsRefusedNamingIt)
{
    for (int id = 2; id <= 3; ++id) {
        VoucherRow collect;
        collect.date = MonthsFromToday(-2);
        collect.time = 900;
        collect.centre = Centre;
        collect.order = Order;
        collect.credits = Money::fromInteger(999'999'999);
        ASSERT_EQ(RemoteSaveVoucher(session->data(), collect), id);
    }
    const struct {
        Qt::LayoutDirection direction;
        const char *refusal;
    } languages[] = {
        {Qt::LeftToRight, "Incorrect amount of money. A voucher takes at most 1,000,000,000.00; pay a larger amount "
                          "in more than one voucher."},
        {Qt::RightToLeft, "المبلغ المسدد غير صحيح. أكبر مبلغ يقبله السند 1,000,000,000.00؛ ادفع المبلغ الأكبر في أكثر "
                          "من سند."},
    };
    for (const auto &language : languages) {
        QGuiApplication::setLayoutDirection(language.direction);
        auto dialog = open(-1);
        EXPECT_EQ(dialog->db().fieldByName(QStringLiteral("Debits")).asMoney(), Money::fromInteger(2'000'000'048));
        EXPECT_EQ(Click(dialog->btnSave), QStringList{QString::fromUtf8(language.refusal)});
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(outlays(), 0);
}

TEST_F(VoucherOutlay, AChequeNeedsItsDetailsAndPostsOnlyTheCentre)
{
    const int today = TodayIntDate();
    auto dialog = open(-1);
    Choose(dialog->xPay_method, PayMethod::Cheque);
    EXPECT_EQ(dialog->xlblCheck_ID->caption(), "Cheque no.:");
    EXPECT_EQ(dialog->xlblCheck_Bank->caption(), "Cheque bank :");
    EXPECT_FALSE(dialog->xCard_type->isVisibleTo(dialog.get()));
    EXPECT_EQ(Click(dialog->btnSave), QStringList{"Please enter all cheque information correctly."});
    Type(dialog->xCheck_id, QStringLiteral("CH-2001"));
    Type(dialog->xCheck_Bank, QStringLiteral("Riyad Bank"));
    PickDate(dialog->xCheck_date, today);
    EXPECT_TRUE(Click(dialog->btnSave).isEmpty());
    EXPECT_EQ(centreDebits(today), "50.0000");
    EXPECT_EQ(cashCredits(today), "0.0000");
    EXPECT_EQ(orderPaid(), "300.0000") << "only cash counts as paid";
}

// In the Hijri setting the picker starts at the shown day in Hijri and the picked day is stored
// Gregorian, so the postings move to the right month.
TEST_F(VoucherOutlay, EditingMovesThePostingsAndAHijriPickIsStoredGregorian)
{
    const int today = TodayIntDate();
    const int lastMonth = MonthsFromToday(-1);
    auto dialog = open(-1);
    Type(dialog->xAmount, QStringLiteral("40"));
    ASSERT_TRUE(Click(dialog->btnSave).isEmpty());
    ASSERT_EQ(cashCredits(today), "40.0000");

    const TAppSetupDataRec saved = *SetupData();
    TAppSetupDataRec hijri = saved;
    hijri.UseHijriDate = true;
    PublishSetupData(hijri);
    Type(dialog->xAmount, QStringLiteral("30"));
    PickDate(dialog->xVoucher_date, ConvertIntDateCalendar(lastMonth));
    PublishSetupData(saved);
    EXPECT_EQ(dialog->db().fieldByName("Voucher_date").asInteger(), lastMonth);
    EXPECT_TRUE(Click(dialog->btnSave).isEmpty());

    EXPECT_EQ(scalar("SELECT Voucher_date FROM Vouchers WHERE Voucher_type = ?", {VoucherType::Outlay}).toInt(),
              lastMonth);
    EXPECT_EQ(outlays(), 1);
    EXPECT_EQ(centreDebits(today), "0.0000");
    EXPECT_EQ(cashCredits(today), "0.0000");
    EXPECT_EQ(centreDebits(lastMonth), "30.0000");
    EXPECT_EQ(cashCredits(lastMonth), "30.0000");
    EXPECT_EQ(orderPaid(), "270.0000");
}

TEST_F(VoucherOutlay, AnOutlayBeyondTheCashIsRefusedWithTheServersTextAndNothingChanges)
{
    const int today = TodayIntDate();
    auto dialog = open(-1);
    Type(dialog->xAmount, QStringLiteral("400"));
    const QStringList shown = Click(dialog->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("cash ledger will be less than zero")) << shown.first().toStdString();
    EXPECT_TRUE(dialog->db().isEditing());
    EXPECT_EQ(outlays(), 0);
    EXPECT_EQ(centreDebits(today), "0.0000");
    EXPECT_EQ(cashCredits(today), "0.0000");
    EXPECT_EQ(orderPaid(), "300.0000");
}

TEST_F(VoucherOutlay, PrintsCashAndChequeWithTheAmountInWordsInBothLanguages)
{
    exec("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time, Center_id, Order_id, Debits,"
         " Credits, Pay_method, Check_id, Check_date, Check_bank, User_id, Deleted) VALUES"
         " (1, 5, 20250311, 930, 41, 1301, 1250, 0, 0, '', 0, '', 2, 0),"
         " (1, 6, 20250312, 1015, 41, 1301, 300, 0, 1, 'CH-7', 20250401, 'Riyad Bank', 2, 0)");
    const struct {
        Qt::LayoutDirection direction;
        const char *name;
        int voucher;
        QStringList shown;
    } cases[] = {
        {Qt::LeftToRight,
         "en-cash",
         5,
         {"Debits advise", "Paid to", "Al Noor Centre", "1,250.00", "ONLY One Thousand And Two Hundreds And Fifty",
          "March", "Cash", "9:30"}},
        {Qt::LeftToRight, "en-cheque", 6, {"Debits advise", "300.00", "ONLY Three Hundreds", "CH-7", "Riyad Bank"}},
        {Qt::RightToLeft, "ar-cash", 5, {"سند صرف", "مركز النور", "1,250.00", "فقط", "ألف", "نقدا"}},
        {Qt::RightToLeft, "ar-cheque", 6, {"سند صرف", "300.00", "فقط", "ثلاثمائة", "CH-7", "شيك"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::setLayoutDirection(c.direction);
        CheckPrintedVoucher(OutlayVoucherDesign(), QStringLiteral("Rep442"), c.voucher, c.shown,
                            output.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.name))));
    }
}

TEST_F(VoucherOutlay, Screenshots)
{
    exec("UPDATE Centers SET Debits = 1480.75 WHERE Center_id = 41");
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    for (const auto &[direction, language] : {std::pair{Qt::LeftToRight, "en"}, std::pair{Qt::RightToLeft, "ar"}}) {
        QGuiApplication::setLayoutDirection(direction);
        ScreensWindow main;
        auto dialog = open(-1);
        Choose(dialog->xPay_method, PayMethod::Cheque);
        SaveDialogScreenshot(main, *dialog,
                             QStringLiteral("%1/Voucher_Outlay-%2.png").arg(folder, QLatin1String(language)));
        if (direction == Qt::RightToLeft)
            ExpectArabicCaptions(dialog.get(), {"xOrder_id", "xCenterName", "xBill_dues", "xCustBalance",
                                                "xVoucher_id", "zVoucherTime", "xDeletedStatus"});
    }
}

} // namespace
