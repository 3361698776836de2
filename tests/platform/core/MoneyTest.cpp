/*
 * Tests Money, an amount held as a 64-bit count of ten-thousandths. The tests cover parsing and
 * printing with exactly four decimals, refusing malformed text with AppError, exact sums where
 * doubles drift, rounding doubles half away from zero, throwing on overflow instead of wrapping,
 * and ordering by amount.
 */
#include "platform/core/Money.h"

#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Money, ParsesAndPrintsWithExactlyFourDecimals)
{
    const struct {
        const char *text;
        qint64 units;
        const char *printed;
    } cases[] = {
        {"0", 0, "0.0000"},
        {"12.5", 125000, "12.5000"},
        {" -3.0001 ", -30001, "-3.0001"},
        {"-0.5", -5000, "-0.5000"},
        {"+7.", 70000, "7.0000"},
        {".25", 2500, "0.2500"},
        {"922337203685477.5807", std::numeric_limits<qint64>::max(), "922337203685477.5807"},
    };
    // Each case is checked both ways: the text parses to the units ("12.5" gives 125000), and
    // those units print back with four decimals. Surrounding spaces and a leading plus are
    // accepted.
    for (const auto &c : cases) {
        const Money m = Money::fromString(c.text);
        EXPECT_EQ(m.units(), c.units) << c.text;
        EXPECT_EQ(m.toString(), c.printed) << c.text;
    }
    // The qint64 minimum still prints, although the matching positive text 922337203685477.5808 is
    // refused below as out of range.
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<qint64>::min()).toString(), "-922337203685477.5808");
}

TEST(Money, RefusesWhatIsNoAmount)
{
    // Five decimals, a comma, an exponent or a doubled sign are refused, not rounded or read in
    // part.
    for (const char *text : {"", "-", ".", "1.23456", "1,5", "12a", "1.2.3", "--1", "922337203685477.5808", "1e5"})
        EXPECT_THROW(Money::fromString(text), AppError) << text;
}

TEST(Money, SumsExactlyWhereDoublesDrift)
{
    Money sum;
    double drifting = 0;
    // 0.1 is exactly 1000 units, so a thousand of them sum to exactly 100, while the double sum
    // does not.
    for (int i = 0; i < 1000; ++i) {
        sum += Money::fromString("0.1");
        drifting += 0.1;
    }
    EXPECT_EQ(sum, Money::fromInteger(100));
    EXPECT_NE(drifting, 100.0);
    EXPECT_EQ((Money::fromDouble(0.1) + Money::fromDouble(0.2)).toString(), "0.3000");
}

TEST(Money, RoundsDoublesHalfAwayFromZero)
{
    // 1.00005 sits halfway between 10000 and 10001 units and rounds away from zero to 10001; the
    // negative value goes to -10001.
    EXPECT_EQ(Money::fromDouble(1.00005).units(), 10001);
    EXPECT_EQ(Money::fromDouble(-1.00005).units(), -10001);
    EXPECT_EQ(Money::fromDouble(2.5).toString(), "2.5000");
    EXPECT_DOUBLE_EQ(Money::fromString("-12.3456").toDouble(), -12.3456);
}

TEST(Money, OverflowIsAnErrorNotAWrap)
{
    const Money max = Money::fromUnits(std::numeric_limits<qint64>::max());
    const Money min = Money::fromUnits(std::numeric_limits<qint64>::min());
    EXPECT_THROW(max + Money::fromUnits(1), AppError);
    EXPECT_THROW(min - Money::fromUnits(1), AppError);
    EXPECT_THROW(-min, AppError);
    EXPECT_THROW(max * 2, AppError);
    // Each whole unit needs 10000 units, so max / 1000 whole units cannot fit in a qint64.
    EXPECT_THROW(Money::fromInteger(std::numeric_limits<qint64>::max() / 1000), AppError);
    EXPECT_THROW(Money::fromDouble(1e300), AppError);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), AppError);
}

TEST(Money, OrdersByAmount)
{
    EXPECT_LT(Money::fromString("-1"), Money::fromString("0.0001"));
    EXPECT_EQ(Money::fromString("5"), Money::fromInteger(5));
    EXPECT_EQ(Money::fromInteger(3) * 4 - Money::fromString("0.5"), Money::fromString("11.5"));
}

} // namespace
