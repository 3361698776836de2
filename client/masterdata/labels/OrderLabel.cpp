/*
 * Gives the order label template an order's number and names and prepares it, either on a report
 * already loaded or after loading the language's template.
 */
#include "client/masterdata/labels/OrderLabel.h"

#include "foundation/common/ReportLoading.h"
#include "platform/report/Report.h"

OrderLabelValues SampleLabelValues()
{
    return {100, QStringLiteral("Center Name"), QStringLiteral("Doctor Name"), QStringLiteral("Patient Name")};
}

void FillOrderLabel(Report &report, const OrderLabelValues &values)
{
    // The number goes in as text, so order 100 becomes "100"; prepare() comes last, after every
    // variable is set.
    report.setVariable(QStringLiteral("_OrderNo"), QString::number(values.orderId));
    report.setVariable(QStringLiteral("_CenterName"), values.centerName);
    report.setVariable(QStringLiteral("_DoctorName"), values.doctorName);
    report.setVariable(QStringLiteral("_PatientName"), values.patientName);
    report.prepare();
}

bool PrepareOrderLabel(Report &report, const OrderLabelValues &values, int language)
{
    bool templateFound = true;
    // The label is filled only after a successful load, so a failed load leaves the report
    // unprepared.
    if (!LoadReport(report, OrderLabelTemplate, {}, templateFound, language))
        return false;
    FillOrderLabel(report, values);
    return true;
}
