#pragma once

#include "platform/core/Money.h"

#include <QString>

#include <array>

// Amounts written out in words for the printed vouchers. Amounts are rounded to two decimals
// (halves away from zero); the whole units are spelled out and a fraction follows as "nn/100",
// alone when the amount is below one. Words are separated by single blanks, with none at either
// end. Amounts from 0 to 999999999999.99 can be written; others throw AppError.

// In Arabic, declining the currency name in its four forms: singular, dual, plural (3 to 10)
// and accusative singular (11 to 99).
QString AmountInWordsAr(Money amount, const std::array<QString, 4> &currNames);
// With the currency names of the loaded settings.
QString AmountInWordsAr(Money amount);

QString AmountInWordsEn(Money amount);
