/*
 * Maps a reception refusal number to its Arabic and English texts. The received-number refusal has
 * a separate wording for the return order's screen. Any other number gives two empty texts.
 */
#include "foundation/common/ReceptionRefusals.h"

#include "foundation/vocabulary/ReceptionSteps.h"

ReceptionRefusalText ReceptionRefusalTextOf(int message, bool returnOrder)
{
    switch (message) {
    case Reception::ReceivedNumberMessage:
        // The return order's screen asks for the number in words of its own.
        if (returnOrder)
            return {QStringLiteral("برجاء إدخال رقم الطلب."), QStringLiteral("Enter received order number.")};
        return {QStringLiteral("برجاء إدخال رقم الإستلام."), QStringLiteral("Please, enter received order number.")};
    case Reception::CenterNameMessage:
        return {QStringLiteral("برجاء إدخال اسم المركز."), QStringLiteral("Please, choose the center name.")};
    case Reception::DriverNameMessage:
        return {QStringLiteral("برجاء إدخال اسم السائق."), QStringLiteral("Please, enter the driver name.")};
    case Reception::DriverWithLabMessage:
        return {QStringLiteral("برجاء عدم إدخال اسم السائق مع الإستلام بالمختبر."),
                QStringLiteral("Donot select driver name with lab received.")};
    // Every refusal above has non-empty texts, so a caller can tell an unknown number by the empty
    // result.
    default:
        return {};
    }
}
