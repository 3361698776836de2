#pragma once

#include "client/orders/prints/OrderPrintSql.h"

#include <QMap>
#include <QString>

#include <optional>

class ScreenLookups;

// The texts that the templates of the job order (report 402), the order receipt (report 409) and
// the delivery order show beside the stored values. Dates are yyyymmdd, times hhmm.

// Texts of calculated fields by field name.
using PrintTexts = QMap<QString, QString>;

// A date as the prints show it, "5 / 3 / 2024"; no date (0) shows nothing.
QString PrintedDate(int date);

// sOrderDate, sDeliveryDate, sApplicableDate, sColorTestDate.
PrintTexts JobOrderTexts(int orderDate, int deliveryDate, int applicableDate, int colorTestDate);

// The delivery order row's values that its texts come from.
struct TDeliveryPrintRow {
    int Orderdate = 0;
    int Deliverydate = 0;
    int Applicable_date = 0;
    int ColorTest_date = 0;
    int driver_id = 0;
    int Driverdate = 0;
    std::optional<int> Drivertime;
    int ActualDeliverydate = 0;
    std::optional<int> ActualDeliverytime;
};
// The job order's dates, sDriverdate, sDriverTime, sActualDeliveryDate, sActualDeliveryTime,
// and DriverNameA and DriverNameE of a called driver (driver_id above 0), else empty.
PrintTexts DeliveryPrintTexts(const TDeliveryPrintRow &row, ScreenLookups &lookups);

// The receipt row's values that its texts come from; a step the order has not taken has no time.
struct TReceiptRow {
    int Orderdate = 0;
    std::optional<int> Ordertime;
    int DriverID = 0;
    int Driverdate = 0;
    std::optional<int> Drivertime;
};

// sOrderDate, sOrderTime, and with a called driver (DriverID not 0) DriverNameA, DriverNameE,
// DriverPhone (looked up in Drivers), sDriverTime and sDriverDate; without one these are empty.
PrintTexts OrderReceiptTexts(const TReceiptRow &row, ScreenLookups &lookups);
