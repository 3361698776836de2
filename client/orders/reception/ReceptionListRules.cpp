/*
 * Builds the query behind the reception list and turns a driver call's stored date and time into
 * minutes elapsed and an "h:m" text. Dates and times are packed integers, split by division and
 * remainder into a QDate and into minutes of the day. The period is then whole days times 1440
 * plus the difference of those day minutes.
 */
#include "client/orders/reception/ReceptionListRules.h"

#include "client/core/ListSql.h"
#include "foundation/vocabulary/OrderCodes.h"

#include <QDate>

namespace {

// 1430 gives 14 * 60 + 30 = 870 minutes.
int MinutesOfDay(int hhmm)
{
    return hhmm / 100 * 60 + hhmm % 100;
}

QDate DateOf(int yyyymmdd)
{
    // A month or day out of range gives an invalid QDate, which CallPeriodMinutes answers with 0.
    return QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

} // namespace

QString ReceptionListSql()
{
    // The join condition keeps only the driver-call row, so an order without one still appears,
    // with null step, time and driver columns.
    return QStringLiteral("Select O.Order_id, O.Center_id, O.Doctor_id, O.Patient_name_a AS PatientNameA,"
                          " O.Patient_name_e AS PatientNameE, OD.TransType AS CallType, OD.Trans_time, OD.Trans_date,"
                          " OD.Driver_id, C.Name_a AS CenterNameA, C.Name_e AS CenterNameE, D.Name_a AS DoctorNameA,"
                          " D.Name_e AS DoctorNameE, DR.Name_a AS DriverNameA, DR.Name_e AS DriverNameE"
                          " From Orders O"
                          " Left Join Order_Details OD ON ((O.Order_id = OD.Order_id) And (OD.TransType = %1))"
                          " Left Join Centers C ON (O.Center_id = C.Center_id)"
                          " Left Join Doctors D ON (O.Doctor_id = D.Doctor_id)"
                          " Left Join Drivers DR ON (OD.Driver_id = DR.Driver_id)"
                          " Where O.Order_StatusId IN (%2)"
                          " Order By O.Order_id;")
        .arg(TransType::DriverCalled)
        .arg(SqlCodeList(OrderStatus::ReceptionCodes));
}

int CallPeriodMinutes(int callDate, int callTime, int nowDate, int nowTime)
{
    const QDate called = DateOf(callDate);
    const QDate now = DateOf(nowDate);
    if (!called.isValid() || !now.isValid())
        return 0;
    // A call at 2350 and now 0010 on the next day: 1 * 1440 + 10 - 1430 = 20 minutes.
    const qint64 minutes = called.daysTo(now) * 1440 + MinutesOfDay(nowTime) - MinutesOfDay(callTime);
    return minutes > 0 ? int(minutes) : 0;
}

QString PeriodText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60);
}
