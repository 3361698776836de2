#pragma once

#include <QString>

class DataSet;
class ScreenLookups;

// The header of the order's screens (the work orders and the delivery): its texts, names in the
// interface's language; a missing value is empty text.
struct PrepareOrderHeader {
    QString orderId;
    QString centerName;
    QString centerPhone;
    QString doctorName;
    QString doctorPhone;
    QString nursePhone;
    QString patientName;
    QString patientPhone;
    QString patientAge;
    int deliveryDate = 0; // yyyymmdd, 0 for none
};
PrepareOrderHeader PrepareHeaderOf(const DataSet &order, ScreenLookups &lookups, bool arabic);
