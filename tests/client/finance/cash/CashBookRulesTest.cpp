/*
 * Tests the cash book's rules without a server. DayList builds an in-memory day list with float
 * Credits and Debits and an integer Deleted, like the database's columns. SumCashBook adds that
 * list to a previous balance, giving CashBookTotals, whose current() is the day's closing cash,
 * and CashBookTotalsText writes those totals as the screen shows them. The other tests cover
 * StepDay's calendar steps, the text of the day's and users' queries, and VoucherDeletionOf's
 * choice between asking and refusing, which depends on the voucher type, the order and a
 * permission function.
 */
#include "client/finance/cash/CashBookRules.h"

#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Movement
{
    double credits = 0;
    double debits = 0;
    std::optional<bool> deleted = false; // none: a null Deleted column
};

// A day's list as the cash book reads it: the amounts as the database's REAL columns.
std::unique_ptr<DataSet> DayList(const std::vector<Movement> &movements)
{
    auto day = std::make_unique<DataSet>();
    day->createField<FloatField>(QStringLiteral("Credits"));
    day->createField<FloatField>(QStringLiteral("Debits"));
    day->createField<IntegerField>(QStringLiteral("Deleted"));
    day->open();
    for (const Movement &movement : movements) {
        day->append();
        day->fieldByName(QStringLiteral("Credits")).setAsFloat(movement.credits);
        day->fieldByName(QStringLiteral("Debits")).setAsFloat(movement.debits);
        // With nullopt the field is never set and stays null, which is the null Deleted case.
        if (movement.deleted)
            day->fieldByName(QStringLiteral("Deleted")).setAsInteger(*movement.deleted ? 1 : 0);
        day->post();
    }
    return day;
}

Money Amount(const char *text)
{
    // Expected amounts are built from text, so they are exact decimals rather than doubles.
    return Money::fromString(QString::fromLatin1(text));
}

TEST(CashBookRules, TheDaysTotalsCountTheLiveRowsExactlyAndWriteThemAsEveryAmountIsShown)
{
    // Zero totals are written as empty strings. In the deleted-vouchers case credits are 1000 +
    // 250.5 = 1250.5 and debits 100, while the deleted 400 and 75 are skipped; net is 1150.5, and
    // 2000 + 1150.5 gives 3150.5. Ten doubles of 0.1 do not add up to exactly 1, yet the expected
    // total is 1.
    const struct {
        const char *what;
        std::vector<Movement> rows;
        const char *previous;
        CashBookTexts texts;
        const char *current;
    } cases[] = {
        {"a day without movements shows the previous balance as current", {}, "1500", {"1,500.00", "", "", "", "1,500.00"}, "1500"},
        {"nothing at all writes nothing", {}, "0", {"", "", "", "", ""}, "0"},
        {"deleted vouchers are listed but not counted",
         {{1000, 0}, {250.5, 0}, {0, 100}, {400, 0, true}, {0, 75, true}},
         "2000",
         {"2,000.00", "1,250.50", "100.00", "1,150.50", "3,150.50"},
         "3150.5"},
        {"a day of deleted vouchers only", {{400, 0, true}}, "20", {"20.00", "", "", "", "20.00"}, "20"},
        {"a null Deleted is a live voucher", {{10, 0, std::nullopt}}, "0", {"", "10.00", "", "10.00", "10.00"}, "10"},
        {"ten tenths make exactly one",
         std::vector<Movement>(10, Movement{0.1, 0}),
         "0",
         {"", "1.00", "", "1.00", "1.00"},
         "1"},
        {"more out than in", {{0, 300}}, "500", {"500.00", "", "300.00", "-300.00", "200.00"}, "200"},
        {"fractions are shown as they are, never rounded",
         {{1234567.5, 0}, {0, 0.5}},
         "0.5",
         {"0.50", "1,234,567.50", "0.50", "1,234,567.00", "1,234,567.50"},
         "1234567.5"},
        {"a collect voucher's half adds up with a whole deposit",
         {{891, 0}, {79.5, 0}},
         "0",
         {"", "970.50", "", "970.50", "970.50"},
         "970.5"},
        {"four decimals stay four", {{0.1234, 0}}, "1000", {"1,000.00", "0.1234", "", "0.1234", "1,000.1234"}, "1000.1234"},
    };
    for (const auto &c : cases) {
        const auto day = DayList(c.rows);
        // The previous balance goes in as Money; the rows' doubles are read from the list.
        const CashBookTotals totals = SumCashBook(*day, Amount(c.previous));
        EXPECT_EQ(totals.current(), Amount(c.current)) << c.what;
        const CashBookTexts texts = CashBookTotalsText(totals);
        EXPECT_EQ(texts.previous, c.texts.previous) << c.what;
        EXPECT_EQ(texts.credits, c.texts.credits) << c.what;
        EXPECT_EQ(texts.debits, c.texts.debits) << c.what;
        EXPECT_EQ(texts.net, c.texts.net) << c.what;
        EXPECT_EQ(texts.current, c.texts.current) << c.what;
    }
}

TEST(CashBookRules, SummingLeavesTheListsCursorWhereItWas)
{
    const auto day = DayList({{5, 0}, {0, 2}, {7, 0}});
    // The cursor is moved off the first row to check that summing moves it back afterwards.
    day->setRecNo(2);
    const CashBookTotals totals = SumCashBook(*day, Money());
    // Credits 5 + 7 and debits 2, from all three rows, whichever row the cursor was on.
    EXPECT_EQ(totals.credits, Amount("12"));
    EXPECT_EQ(totals.debits, Amount("2"));
    EXPECT_EQ(day->recNo(), 2);
}

// Each day's current cash is the next day's previous balance: the days of two users, in order,
// with the cash each ends with, summed by hand.
TEST(CashBookRules, EachDayCarriesItsCashToTheNext)
{
    struct Day
    {
        int date;
        std::vector<Movement> rows;
        const char *current;
    };
    // The cashier: 0 + 1000 = 1000; + 250.25, with 99.99 deleted, = 1250.25; − 300 − 50.5 =
    // 899.75; an empty day keeps 899.75; + 99.99 + 1234.5 = 2234.24. The clerk: 500 + 3 × 0.3 =
    // 500.9, drawn to 0, then 0.0001.
    const struct {
        const char *user;
        const char *openingCash;
        std::vector<Day> days;
    } users[] = {
        {"a cashier over a month's end",
         "0",
         {{20240130, {{1000, 0}}, "1000"},
          {20240131, {{250.25, 0}, {99.99, 0, true}}, "1250.25"},
          {20240201, {{0, 300}, {0, 50.5}}, "899.75"},
          {20240229, {}, "899.75"},
          {20240301, {{99.99, 0}, {1234.5, 0}}, "2234.24"}}},
        {"a clerk who draws what came in",
         "500",
         {{20231231, {{0.3, 0}, {0.3, 0}, {0.3, 0}}, "500.9"},
          {20240101, {{0, 500.9}}, "0"},
          {20240102, {{0.0001, 0}}, "0.0001"}}},
    };
    for (const auto &user : users) {
        Money cash = Amount(user.openingCash);
        for (const Day &day : user.days) {
            const CashBookTotals totals = SumCashBook(*DayList(day.rows), cash);
            // Each day's previous balance must be exactly the cash the day before ended with.
            EXPECT_EQ(totals.previous, cash) << user.user << ", " << day.date;
            cash = totals.current();
            EXPECT_EQ(cash, Amount(day.current)) << user.user << ", " << day.date;
        }
    }
}

TEST(CashBookRules, PriorAndNextStepByCalendarDays)
{
    // The cases cross a leap day, a non-leap February, month and year ends; the day 20240230,
    // which does not exist, and 0 come back unchanged.
    const struct {
        int day, step, expected;
    } cases[] = {
        {20240301, -1, 20240229}, {20230301, -1, 20230228}, {20240229, 1, 20240301}, {20240131, 1, 20240201},
        {20241231, 1, 20250101},  {20240101, -1, 20231231}, {20240430, 1, 20240501}, {20240230, 1, 20240230},
        {0, -1, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StepDay(c.day, c.step), c.expected) << c.day << " " << c.step;
}

TEST(CashBookRules, TheDaysQueryTakesCashVouchersOfTheDayAndOfTheUserShown)
{
    // For one user the query keeps the cash vouchers of that day and user, excluding Leveling and
    // any type above Draw, newest first.
    const QString oneUser = CashBookSql(20240201, 3);
    const QString parts[] = {
        QStringLiteral("(Vouchers.Voucher_type<>%1 and Vouchers.Voucher_type<%2)")
            .arg(VoucherType::Leveling)
            .arg(VoucherType::Draw + 1),
        QStringLiteral("(Vouchers.Voucher_date=20240201)"),
        QStringLiteral("(Vouchers.Pay_method=%1)").arg(PayMethod::Cash),
        QStringLiteral("(Vouchers.User_id=3)"),
        QStringLiteral("ORDER BY Vouchers.Voucher_date DESC, Vouchers.Voucher_id DESC"),
    };
    for (const QString &part : parts)
        EXPECT_TRUE(oneUser.contains(part)) << part.toStdString();
    // User 0 means every user: the query has no user filter and selects no secUsers columns.
    EXPECT_FALSE(CashBookSql(20240201, 0).contains(QLatin1String("User_id=")));
    EXPECT_FALSE(CashBookSql(20240201, 0).contains(QLatin1String("secUsers.*")));

    const QString users = CashBookUsersSql();
    EXPECT_TRUE(users.startsWith(QLatin1String("Select User_id, User_name From secUsers"))) << users.toStdString();
    EXPECT_FALSE(users.contains(QLatin1Char('*')));
}

TEST(CashBookRules, DeletionAsksOrRefusesByTypeOrderAndRight)
{
    // Builds a permission check that grants every "key.action" pair except the ones withheld.
    const auto granting = [](QStringList withheld) {
        return [withheld](const QString &key, const QString &action) {
            return !withheld.contains(key + QLatin1Char('.') + action);
        };
    };
    // Collect and Outlay refuse as a reservation when the order id is negative or their own Delete
    // right is withheld. Deposit and Draw ignore the order and refuse plainly without their own
    // right. Leveling is always refused.
    const struct {
        int type;
        int orderId;
        QStringList withheld;
        VoucherDeletion expected;
    } cases[] = {
        {VoucherType::Collect, 12, {}, VoucherDeletion::Ask},
        {VoucherType::Collect, -4, {}, VoucherDeletion::RefuseAsReservation},
        {VoucherType::Collect, 12, {"Voucher_Collect.Delete"}, VoucherDeletion::RefuseAsReservation},
        {VoucherType::Collect, 12, {"Voucher_Outlay.Delete"}, VoucherDeletion::Ask},
        {VoucherType::Outlay, 12, {}, VoucherDeletion::Ask},
        {VoucherType::Outlay, -1, {}, VoucherDeletion::RefuseAsReservation},
        {VoucherType::Outlay, 12, {"Voucher_Outlay.Delete"}, VoucherDeletion::RefuseAsReservation},
        {VoucherType::Deposit, 0, {}, VoucherDeletion::Ask},
        {VoucherType::Deposit, -4, {}, VoucherDeletion::Ask},
        {VoucherType::Deposit, 0, {"Cash_Deposit.Delete"}, VoucherDeletion::Refuse},
        {VoucherType::Draw, 0, {"Cash_Deposit.Delete"}, VoucherDeletion::Ask},
        {VoucherType::Draw, 0, {"Cash_Draw.Delete"}, VoucherDeletion::Refuse},
        {VoucherType::Leveling, 0, {}, VoucherDeletion::Refuse},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VoucherDeletionOf(c.type, c.orderId, granting(c.withheld)), c.expected)
            << c.type << " " << c.orderId << " " << c.withheld.join(u',').toStdString();
    }
    // Each deletable type maps to its screen's key; Leveling has no key and gets null.
    EXPECT_STREQ(VoucherScreenKey(VoucherType::Collect), "Voucher_Collect");
    EXPECT_STREQ(VoucherScreenKey(VoucherType::Outlay), "Voucher_Outlay");
    EXPECT_STREQ(VoucherScreenKey(VoucherType::Deposit), "Cash_Deposit");
    EXPECT_STREQ(VoucherScreenKey(VoucherType::Draw), "Cash_Draw");
    EXPECT_EQ(VoucherScreenKey(VoucherType::Leveling), nullptr);
}

} // namespace
