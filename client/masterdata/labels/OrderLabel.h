#pragma once

#include <QString>

class Report;

// The barcode label of an order: template "460" (its English twin "460_e") with the order's
// number as a Code 39 barcode and the names of its centre, doctor and patient.

inline const QString OrderLabelTemplate = QStringLiteral("460");

struct OrderLabelValues {
    qint64 orderId = 0;
    QString centerName;
    QString doctorName;
    QString patientName;
};

// What the label settings preview: order 100 of "Center Name", "Doctor Name", "Patient Name".
OrderLabelValues SampleLabelValues();

// Gives the loaded label template the order's values, as plain texts, and prepares it. Throws
// AppError saying why when it cannot be laid out.
void FillOrderLabel(Report &report, const OrderLabelValues &values);

// Loads the label template of the language (1 Arabic, 2 English, else the application's) from
// the Reports folder, fills and prepares it. A template that cannot be loaded is shown in the
// error box and answers false.
bool PrepareOrderLabel(Report &report, const OrderLabelValues &values, int language);
