#pragma once

// An order's dated steps (Order_details, one row per order and step type) as the screens read
// them through the current session; the server's saves write them.

// Time hhmm and date yyyymmdd of the order's step of that type; 0 and 0 when the order has none.
void GetOrderTransitionTime(int orderId, int transType, int &time, int &date);
