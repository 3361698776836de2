/*
 * Builds the voucher limit sentence in English and Arabic. Both name LargestAmount as formatted by
 * MoneyDisplayText, so the two languages state the same figure.
 */
#include "foundation/common/AmountLimits.h"

#include "foundation/common/MoneyBounds.h"
#include "platform/dataset/NumberFormat.h"

QString VoucherAmountLimitEnglish()
{
    return QStringLiteral("A voucher takes at most %1; pay a larger amount in more than one voucher.")
        .arg(MoneyDisplayText(LargestAmount));
}

QString VoucherAmountLimitArabic()
{
    return QStringLiteral("أكبر مبلغ يقبله السند %1؛ ادفع المبلغ الأكبر في أكثر من سند.")
        .arg(MoneyDisplayText(LargestAmount));
}
