#pragma once

#include "foundation/utils/DateTime.h"
#include "foundation/utils/WinColor.h"

#include <QString>

// Dates as the order and finance screens show, pick and colour them. Dates are yyyymmdd
// integers (a year of 1300 to 1499 is Hijri), times hhmm.

// The server's date, from its own clock.
int ServerDate();

// The colour of a row by the days left from the server's date to its delivery date: white
// once past, red for 0 to 2 days, orange 3, yellow 4, green 5, blue 6, white from 7. A delivery
// date of 0, or one that is no real day, leaves the colour. The server's date is fetched once
// by the list (ServerDate) when it loads, never while painting.
void DueDateColor(int deliveryDate, int serverDate, WinColor::Value &color);

// The date in the setup's calendar: with UseHijriDate a Gregorian date becomes Hijri; a date
// that is already Hijri, or no valid date, stays as it is.
int IntDateToSetupCalendar(int date);
// The day of the date as an integer date in the setup's calendar.
int DateToSetupIntDate(DateTime date);
// "5 / 3 / 2024": day, month and year without leading zeros.
QString IntDateToSlashText(int date);

// The calendar dialog in the requested calendar, starting at the date (today when 0). On OK
// the chosen day, in the requested calendar whichever the user switched to, goes into date
// and the answer is true; otherwise date stays and the answer is false.
bool PickDate(int &date, bool hijri);
// The same, starting at the initial date only when it is a valid one; the chosen date, 0 when
// cancelled.
int PickDateValue(bool hijri, int initialDate);
