/*
 * Reads the time and the date of one order step as two separate server lookups on Order_details.
 * Both lookups use the same criteria, built once by OrderStepCriteria.
 */
#include "client/core/OrderTransactions.h"

#include "client/core/ClientSession.h"
#include "client/core/OrderTransactionSql.h"

void GetOrderTransitionTime(int orderId, int transType, int &time, int &date)
{
    ClientRemoteData &data = CurrentSession().data();
    const QString criteria = OrderStepCriteria(orderId, transType);
    time = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_time"), criteria).toInt();
    date = RemoteDLookup(data, QStringLiteral("Order_details"), QStringLiteral("Trans_date"), criteria).toInt();
}
