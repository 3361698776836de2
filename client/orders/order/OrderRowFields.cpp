/*
 * Reads typed values from a dataset row by field name, mapping a null to 0, false or empty text.
 * It then assembles an order's starting state from five fields.
 */
#include "client/orders/order/OrderRowFields.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

int IntOf(const DataSet &row, const char *name)
{
    const Field &field = row.fieldByName(QLatin1String(name));
    // The null check comes first, so the conversion is never asked of a null field.
    return field.isNull() ? 0 : field.asInteger();
}

bool BitOf(const DataSet &row, const char *name)
{
    const Field &field = row.fieldByName(QLatin1String(name));
    return !field.isNull() && field.asBoolean();
}

QString TextOf(const DataSet &row, const char *name)
{
    const Field &field = row.fieldByName(QLatin1String(name));
    return field.isNull() ? QString() : field.asString();
}

OrderSteps::OrderState OrderStateOf(const DataSet &order)
{
    // The values follow the order of OrderState's members: the status, the previous status, held,
    // the hold type and denied.
    return {IntOf(order, "Order_StatusId"), IntOf(order, "PrevOrder_StatusId"), BitOf(order, "Is_Holded"),
            IntOf(order, "HoldedType_id"), BitOf(order, "Is_Denied")};
}
