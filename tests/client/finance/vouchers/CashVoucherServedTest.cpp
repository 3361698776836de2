/*
 * Runs the cash deposit and cash draw voucher screens against a served finance database and checks
 * what they show, store and post. The CashVouchers fixture registers the real voucher designs with
 * the screen openers, then saves one deposit two months back so every test starts with cash in
 * hand. Its helpers open a voucher the way the cash book does, find the voucher's MDI window by
 * its key, and read amounts back from the Vouchers table and the month's cash ledger. Each test
 * types into the screen, clicks its buttons, and compares the widgets with SQL run on the same
 * database. Some tests repeat their steps in both layout directions to cover each language.
 */
#include "client/finance/vouchers/VoucherForm.h"

#include "client/finance/cash/Cash_Book.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ScreenOpeners.h"
#include "client/core/ScreenParts.h"
#include "client/finance/vouchers/VoucherRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/VoucherRefusals.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/utils/DateChecks.h"
#include "foundation/utils/DateTime.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/ScreenshotParts.h"
#include "tests/client/finance/FinanceServedFixture.h"
#include "tests/client/finance/vouchers/VoucherTesting.h"
#include "tests/support/ErrorText.h"

#include <QDate>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

using namespace VoucherTesting;
using VoucherType::Deposit;
using VoucherType::Draw;

// The server's refusal of a voucher dated on that day, which the screens show for a typed date.
QString ServersRefusal(int day)
{
    // Runs the date check with the voucher date's field name, a required date and either calendar,
    // and returns the text errorOf reports for it. The tests therefore compare against the check's
    // own words rather than a copied literal.
    return errorOf([day] { RequireDate(VoucherDateName(), day, DateNeed::Required, DateCalendars::GregorianOrHijri); });
}

// The administrator's cash: 1234.5 deposited two months ago. The cash book opens the real
// voucher screens.
class CashVouchers : public FinanceServed
{
protected:
    // The base SetUp runs first because Openers(), the session and the database used below come
    // from it. The deposit saved at the end is the only voucher a test starts with.
    void SetUp() override
    {
        FinanceServed::SetUp();
        ScreenOpeners &openers = Openers();
        // The two order vouchers are keyed in orderVouchers and the two cash vouchers in records,
        // each with the design its screen is built from.
        openers.orderVouchers[QStringLiteral("Voucher_Collect")] = OrderVoucherOpener(CollectVoucherDesign());
        openers.orderVouchers[QStringLiteral("Voucher_Outlay")] = OrderVoucherOpener(OutlayVoucherDesign());
        openers.records[QStringLiteral("Cash_Deposit")] = VoucherOpener(CashDepositDesign());
        openers.records[QStringLiteral("Cash_Draw")] = VoucherOpener(CashDrawDesign());
        UseBuiltReports(client);
        // Kept so tests can ask the ledger about that month, and so firstDeposit can be reopened
        // by the id that save returned.
        twoMonthsAgo = MonthsFromToday(-2);
        firstDeposit = save(Deposit, twoMonthsAgo, "1234.5");
    }

    // Opens the voucher as the cash book does, by the screen's key; the window of the key.
    TVoucherForm *open(const char *key, int voucherId)
    {
        // A voucherId of 0 opens a new voucher. The screen returned comes from a search by key, so
        // it is the window that already shows that key if one is open, not always a fresh one.
        OpenRecordIn(QLatin1String(key), voucherId);
        return opened(key);
    }
    TVoucherForm *opened(const char *key)
    {
        // Pending events are handled first so a window that a queued event creates is already in
        // the list. The first subwindow whose widget VoucherScreen accepts for the key is
        // returned, or nullptr when none matches.
        QApplication::processEvents();
        for (QMdiSubWindow *frame : main.area->subWindowList()) {
            if (auto *screen = VoucherScreen(frame->widget(), key))
                return screen;
        }
        return nullptr;
    }

    // Tests flush DeferredDelete events before counting, so windows that were closed have already
    // left the list.
    int windows() { return int(main.area->subWindowList().size()); }
    QString amount(const char *sql, const QVariantList &values = {})
    {
        // The text comes back with four decimals, for example "300.5000", which is the form every
        // expected amount in these tests takes.
        return AmountText(scalar(QString::fromLatin1(sql), values));
    }
    // What the cash ledger booked in the month of the date: money in (debits) and out (credits).
    QString cashIn(int date)
    {
        // MonthBookedQuery builds the query for the whole month that contains the date, so an
        // expected "0.0000" means nothing was booked anywhere in that month.
        const MonthBooked booked = MonthBookedQuery("Trans_debits", date);
        return AmountText(scalar(booked.sql, booked.values));
    }
    QString cashOut(int date)
    {
        const MonthBooked booked = MonthBookedQuery("Trans_credits", date);
        return AmountText(scalar(booked.sql, booked.values));
    }
    // Asks the session's admin method for the administrator's cash as of today. After the whole
    // 1234.75 is drawn it reads "0.0000".
    QString adminCash() { return session->methodAdmin().UserCashAmount(ServedData::AdminId, TodayIntDate()).toString(); }
    // The query does not filter on Deleted, so deleted vouchers are counted too.
    int vouchers(int type) { return scalar("SELECT count(*) FROM Vouchers WHERE Voucher_type = ?", {type}).toInt(); }

    int twoMonthsAgo = 0;
    int firstDeposit = 0;
    // client holds the built reports that UseBuiltReports reads; output receives the PDFs that the
    // print test writes.
    TempFolder client;
    TempFolder output;
};

// The Deposit screen opens as a new voucher. After the save the window shows the stored row
// instead of staying in edit mode, and the cash is posted once to the cash ledger only.
TEST_F(CashVouchers, ANewDepositPostsTheCashOnceAndTheWindowStaysOnTheStoredRow)
{
    const int today = TodayIntDate();
    auto *screen = open("Cash_Deposit", 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Cash deposit");
    EXPECT_EQ(screen->xVoucher_id->text(), "2") << "the next deposit's number, as a hint";
    EXPECT_EQ(screen->xVoucher_date->text(), DateBoxText(today));
    EXPECT_EQ(screen->xCurCashAmount->text(), "1,234.50") << "the cash with its fraction, as the cash book shows it";
    Type(screen->xAmount, QStringLiteral("300.50"));
    Type(screen->xRemarks, QStringLiteral("Change for the day"));
    EXPECT_TRUE(Click(screen->btnSave).isEmpty());

    EXPECT_EQ(screen->VoucherNumber(), 2);
    EXPECT_FALSE(screen->db().isEditing());
    // 1,234.50 already in hand plus the 300.50 just deposited gives 1,535.00.
    EXPECT_EQ(screen->xCurCashAmount->text(), "1,535.00");
    EXPECT_EQ(amount("SELECT Credits FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = 2", {Deposit}), "300.5000")
        << "the typed point is kept: not 30,050";
    // A single concatenated row checks four columns at once: no order, no centre (a null centre
    // reads as 0), pay method 0, and the administrator as the user.
    EXPECT_EQ(scalar("SELECT Order_id || ' ' || coalesce(Center_id, 0) || ' ' || Pay_method || ' ' || User_id"
                     " FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = 2",
                     {Deposit})
                  .toString(),
              QStringLiteral("0 0 0 %1").arg(ServedData::AdminId));
    EXPECT_EQ(cashIn(today), "300.5000");
    EXPECT_EQ(cashOut(today), "0.0000");
    EXPECT_EQ(scalar("SELECT count(*) FROM Cust_ledger").toInt(), 0) << "no centre's ledger";
}

TEST_F(CashVouchers, ADepositOfNothingOrLessIsRefusedAndCancelClosesANewOne)
{
    auto *screen = open("Cash_Deposit", 0);
    ASSERT_NE(screen, nullptr);
    // QPointer turns null once the screen object is deleted, which is how the test sees Cancel
    // close the window.
    const QPointer<TVoucherForm> alive(screen);
    // Both zero and a negative amount get the same refusal, and after each one the screen stays in
    // edit mode so the user can correct the amount.
    for (const char *typed : {"0", "-100"}) {
        SCOPED_TRACE(typed);
        Type(screen->xAmount, QLatin1String(typed));
        EXPECT_EQ(Click(screen->btnSave), QStringList{IncorrectAmountRefusal().english});
        EXPECT_TRUE(screen->db().isEditing());
    }
    // Only the deposit from SetUp is stored, so neither refused attempt wrote a row.
    EXPECT_EQ(vouchers(3), 1);
    Click(screen->btnCancel);
    EXPECT_TRUE(alive.isNull()) << "a new deposit never saved closes on Cancel";
}

TEST_F(CashVouchers, AnOpenWindowIsBroughtForwardWhateverVoucherItShows)
{
    auto *screen = open("Cash_Deposit", 0);
    ASSERT_NE(screen, nullptr);
    // Asking for the stored deposit while a new deposit is open brings the existing window forward
    // without loading the requested voucher into it.
    OpenRecordIn(QStringLiteral("Cash_Deposit"), firstDeposit);
    EXPECT_EQ(opened("Cash_Deposit"), screen);
    EXPECT_EQ(screen->VoucherNumber(), 0) << "still the new deposit";
    EXPECT_EQ(windows(), 1);
    ASSERT_NE(open("Cash_Draw", 0), nullptr);
    EXPECT_EQ(windows(), 2) << "a draw is a window of its own";
}

TEST_F(CashVouchers, TheFrameFollowsTheWindowAndItsCloseBoxFreesIt)
{
    auto *screen = open("Cash_Draw", 0);
    ASSERT_NE(screen, nullptr);
    // The voucher screen sits inside a QMdiSubWindow, and its geometry is compared with that
    // frame's contents.
    auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(screen->geometry(), frame->contentsRect()) << "the window fills its frame";
    const QSize opened = frame->size();
    // Another screen draws the whole cash.
    save(Draw, TodayIntDate(), "1234.5");
    screen->Reactivated();
    QApplication::processEvents();
    EXPECT_EQ(screen->xCurCashAmount->text(), "");
    EXPECT_EQ(frame->size(), opened) << "the frame keeps its size whatever cash is shown";
    EXPECT_EQ(screen->geometry(), frame->contentsRect());

    const QPointer<TVoucherForm> alive(screen);
    EXPECT_TRUE(frame->close());
    // Closing the frame schedules the deletion; delivering the DeferredDelete events makes it
    // happen before the pointer and the window count are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(windows(), 0);
    auto *again = open("Cash_Draw", 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->VoucherNumber(), 0) << "a new window, not the closed one";
}

// A save shows the stored row and the new cash in the window as it was opened: it keeps its
// size in either language, whatever cash it shows.
TEST_F(CashVouchers, SavingADepositKeepsTheWindowsSize)
{
    // Drawing everything first makes the deposits below start from zero cash.
    save(Draw, TodayIntDate(), "1234.5"); // no cash: its text is empty
    const struct {
        Qt::LayoutDirection direction;
        const char *amount;
        const char *cash;
    } cases[] = {
        {Qt::RightToLeft, "300.5", "300.50"},
        {Qt::LeftToRight, "934.5", "1,235.00"},
        {Qt::RightToLeft, "0.5", "1,235.50"},
        {Qt::LeftToRight, "998764.5", "1,000,000.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cash);
        QGuiApplication::setLayoutDirection(c.direction);
        auto *screen = open("Cash_Deposit", 0);
        ASSERT_NE(screen, nullptr);
        auto *frame = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
        ASSERT_NE(frame, nullptr);
        const QSize opened = frame->size();
        Type(screen->xAmount, QString::fromLatin1(c.amount));
        EXPECT_TRUE(Click(screen->btnSave).isEmpty());
        QApplication::processEvents();
        EXPECT_EQ(screen->xCurCashAmount->text(), QString::fromLatin1(c.cash));
        EXPECT_EQ(frame->size(), opened);
        EXPECT_EQ(screen->geometry(), frame->contentsRect()) << "the window fills its frame";
        // Each frame is closed and deleted so that the next case opens a new deposit instead of
        // reusing this window.
        EXPECT_TRUE(frame->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The direction is set back so that later tests start left-to-right.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The largest amount the books take with every decimal shows whole in the amount's box, grouped as
// every amount shows: after the save of a deposit and of a draw, and in a saved deposit opened
// again, in either language.
TEST_F(CashVouchers, TheLargestAmountShowsWholeInTheAmountsBox)
{
    const QString largest = QStringLiteral("999,999,999.9999");
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        for (const char *key : {"Cash_Deposit", "Cash_Draw"}) {
            SCOPED_TRACE(key);
            auto *screen = open(key, 0);
            ASSERT_NE(screen, nullptr);
            Type(screen->xAmount, QStringLiteral("999999999.9999"));
            // Moving the focus off the amount box before the save lets the box show its formatted,
            // grouped text instead of the raw typed text.
            screen->xRemarks->setFocus();
            EXPECT_TRUE(Click(screen->btnSave).isEmpty());
            EXPECT_EQ(screen->xAmount->text(), largest);
            EXPECT_EQ(ClippedTexts(screen), QStringList());
            const int saved = screen->VoucherNumber();
            // Deleting the frame frees it at once, so the next open creates a new window. Only the
            // deposit is then reopened, through the continue below.
            delete screen->parentWidget();
            if (QLatin1String(key) != QLatin1String("Cash_Deposit"))
                continue;
            screen = open(key, saved);
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(screen->xAmount->text(), largest);
            EXPECT_EQ(ClippedTexts(screen), QStringList());
            delete screen->parentWidget();
        }
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// The cash is shown with its fraction and can be drawn as shown; a draw beyond it is refused in
// the interface's language.
TEST_F(CashVouchers, DrawingTheShownCashTakesItExactlyAndADrawBeyondItIsRefused)
{
    const int today = TodayIntDate();
    // The extra 0.25 raises the cash to 1,234.75, so a draw of 1234.76 is exactly 0.01 beyond it.
    save(Deposit, today, "0.25");
    const struct {
        Qt::LayoutDirection direction;
        const char *refusal;
    } languages[] = {
        {Qt::LeftToRight, "This procedure can not be completed. cash ledger will be less than zero"},
        {Qt::RightToLeft, "لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر"},
    };
    for (const auto &language : languages) {
        SCOPED_TRACE(language.refusal);
        QGuiApplication::setLayoutDirection(language.direction);
        auto *screen = open("Cash_Draw", 0);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->xCurCashAmount->text(), "1,234.75");
        Type(screen->xAmount, QStringLiteral("1234.76"));
        EXPECT_EQ(Click(screen->btnSave), QStringList{QString::fromUtf8(language.refusal)});
        EXPECT_TRUE(screen->db().isEditing());
        // Neither refused draw wrote a row, and the cashOut check after the loop shows nothing was
        // booked either.
        EXPECT_EQ(vouchers(4), 0);
        Click(screen->btnCancel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(cashOut(today), "0.0000");

    auto *screen = open("Cash_Draw", 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Cash draw");
    Type(screen->xAmount, QStringLiteral("0"));
    EXPECT_EQ(Click(screen->btnSave), QStringList{IncorrectAmountRefusal().english});

    // The box drops the thousands separator while keeping the decimal point, so the draw is the
    // exact cash shown and leaves both the ledger balance and the shown cash at zero.
    Type(screen->xAmount, QStringLiteral("1,234.75"));
    EXPECT_EQ(screen->xAmount->text(), "1234.75") << "the thousands separator is refused, the point kept";
    EXPECT_TRUE(Click(screen->btnSave).isEmpty());
    EXPECT_EQ(amount("SELECT Debits FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = 1", {Draw}), "1234.7500")
        << "the cash as shown, fraction and all";
    EXPECT_EQ(cashOut(today), "1234.7500");
    EXPECT_EQ(adminCash(), "0.0000");
    EXPECT_EQ(screen->xCurCashAmount->text(), "");
}

// The date is typed as its box shows it, in either language, or picked from a calendar that
// starts at the server's date whatever the box shows.
TEST_F(CashVouchers, TheDateIsTypedAsShownOrPickedFromTheServersDate)
{
    const int lastMonth = MonthsFromToday(-1);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "Arabic" : "English");
        QGuiApplication::setLayoutDirection(direction);
        auto *screen = open("Cash_Deposit", 0);
        ASSERT_NE(screen, nullptr);
        // Leaving the date's box writes it; the focus moves so only in the active window.
        QApplication::setActiveWindow(&main.window);
        Type(screen->xVoucher_date, DateBoxText(lastMonth));
        screen->xRemarks->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(VoucherInt(screen->db(), "Voucher_date"), lastMonth);
        EXPECT_EQ(screen->xVoucher_date->text(), DateBoxText(lastMonth));
        EXPECT_EQ(screen->xCurCashAmount->text(), "1,234.50") << "the cash up to the typed day";

        // 31 February does not exist. The box refuses it with the check's text for 20260231, and
        // the stored date stays at last month.
        Type(screen->xVoucher_date, QStringLiteral("31/02/2026"));
        const QStringList refused = Answering([&] { screen->xRemarks->setFocus(Qt::TabFocusReason); });
        EXPECT_EQ(refused, QStringList{ServersRefusal(20260231)});
        EXPECT_EQ(VoucherInt(screen->db(), "Voucher_date"), lastMonth);
        // Typing a valid date back lets the box be left cleanly before the calendar is opened.
        Type(screen->xVoucher_date, DateBoxText(lastMonth));
        screen->xRemarks->setFocus(Qt::TabFocusReason);

        int started = 0;
        // The BoxScript runs when the modal picker appears: it reads the picker's year, month and
        // day boxes into a yyyymmdd value, then cancels.
        BoxScript calendar({[&](QWidget *picker) {
            const auto part = [picker](const char *name) {
                return picker->findChild<QLineEdit *>(QLatin1String(name))->text().toInt();
            };
            started = MakeIntDate(part("edtYear"), part("edtMonth"), part("edtDay"));
            BoxScript::click("btnCancel")(picker);
        }});
        // The button inside the date box opens the calendar. The value read from it must equal the
        // server's date, not the last-month day typed above.
        QTest::mouseClick(screen->xVoucher_date->findChild<QAbstractButton *>(), Qt::LeftButton);
        EXPECT_EQ(started, ServerDate()) << "not the typed day";
        Click(screen->btnCancel);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A typed date that the calendar lacks is refused on either voucher, in either language, with the
// text the server refuses its day with, and is never stored as another day; a Hijri day that the
// calendar has is stored as its own Gregorian day.
TEST_F(CashVouchers, ATypedDateTheCalendarLacksIsRefusedWithTheServersTextAndNeverStored)
{
    const struct {
        const char *typed;
        // The day the refusal names is the typed text read as yyyymmdd. "1/2" has no year, so its
        // refusal is quoted with 0.
        int quoted; // the day the refusal names
    } refused[] = {
        {"30/2/1445", 14450230}, // no 30 Safar: not 1 Rabi' I
        {"1445/02/30", 14450230},
        {"1/1/1500", 15000101}, // not the Hijri year 905
        {"1/1/2100", 21000101},
        {"29/2/2025", 20250229},
        {"1/1/1300", 18821111}, // a Hijri day before the books' first Gregorian day
        {"1/2", 0},
    };
    for (const char *key : {"Cash_Deposit", "Cash_Draw"}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(std::string(key) + (direction == Qt::RightToLeft ? " Arabic" : " English"));
            QGuiApplication::setLayoutDirection(direction);
            auto *screen = open(key, 0);
            ASSERT_NE(screen, nullptr);
            // Leaving the date's box writes it; the focus moves so only in the active window, which
            // a box takes while it is open.
            const auto typeDate = [&](const char *typed) {
                QApplication::setActiveWindow(&main.window);
                Type(screen->xVoucher_date, QLatin1String(typed));
                return Answering([&] { screen->xRemarks->setFocus(Qt::TabFocusReason); });
            };
            // The date of the new voucher as opened; no refused text may change it.
            const int today = VoucherInt(screen->db(), "Voucher_date");
            // Saving with the text in the box refuses it once and stores nothing: by the button's
            // click, and by the mouse, whose press first takes the focus from the box, which
            // refuses the text as it is left.
            QApplication::setActiveWindow(&main.window);
            Type(screen->xAmount, QStringLiteral("10"));
            Type(screen->xVoucher_date, QStringLiteral("30/2/1445"));
            // The first save comes from the button's own Click, the second from a mouse click
            // whose press first takes the focus out of the box. Each path must show the refusal
            // exactly once.
            EXPECT_EQ(Answering([&] { screen->btnSave->Click(); }), QStringList{ServersRefusal(14450230)});
            QApplication::setActiveWindow(&main.window);
            EXPECT_EQ(Click(screen->btnSave), QStringList{ServersRefusal(14450230)});
            EXPECT_EQ(screen->focusWidget(), screen->xVoucher_date) << "the box keeps the focus";
            // Still only the deposit from SetUp, on either screen.
            EXPECT_EQ(vouchers(Deposit) + vouchers(Draw), 1);
            for (const auto &c : refused) {
                SCOPED_TRACE(c.typed);
                EXPECT_EQ(typeDate(c.typed), QStringList{ServersRefusal(c.quoted)});
                EXPECT_EQ(VoucherInt(screen->db(), "Voucher_date"), today);
            }

            // The day-first and year-first forms of the same Hijri day store the same Gregorian
            // yyyymmdd.
            for (const char *hijri : {"29/2/1445", "1445/02/29"}) {
                EXPECT_TRUE(typeDate(hijri).isEmpty()) << hijri;
                EXPECT_EQ(VoucherInt(screen->db(), "Voucher_date"), 20230914) << hijri;
            }
            Click(screen->btnCancel);
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(CashVouchers, EditingMovesThePostingAndAnEditMakingALaterDayNegativeIsRefused)
{
    const int lastMonth = MonthsFromToday(-1);
    // The draw of 1000 last month is why lowering the deposit to 900 fails: 900 - 1000 leaves the
    // cash at -100 from that day on.
    save(Draw, lastMonth, "1000");
    auto *screen = open("Cash_Deposit", firstDeposit);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->xAmount->text(), "1,234.50");
    EXPECT_FALSE(screen->db().isEditing());

    Type(screen->xAmount, QStringLiteral("900"));
    const QStringList shown = Click(screen->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("cash ledger will be less than zero on one of the future days"))
        << shown.first().toStdString();
    // The refused edit leaves the stored amount and its ledger month untouched.
    EXPECT_EQ(amount("SELECT Credits FROM Vouchers WHERE Voucher_type = ? AND Voucher_id = ?", {Deposit, firstDeposit}),
              "1234.5000");
    EXPECT_EQ(cashIn(twoMonthsAgo), "1234.5000");

    Type(screen->xAmount, QStringLiteral("1100"));
    // Raising the amount to 1100 and moving the date a month earlier moves the whole posting: two
    // months ago now shows nothing, three months ago shows 1100, and 1100 - 1000 leaves 100 in
    // cash.
    PickDate(screen->xVoucher_date, MonthsFromToday(-3));
    EXPECT_TRUE(Click(screen->btnSave).isEmpty());
    EXPECT_EQ(vouchers(3), 1) << "the same deposit";
    EXPECT_EQ(cashIn(twoMonthsAgo), "0.0000");
    EXPECT_EQ(cashIn(MonthsFromToday(-3)), "1100.0000");
    EXPECT_EQ(adminCash(), "100.0000");

    Type(screen->xAmount, QStringLiteral("5"));
    // Cancel on a stored voucher reloads the stored row and keeps the window open, unlike Cancel
    // on a new voucher, which closes it.
    Click(screen->btnCancel);
    EXPECT_EQ(screen->xAmount->text(), "1,100.00") << "Cancel goes back to the stored row";
    EXPECT_EQ(opened("Cash_Deposit"), screen);
}

TEST_F(CashVouchers, EachActivationShowsWhatOtherScreensChanged)
{
    auto *draw = open("Cash_Draw", 0);
    ASSERT_NE(draw, nullptr);
    QMdiSubWindow *drawFrame = main.area->activeSubWindow();
    auto *deposit = open("Cash_Deposit", firstDeposit);
    ASSERT_NE(deposit, nullptr);
    QMdiSubWindow *depositFrame = main.area->activeSubWindow();
    ASSERT_EQ(depositFrame->widget(), deposit);

    // These changes bypass both open screens: one saves a new 100 deposit and one edits the stored
    // deposit's remarks with SQL.
    save(Deposit, TodayIntDate(), "100");
    exec("UPDATE Vouchers SET Remarks = 'Counted again' WHERE Voucher_type = ? AND Voucher_id = ?",
         {Deposit, firstDeposit});
    // Activating the draw shows 1,234.50 + 100 = 1,334.50 and leaves the draw in edit mode;
    // activating the deposit reads its stored row again.
    main.area->setActiveSubWindow(drawFrame);
    QApplication::processEvents();
    EXPECT_EQ(draw->xCurCashAmount->text(), "1,334.50") << "the draw being typed sees the new cash";
    EXPECT_TRUE(draw->db().isEditing());
    main.area->setActiveSubWindow(depositFrame);
    QApplication::processEvents();
    EXPECT_EQ(deposit->xRemarks->text(), "Counted again") << "the stored row is read again";
}

TEST_F(CashVouchers, ADeletedVoucherOpensReadOnlyAndTheRightsGuardAddingAndEditing)
{
    const int draw = save(Draw, TodayIntDate(), "10");
    // Marks every deposit deleted, the one from SetUp included.
    exec("UPDATE Vouchers SET Deleted = 1 WHERE Voucher_type = ?", {Deposit});
    auto *screen = open("Cash_Deposit", firstDeposit);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->xDeletedStatus->text(), DeletedVoucherRefusal().english);
    Type(screen->xAmount, QStringLiteral("9"));
    EXPECT_FALSE(screen->db().isEditing());
    EXPECT_FALSE(screen->btnSave->isEnabled());
    // Deleting the frame closes the read-only deposit at once, before the permissions change.
    delete main.area->subWindowList().first();

    // Open, no Add, Edit.
    PermissionList() = {{"Cash_Draw", "Cash_Draw", "Cash_Draw", true, false, true, false}};
    // Answering returns the message boxes shown while the opener runs.
    QStringList refusals = Answering([] { OpenRecordIn(QStringLiteral("Cash_Draw"), 0); });
    EXPECT_EQ(refusals, QStringList{"You do not have permission to do this task"});
    // The window closes and frees itself through the event queue.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows(), 0) << "a new draw without the Add right closes at once";
    // A stored draw still opens, and typing into it starts an edit because the Edit right is
    // granted.
    auto *existing = open("Cash_Draw", draw);
    ASSERT_NE(existing, nullptr);
    Type(existing->xAmount, QStringLiteral("20"));
    EXPECT_TRUE(existing->db().isEditing()) << "the Edit right lets it change";
}

TEST_F(CashVouchers, TheCashBooksDepositAndDrawOpenTheirWindows)
{
    OpenCashBook();
    auto *book = openedScreen<TCashBook>();
    ASSERT_NE(book, nullptr);
    book->BtnDeposit->Click();
    auto *deposit = opened("Cash_Deposit");
    ASSERT_NE(deposit, nullptr);
    EXPECT_EQ(deposit->VoucherNumber(), 0);
    book->BtnDraw->Click();
    EXPECT_NE(opened("Cash_Draw"), nullptr);
    // The cash book's own window plus the deposit and the draw.
    EXPECT_EQ(windows(), 3);
}

TEST_F(CashVouchers, PrintWithTheAmountInWordsInBothLanguages)
{
    const int draw = save(Draw, TodayIntDate(), "250");
    const struct {
        Qt::LayoutDirection direction;
        const char *name;
        // Each case names the design, the preview's key, the voucher to print and texts the print
        // must contain; CheckPrintedVoucher also writes the PDF to the output folder.
        const VoucherDesign &(*design)();
        const char *preview;
        int voucher;
        QStringList shown;
    } cases[] = {
        {Qt::LeftToRight,
         "en-deposit",
         CashDepositDesign,
         "Rep443",
         firstDeposit,
         {"Cash deposit", "1,234.50", "ONLY One Thousand And Two Hundreds And Thirty Four", "Admin"}},
        {Qt::LeftToRight, "en-draw", CashDrawDesign, "Rep444", draw, {"Cash draw", "250.00", "ONLY Two Hundreds And Fifty"}},
        {Qt::RightToLeft, "ar-deposit", CashDepositDesign, "Rep443", firstDeposit, {"إيداع نقدي بالصندوق", "1,234.50", "فقط", "ألف"}},
        {Qt::RightToLeft, "ar-draw", CashDrawDesign, "Rep444", draw, {"سحب نقدي من الصندوق", "250.00", "فقط", "مائتان"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QGuiApplication::setLayoutDirection(c.direction);
        CheckPrintedVoucher(c.design(), QLatin1String(c.preview), c.voucher, c.shown,
                            output.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(c.name))));
    }
}

TEST_F(CashVouchers, Screenshots)
{
    // Gives the deposit remarks so that its screenshot shows a filled remarks box.
    exec("UPDATE Vouchers SET Remarks = 'Float for the front desk' WHERE Voucher_type = ?", {Deposit});
    const QString folder = ScreenshotFolder(QStringLiteral(DRAVENOR_SCREENSHOT_DIR));
    const QStringList values{"xVoucher_id", "xDeletedStatus", "xCurCashAmount"};
    SaveScreenshotsInBothLanguages(
        main, folder, QStringLiteral("Cash_Deposit"),
        [this]() -> QWidget * { return open("Cash_Deposit", firstDeposit); }, values);
    SaveScreenshotsInBothLanguages(
        main, folder, QStringLiteral("Cash_Draw"), [this]() -> QWidget * { return open("Cash_Draw", 0); },
        values);
}

} // namespace

