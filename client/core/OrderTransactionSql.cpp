/*
 * Builds the filter for one step of an order: its id and transaction type, each in parentheses and
 * joined with And.
 */
#include "client/core/OrderTransactionSql.h"

QString OrderStepCriteria(int orderId, int transType)
{
    return QStringLiteral("(Order_id = %1) And (TransType = %2)").arg(orderId).arg(transType);
}
