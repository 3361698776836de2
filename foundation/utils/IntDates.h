#pragma once

#include "foundation/utils/DateTime.h"

#include <QString>

#include <optional>

// Dates are stored and exchanged as integers yyyymmdd (0 is no date) and times of day as hhmm.
// The year tells the calendar: 1300 to 1499 is Hijri, in the arithmetic Islamic calendar
// below, anything else Gregorian. Which of them are days is one rule, IsCalendarDate, that both
// programs keep (DateChecks.h refuses the others in both languages). Division and remainder
// truncate toward zero throughout.

// 0 for a value of 0 or less (the empty date and everything before it) or no date at all.
int DateToIntDate(DateTime value);
// The zero date-time when the integer is no real Gregorian day.
DateTime IntDateToDate(int intDate);
// Hours and minutes of the time part; 0 when the value is no date-time.
int TimeToIntTime(DateTime value);
// Midnight (0) when hours and minutes are no time of day.
DateTime IntTimeToTime(int intTime);
// Hours × 10000 + minutes × 100 + seconds of the time of day (hhmmss); 0 when the value is no
// date-time.
int TimeToInt(DateTime value);

// Build and split without any check.
int MakeIntDate(int year, int month, int day);
void SplitIntDate(int intDate, int &year, int &month, int &day);
int IntDateMonth(int intDate);
int IntDateDay(int intDate);
void SetIntDateDay(int &intDate, int day);

// A date as a person types it: three whole numbers separated by one of - . / : \ or by blanks
// (blanks around them are ignored), day, month and year as in 5/10/2013, or year, month and day
// where the first is above 31, as a right-to-left date box shows a date (2013/10/5). Its
// yyyymmdd, unchecked: IsCalendarDate says whether it is a day. 0 for any other text.
int TextToIntDate(const QString &text);
// Day, month and year as typed, each field ended by one blank or one of - . / : \ (so 25-12
// gives 1225, year 0). A field that is missing or no number counts 0, and nothing is checked:
// 31/02/2019 gives 20190231. A library routine that no screen uses yet: the screens read typed
// dates with TextToIntDate, which refuses such texts.
int TextToDate(const QString &text);
// dd-mm-yyyy, for example 05-10-2013.
QString IntDateToText(int intDate);
// Weekday, day, month name and year in the application's language: "Mon. 21 October, 2013".
// For a Hijri date the weekday is that of its Gregorian day and the month name is Hijri. Empty for
// an integer that is no day of its calendar (month 13, day 0, 0 itself).
QString IntDateToLongText(int intDate);

// A time of day hhmm: hours 0 to 23 and minutes 0 to 59 (0 is midnight).
bool IsTimeOfDay(qint64 hhmm);

// The one rule of the dates that are days, which every date that is stored keeps, on the
// server and in the screens alike:
// a Gregorian date yyyymmdd of the years 1900 to 2099 that the calendar has (no 30 February);
inline constexpr int FirstCalendarYear = 1900;
inline constexpr int LastCalendarYear = 2099;
// a Hijri date yyyymmdd of the years 1300 to 1499 that the calendar has: a month 1 to 12 and a
// day of that month's own length (30 and 29 in turn, the twelfth 30 in a leap year).
inline constexpr int FirstHijriCalendarYear = 1300;
inline constexpr int LastHijriCalendarYear = 1499;
bool IsHijriCalendarDate(qint64 yyyymmdd);
// The calendars that a date may be written in: the date pickers under the Hijri setting give
// Hijri days.
enum class DateCalendars { Gregorian, GregorianOrHijri };
// A year of those calendars.
bool IsCalendarYear(qint64 year, DateCalendars calendars = DateCalendars::Gregorian);
// A day that its calendar has.
bool IsCalendarDate(qint64 yyyymmdd, DateCalendars calendars = DateCalendars::Gregorian);

// A date as the date boxes of the client's reports write it, "d / m / yyyy": day, month and a
// four-digit year, in that order whatever the workstation's date format, the blanks around the
// slashes optional. Its yyyymmdd, a day of the calendars (IsCalendarDate); 0 for a blank text;
// none for any other text or a day that the calendars lack ("31 / 2 / 2024").
std::optional<int> SlashTextToIntDate(const QString &text, DateCalendars calendars = DateCalendars::Gregorian);

// A day of either calendar: IsCalendarDate with Hijri days.
bool IsValidIntDate(int intDate);
// A year of the Hijri calendar, 1300 to 1499; the month and day are not looked at.
bool IsHijriIntDate(int intDate);

// The same day in the other calendar: a Hijri date becomes Gregorian, any other date Hijri.
int ConvertIntDateCalendar(int intDate);
// The date as a Gregorian yyyymmdd: a Hijri date is converted, any other date (0 too) stays.
int GregorianDate(int intDate);
// In place; exact inverses of each other for every Gregorian day from 1900 to 2099.
void GregorianToHijri(int &day, int &month, int &year);
void HijriToGregorian(int &day, int &month, int &year);

// The length of the date's month in its own calendar: 28 to 31, or 29 and 30 for Hijri months.
int DaysInIntDateMonth(int intDate);
// Moves by whole months of the date's own calendar (negative moves back); a day beyond the
// length of the month reached becomes its last day. No date (0) stays no date.
int IncIntDateMonth(int intDate, int months);
int IncIntDateYear(int intDate, int years);
