#include "client/core/CustomerBalance.h"

#include "foundation/common/SharedRefusals.h"
#include "tests/client/core/CurrentSessionFixture.h"
#include "tests/foundation/controls/ControlsTestSupport.h"
#include "tests/support/ModalBoxes.h"

namespace {

// Centre 1 was delivered 300.3 in March and 0.1 in April and paid 150.2 in March; centre 2 was
// delivered 50 and paid 125 in cash in March, then 100 by cheque and 25 back in April (a deleted
// voucher and an order not yet delivered do not count); centre 3 paid exactly what it was
// delivered. The REAL amounts are chosen so that their binary difference is not exact.
class CustomerBalanceTest : public CurrentSessionTest
{
protected:
    void SetUp() override
    {
        arrange("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'a', 'a'), (2, 'b', 'b'), (3, 'c', 'c');"
                "INSERT INTO Orders (Order_id, Center_id, Order_StatusId, Total_Cost, Delivery_date) VALUES "
                "(10, 1, 25, 300.3, 20240305), (11, 1, 25, 0.1, 20240402), (20, 2, 22, 50, 20240301), "
                "(21, 2, 12, 80, 20240302), (30, 3, 25, 0.3, 20240310);"
                "INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Center_id, Order_id, Debits, Credits, "
                "Pay_method, Deleted) VALUES (0, 1, 20240310, 1, 10, 0, 150.2, 0, 0), "
                "(0, 2, 20240320, 2, 20, 0, 125, 0, 0), (0, 3, 20240405, 2, 20, 0, 100, 1, 0), "
                "(1, 1, 20240406, 2, 20, 25, 0, 0, 0), (0, 4, 20240321, 2, 20, 0, 999, 0, 1), "
                "(0, 5, 20240311, 3, 30, 0, 0.3, 0, 0)");
    }
};

TEST_F(CustomerBalanceTest, OverallAndMonthBalancesAreTheStatementsExactly)
{
    const struct {
        int year, month, center;
        const char *balance;
    } cases[] = {
        {0, 0, 1, "150.2"},    {0, 0, 2, "-150"},   {0, 0, 3, "0"},    {0, 0, 99, "0"},
        {2024, 3, 1, "150.1"}, {2024, 3, 2, "-75"}, {2024, 2, 1, "0"},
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
        EXPECT_EQ(seen.message, "[CustBalance]\r\n" + YearWithoutMonthRefusal().english);
        EXPECT_EQ(balance, Money());
    }
}

TEST_F(CustomerBalanceTest, TheTextNamesTheSideInTheInterfaceLanguage)
{
    EXPECT_EQ(CustomerBalanceText(0, 0, 2), "150.00 Creditor");
    EXPECT_EQ(CustomerBalanceText(0, 0, 1), "150.20 Debitor");
    EXPECT_EQ(CustomerBalanceText(0, 0, 3), "");
    ApplicationDirection arabic(Qt::RightToLeft);
    EXPECT_EQ(CustomerBalanceText(2024, 3, 2), "75.00 دائن");
    EXPECT_EQ(CustomerBalanceText(2024, 3, 1), "150.10 مدين");
}

} // namespace
