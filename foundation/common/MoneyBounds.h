#pragma once

#include "platform/core/Money.h"

// The amounts the books take. The database keeps money as REAL, a binary double, which holds
// every amount of four decimals exactly only up to about 2.2 * 10^11 (2^51 ten-thousandths).
// One amount that a person enters (a voucher's amount, a stock line's quantity, a price, an
// order's total or counts) is at most LargestAmount; every sum that the database keeps (a
// ledger's columns, a centre's balance, an order's paid total, a material's stock in and out)
// stays within LargestTotal either side of zero. So every stored amount is exact, and so is
// every sum of them that a ledger or a report makes in 64-bit ten-thousandths.
inline constexpr Money LargestAmount = Money::fromUnits(1'000'000'000LL * Money::Scale);
inline constexpr Money LargestTotal = Money::fromUnits(100'000'000'000LL * Money::Scale);
// The entered amounts whose texts are the widest, what a column or a box of one is made wide
// enough for: the largest, and the largest with every decimal ("1,000,000,000.00" and
// "999,999,999.9999" as the screens and prints show them).
inline constexpr Money WidestEnteredAmounts[] = {LargestAmount, Money::fromUnits(LargestAmount.units() - 1)};

// Whether the books take the amount as entered: above zero (from zero where zero is allowed)
// and at most LargestAmount.
inline bool IsEnteredAmount(Money amount, bool zeroAllowed = false)
{
    return (zeroAllowed ? amount >= Money() : amount > Money()) && amount <= LargestAmount;
}

// Whether a sum that the database keeps stays within LargestTotal either side of zero.
inline bool IsKeptTotal(Money total)
{
    return total.units() >= -LargestTotal.units() && total.units() <= LargestTotal.units();
}
