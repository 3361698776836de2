/*
 * Throws the order refusals that are shared by several calls, each worded in English and Arabic
 * through InBothLanguages. The missing-order and moved-order refusals carry RemoteError codes,
 * while the delivered-order refusal is a plain AppError.
 */
#include "server/remote/OrderRefusals.h"

#include "platform/core/Errors.h"
#include "server/remote/RemoteError.h"

void RefuseMissingOrder(int orderId)
{
    throw RemoteError(OrderMissingErrorCode, InBothLanguages(QStringLiteral("Order number (%1) not found."),
                                                             QStringLiteral("الطلب رقم (%1) غير موجود."))
                                                 .arg(orderId));
}

void RefuseMovedOrder(int orderId)
{
    throw RemoteError(OrderMovedErrorCode,
                      InBothLanguages(QStringLiteral("Another user has moved order %1; nothing was written."),
                                      QStringLiteral("تم تغيير حالة الطلب %1 من مستخدم آخر، ولم يُكتب شيء."))
                          .arg(orderId));
}

void RefuseDeliveredOrder(int orderId, const QString &rowsE, const QString &rowsA)
{
    // After the order id fills %1, the multi-argument arg fills %2 with rowsE in the English text
    // and %3 with rowsA in the Arabic one.
    throw AppError(InBothLanguages(QStringLiteral("Order %1 is delivered: %2 stay as it was delivered with them."),
                                   QStringLiteral("تم تسليم الطلب %1: تبقى %3 كما سُلِّم بها."))
                       .arg(orderId)
                       .arg(rowsE, rowsA));
}
