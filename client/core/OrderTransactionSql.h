#pragma once

#include <QString>

// The criteria of an order's dated step (Order_details): one row per order and step type.
QString OrderStepCriteria(int orderId, int transType);
