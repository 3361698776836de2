/*
 * Reads a status's name from the set-up's Orders_Status table through the screen lookups, keyed by
 * Order_StatusId.
 */
#include "client/core/OrderStatusNames.h"

#include "client/core/ScreenLookups.h"

QString StoredStatusName(ScreenLookups &lookups, int status, bool arabic)
{
    return ShownLookup(lookups, QStringLiteral("Orders_Status"),
                       arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e"),
                       QStringLiteral("Order_StatusId =") + QString::number(status));
}
