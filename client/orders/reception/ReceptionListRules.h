#pragma once

#include <QString>

// The reception list's rules, without widgets: the query of the orders still being received
// and how long ago their driver was called.

// Every order at the reception codes (registered, driver called, received in the laboratory or
// from the driver), held or not, by order number, with its centre, doctor and the driver of its
// driver-call step by name. CallType is that step's type, null for an order without the step.
QString ReceptionListSql();

// Minutes from a call (date yyyymmdd, time hhmm) to the server's present, counting the whole
// days between the two dates. 0 when either date is no real day or the call lies ahead.
int CallPeriodMinutes(int callDate, int callTime, int nowDate, int nowTime);

// "h:m": whole hours and the minutes left, both without leading zeros (26 hours 5 minutes show
// as 26:5).
QString PeriodText(int minutes);
