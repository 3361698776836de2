#include "client/core/CustomerBalance.h"

#include "tests/client/core/CurrentSessionFixture.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/ModalBoxes.h"

namespace {

// Centre 1 owes 150.1 overall, centre 2 is owed 150; their month rows carry other amounts.
// The REAL amounts are chosen so that their binary difference is not exact.
class CustomerBalanceTest : public CurrentSessionTest
{
protected:
    void SetUp() override
    {
        arrange("INSERT INTO Centers (Center_id, Name_a, Name_e, Debits, Credits) VALUES (1, 'a', 'a', 300.3, 150.2);"
                "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits, Credits) VALUES (2, 'b', 'b', 50, 200);"
                "INSERT INTO Centers (Center_id, Name_a, Name_e, Debits, Credits) VALUES (3, 'c', 'c', 0.3, 0.3);"
                "INSERT INTO Cust_ledger (Center_id, Year_id, Month_id, End_debits, End_credits) VALUES (1, 2024, 3, "
                "0.3, 0.1);"
                "INSERT INTO Cust_ledger (Center_id, Year_id, Month_id, End_debits, End_credits) VALUES (2, 2024, 3, "
                "0, 75.25)");
    }
};

TEST_F(CustomerBalanceTest, OverallAndMonthBalancesAreExact)
{
    const struct {
        int year, month, center;
        const char *balance;
    } cases[] = {
        {0, 0, 1, "150.1"},  {0, 0, 2, "-150"},      {0, 0, 3, "0"},    {0, 0, 99, "0"},
        {2024, 3, 1, "0.2"}, {2024, 3, 2, "-75.25"}, {2024, 4, 1, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomerBalance(c.year, c.month, c.center), Money::fromString(c.balance))
            << c.year << "/" << c.month << " centre " << c.center;
}

TEST_F(CustomerBalanceTest, AHalfGivenPeriodIsRefusedWithItsMessage)
{
    for (const auto &[year, month] : {std::pair{2024, 0}, std::pair{0, 3}}) {
        Money balance = Money::fromInteger(1);
        const BoxSeen seen = AnswerBoxDuring([&] { balance = CustomerBalance(year, month, 1); }, "OK");
        EXPECT_TRUE(seen.opened);
        EXPECT_EQ(seen.message, "[CustBalance]\r\nYou can ignore both year and month or specify both of them.");
        EXPECT_EQ(balance, Money());
    }
}

TEST_F(CustomerBalanceTest, TheTextNamesTheSideInTheInterfaceLanguage)
{
    EXPECT_EQ(CustomerBalanceText(0, 0, 2), "150 Creditor");
    EXPECT_EQ(CustomerBalanceText(0, 0, 1), "150.1 Debitor");
    EXPECT_EQ(CustomerBalanceText(0, 0, 3), "");
    ApplicationDirection arabic(Qt::RightToLeft);
    EXPECT_EQ(CustomerBalanceText(2024, 3, 2), "75.25 دائن");
    EXPECT_EQ(CustomerBalanceText(2024, 3, 1), "0.2 مدين");
}

} // namespace
