/*
 * Bilingual refusals for the lines of a stock document, built in the same SharedRefusal form as
 * the shared refusals.
 */
#include "foundation/common/StockRefusals.h"

SharedRefusal IncorrectMaterialRefusal()
{
    return {QStringLiteral("Incorrect material name."), QStringLiteral("اسم المادة غير صحيح.")};
}

SharedRefusal IncorrectUnitRefusal()
{
    return {QStringLiteral("Incorrect unit name."), QStringLiteral("اسم الوحدة غير صحيح.")};
}

SharedRefusal StockShortRefusal()
{
    return {QStringLiteral("Current stock  less than the stock out."),
            QStringLiteral("كمية المادة بالمخزن أقل من الكمية المراد صرفها.")};
}
