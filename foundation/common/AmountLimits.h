#pragma once

#include <QString>

// The sentence that names the largest amount a voucher takes (LargestAmount, shown as every amount
// is shown), said after "Incorrect amount of money." when an amount passed it: the screens that
// refuse such an amount and the server that refuses it again say the same.
QString VoucherAmountLimitEnglish();
QString VoucherAmountLimitArabic();
