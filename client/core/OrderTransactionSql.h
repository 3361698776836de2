#pragma once

#include <QString>

// The statements of an order's dated steps (Order_details) and laboratory tests
// (LabTest_Details): one row per order and step type, per order and test type. Time hhmm, date
// yyyymmdd; driverColumn is Driver_id, or Driver2_id for the delivery driver.

QString OrderStepCriteria(int orderId, int transType);
// The order's steps, numbered within the order.
QString OrderStepsCriteria(int orderId);
QString InsertOrderStepSql(const QString &driverColumn, int transType, int transId, int orderId, int time, int date,
                           int driverId, int userId);
// The update of the step's row, with its criteria.
QString UpdateOrderStepSql(const QString &driverColumn, int transType, int orderId, int time, int date, int driverId,
                           int userId);

QString LabTestCriteria(int orderId, int testTypeId);
QString InsertLabTestSql(int testTypeId, int orderId, int time, int date, int userId);
// The update of the test's row, with its criteria.
QString UpdateLabTestSql(int testTypeId, int orderId, int time, int date, int userId);
