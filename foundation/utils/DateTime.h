#pragma once

#include <QDate>
#include <QTime>

// A date and time as the programs hold it: days since 1899-12-30 in the whole part,
// the time of day as the fraction. Before that day the whole part is negative while the
// fraction still counts forward from midnight, so -1.25 is 1899-12-29 06:00. Conversions go
// through the day number, never through time zones or local time.
using DateTime = double;

// Whole days; 0 (the zero date 1899-12-30) for an invalid date.
DateTime DateToDateTime(const QDate &date);
// The fraction of a day; 0 (midnight) for an invalid time.
DateTime TimeToDateTime(const QTime &time);
// Date and time of day in one value, also for days before 1899-12-30.
DateTime ComposeDateTime(const QDate &date, const QTime &time);

// The date part, the value taken to the millisecond first. An invalid QDate when the value
// is no day of the years 1 to 9999 (or not a number).
QDate DateTimeToDate(DateTime value);
// The time of day to the millisecond; an invalid QTime when the value is no date-time.
QTime DateTimeToTime(DateTime value);

// The weekday counted Sunday = 1 to Saturday = 7 (QDate counts Monday = 1 to Sunday = 7);
// 0 when the value is no date-time.
int DayOfWeek(DateTime value);
