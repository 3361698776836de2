#pragma once

#include "client/orders/lists/OrderListForm.h"
#include "platform/dataset/DataSet.h"

#include <QList>

#include <algorithm>

// The ids of the orders an order list shows, in ascending order; none while its data is closed.
inline QList<int> ListedOrders(TOrderListForm *list)
{
    QList<int> ids;
    DataSet &db = list->db();
    if (!db.isActive())
        return ids;
    for (db.first(); !db.eof(); db.next())
        ids << db.fieldByName(QStringLiteral("Order_id")).asInteger();
    std::sort(ids.begin(), ids.end());
    return ids;
}
