#include "server/remote/OrderInputChecks.h"

#include "foundation/common/MoneyBounds.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

void RequireOrderCount(Money amount, const QString &column)
{
    if (!IsEnteredAmount(amount, true))
        throw AppError(QStringLiteral("Orders.%1 takes amounts from 0 to %2 with at most four decimals, not %3.\n"
                                      "يقبل Orders.%1 المبالغ من 0 إلى %2 بأربعة أرقام عشرية على الأكثر، وليس %3.")
                           .arg(column, LargestAmount.toString(), amount.toString()));
}

void RequireDriver(db::Connection &connection, int driverId)
{
    if (driverId <= 0
        || connection.scalar(QStringLiteral("SELECT count(*) FROM Drivers WHERE Driver_id = ?1"), {driverId}).toInt()
               == 0)
        throw AppError(QStringLiteral("There is no driver %1.\nلا يوجد سائق رقمه %1.").arg(driverId));
}
