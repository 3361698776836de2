#include "foundation/common/CashRefusals.h"

#include "foundation/utils/TextUtils.h"

QString CashRefusalText(int code)
{
    switch (code) {
    case CashBelowZeroCode:
        return BiDiText(QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر"),
                        QStringLiteral("This procedure can not be completed. cash ledger will be less than zero"));
    case CashBelowZeroLaterCode:
        return BiDiText(QStringLiteral("لا يمكن اتمام هذا الاجراء سيصبح رصيد الصندوق اقل من صفر فى أحد الأيام المقبلة"),
                        QStringLiteral("This procedure can not be completed. cash ledger will be less than zero on "
                                       "one of the future days"));
    default:
        return {};
    }
}
