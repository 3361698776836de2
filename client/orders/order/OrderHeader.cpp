/*
 * Fills an order screen's header from the order's row. The centre and doctor names and phones are
 * looked up by the row's ids, and the names are taken in the interface's language.
 */
#include "client/orders/order/OrderHeader.h"

#include "client/core/ScreenLookups.h"
#include "client/orders/order/OrderRowFields.h"

PrepareOrderHeader PrepareHeaderOf(const DataSet &order, ScreenLookups &lookups, bool arabic)
{
    // The criteria are built once and reused for every Centers or Doctors lookup. A null id reads
    // as 0, giving "Center_id = 0".
    const QString center = QStringLiteral("Center_id = ") + QString::number(IntOf(order, "Center_id"));
    const QString doctor = QStringLiteral("Doctor_id = ") + QString::number(IntOf(order, "Doctor_id"));
    // The same language switch picks Name_a or Name_e for the lookups and Patient_name_a or
    // Patient_name_e from the row.
    const QString nameField = arabic ? QStringLiteral("Name_a") : QStringLiteral("Name_e");
    PrepareOrderHeader header;
    header.orderId = QString::number(IntOf(order, "Order_id"));
    header.patientName = TextOf(order, arabic ? "Patient_name_a" : "Patient_name_e");
    header.centerName = ShownLookup(lookups, QStringLiteral("Centers"), nameField, center);
    header.doctorName = ShownLookup(lookups, QStringLiteral("Doctors"), nameField, doctor);
    header.patientPhone = TextOf(order, "Patient_Phone");
    header.patientAge = TextOf(order, "Patient_Age");
    header.centerPhone = ShownLookup(lookups, QStringLiteral("Centers"), QStringLiteral("Phone"), center);
    header.doctorPhone = ShownLookup(lookups, QStringLiteral("Doctors"), QStringLiteral("Dr_Phone"), doctor);
    header.nursePhone = ShownLookup(lookups, QStringLiteral("Doctors"), QStringLiteral("Nurse_Phone"), doctor);
    // Kept as the number; the view turns it into text and leaves 0 empty.
    header.deliveryDate = IntOf(order, "Delivery_date");
    return header;
}
