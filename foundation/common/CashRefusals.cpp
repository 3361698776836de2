/*
 * Maps the two cash refusal codes to their English and Arabic texts in one place. It returns them
 * either through BiDiText, for the interface's language, or through InBothLanguages, as the server
 * sends them. Any other code gives an empty string.
 */
#include "foundation/common/CashRefusals.h"

#include "foundation/utils/TextUtils.h"
#include "platform/core/BothLanguages.h"

#include <optional>

namespace {

struct CashRefusal {
    QString english;
    QString arabic;
};

std::optional<CashRefusal> RefusalOf(int code)
{
    // Returning std::nullopt for any other code lets both public functions give an empty string
    // without a second switch.
    switch (code) {
    case CashBelowZeroCode:
        return CashRefusal{QStringLiteral("This procedure can not be completed. cash ledger will be less than zero"),
                           QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر")};
    case CashBelowZeroLaterCode:
        return CashRefusal{QStringLiteral("This procedure can not be completed. cash ledger will be less than zero on "
                                          "one of the future days"),
                           QStringLiteral(
                               "لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر فى أحد الأيام المقبلة")};
    default:
        return std::nullopt;
    }
}

} // namespace

QString CashRefusalText(int code)
{
    const std::optional<CashRefusal> refusal = RefusalOf(code);
    return refusal ? BiDiText(refusal->english, refusal->arabic) : QString();
}

QString CashRefusalInBothLanguages(int code)
{
    const std::optional<CashRefusal> refusal = RefusalOf(code);
    return refusal ? InBothLanguages(refusal->english, refusal->arabic) : QString();
}
