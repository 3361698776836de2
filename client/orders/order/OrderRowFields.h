#pragma once

#include "foundation/vocabulary/OrderSteps.h"

#include <QString>

class DataSet;

// The values of a row's fields as the order screens and prints read them: a null number is 0,
// a null bit is false, a null text is empty.
int IntOf(const DataSet &row, const char *name);
bool BitOf(const DataSet &row, const char *name);
QString TextOf(const DataSet &row, const char *name);

// The order's state that its steps start from, as a window loads it: the row selects
// Order_StatusId, PrevOrder_StatusId, Is_Holded, HoldedType_id and Is_Denied.
OrderSteps::OrderState OrderStateOf(const DataSet &order);
