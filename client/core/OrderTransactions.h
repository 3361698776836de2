#pragma once

// An order's dated steps (Order_details, one row per order and step type) and its laboratory
// tests (LabTest_Details), written as statements through the current session. The stamping
// user is CurrentUser. A statement the server refuses shows its error and the routine ends;
// a count followed by an insert is not atomic across clients.

// Inserts the order's row of that type, or updates time, date, driver and user of the one it
// has. Time hhmm, date yyyymmdd. False when the server refused the statement.
bool SaveOrderTransition(int transType, int orderId, int time, int date, int driverId);
// The same with the delivery driver (Driver2_id).
void SaveOrderTransition2(int transType, int orderId, int time, int date, int driverId);
void SaveLabTest(int testTypeId, int orderId, int time, int date);
// Time and date of the order's step of that type; 0 and 0 when the order has none.
void GetOrderTransitionTime(int orderId, int transType, int &time, int &date);
