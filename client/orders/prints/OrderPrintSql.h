#pragma once

#include <QString>

// The datasets of the order prints: the job order (report 402), the order receipt (report 409) and
// the delivery order.

// The job order's header, one row, into "db".
QString JobOrderSql(int orderId);
// The order's written teeth with their entries' names, into "db1".
QString JobOrderTeethSql(int orderId);
// The receipt's row: the order with its centre's address and phone, the order's and the driver's
// steps, into "db".
QString OrderReceiptSql(int orderId);

// The delivery order's row: the order with its centre, doctor, steps (the call and the delivery
// with their times) and its total and paid amount; the called delivery driver as driver_id,
// into "db".
QString DeliveryPrintSql(int orderId);
// The criteria under which the order counts as held or denied.
QString HeldOrDeniedOrderCriteria(int orderId);

// The called driver's row, as the prints look up its names and its phone.
QString PrintDriverCriteria(int driverId);
QString PrintDriverPhoneCriteria(int driverId);
