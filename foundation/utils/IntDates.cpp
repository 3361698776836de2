/*
 * Converts dates held as yyyymmdd integers to and from date-times, texts and the other calendar,
 * and decides which integers are days. The year alone picks the calendar. Both conversions pass
 * through one day count: gregorianToEraDay or hijriToEraDay lead in, and eraDayToHijri or
 * eraDayToGregorian lead out, all in integer arithmetic. Hijri month lengths are measured by
 * converting days forward until the month changes. Validity checks, long texts and month stepping
 * all rely on those lengths. Weekday and month names are Arabic when the application's layout runs
 * right to left.
 */
#include "foundation/utils/IntDates.h"

#include "foundation/utils/TextUtils.h"

#include <QDate>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <array>

namespace {

// Both calendars go through the day of the Hijri era (day 1 is 1 Muharram of year 1), whose
// Gregorian count runs EraOffset days ahead. The arithmetic is exact: terms such as
// trunc(365.25 * y - 365) must not land a hair below a whole number as binary
// floating point can.
constexpr qint64 EraOffset = 227015;

struct Ymd
{
    qint64 year, month, day;
};

qint64 gregorianToEraDay(qint64 year, qint64 month, qint64 day)
{
    if (month < 3) { // January and February count as months 13 and 14 of the year before
        month += 12;
        year -= 1;
    }
    const qint64 century = 2 - year / 100 + year / 400 - year / 4000;
    // Example 1 March 2000: the century term is 2 - 20 + 5 - 0 = -13, (1461 * 2000 - 1460) / 4 =
    // 730135 and (306 * 3 - 324) / 10 = 59, so the count is 730135 + 1 + 59 - 13 = 730182 and the
    // era day is 503167.
    return (1461 * year - 1460) / 4 + day + (306 * month - 324) / 10 + century - EraOffset;
}

Ymd eraDayToHijri(qint64 eraDay)
{
    // The guess starts above the true year and steps down until the days before the year fall
    // below eraDay; >= is needed because days of the year count from 1. For eraDay 709 the guess
    // is 5, then 4 (1063 days before) and 3 (709) are rejected, and 2 (354) is kept, giving day of
    // year 355.
    qint64 year = eraDay * 100 / 35436 + 3; // trunc(eraDay / 354.36) + 3
    qint64 daysBeforeYear = 0;
    do {
        --year;
        daysBeforeYear = ((year - 1) * 10631 + 14) / 30;
    } while (daysBeforeYear >= eraDay);

    const qint64 dayOfYear = eraDay - daysBeforeYear;
    qint64 month = dayOfYear / 29 + 3;
    qint64 daysBeforeMonth = 0;
    do {
        --month;
        // These offsets give months of 30 and 29 days in turn: 0, 30, 59 and 89 days before months
        // 1 to 4, and 354 before a thirteenth.
        daysBeforeMonth = ((month - 1) * 59 + 1) / 2; // trunc((month - 1) * 29.5 + 0.5)
    } while (daysBeforeMonth >= dayOfYear);

    qint64 day = dayOfYear - daysBeforeMonth;
    // Year 2 has 709 - 354 = 355 days, so its day 355 comes out as month 13, day 1 and becomes day
    // 30 of month 12.
    if (month > 12) { // the thirtieth day of month 12 in a leap year
        month = 12;
        day += 29;
    }
    return {year, month, day};
}

qint64 hijriToEraDay(qint64 year, qint64 month, qint64 day)
{
    --year;
    --month;
    // Example: year 2, month 12, day 30 gives 354 + 30 + 325 = 709, the inverse of the
    // eraDayToHijri trace.
    return (year * 10631 + 14) / 30 + day + (month * 59 + 1) / 2;
}

Ymd eraDayToGregorian(qint64 eraDay)
{
    const qint64 dayCount = eraDay + EraOffset;
    qint64 year = dayCount * 4 / 1461 + 3; // trunc(dayCount / 365.25) + 3
    qint64 dayOfYear = 0;                   // counted from 1 March of the year before
    do {
        --year;
        // The year steps down from above until the day falls on or after 1 March, which this count
        // numbers 60. For 1 January 2000 (count 730122), year 2000 gives 0 and year 1999 gives
        // 366, which is month 13, day 1.
        dayOfYear = dayCount - ((1461 * year - 1460) / 4 + 2 - year / 100 + year / 400 - year / 4000);
    } while (dayOfYear < 60);

    qint64 month = dayOfYear * 10 / 306 + 3; // trunc(dayOfYear / 30.6) + 3
    qint64 daysBeforeMonth = 0;
    do {
        --month;
        daysBeforeMonth = (306 * month - 324) / 10;
    } while (daysBeforeMonth >= dayOfYear);

    const qint64 day = dayOfYear - daysBeforeMonth;
    // Months 13 and 14 are January and February of the next year, undoing the shift made in
    // gregorianToEraDay.
    if (month > 12) {
        month -= 12;
        ++year;
    }
    return {year, month, day};
}

// Conversion to int wraps to 32 bits on nonsense input instead of failing.
int toInt(qint64 value)
{
    return static_cast<int>(value);
}

qint64 floorDiv(qint64 value, qint64 divisor)
{
    // Rounds toward minus infinity where / truncates: -1 over 12 gives -1, not 0, so the leftover
    // month stays 1 to 12.
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

bool isGregorianLeapYear(qint64 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int gregorianMonthLength(qint64 year, qint64 month)
{
    static constexpr std::array<int, 12> lengths{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // A month outside 1 to 12 has length 0, so isDayOfItsCalendar refuses every day in it.
    return month == 2 && isGregorianLeapYear(year) ? 29 : lengths[month - 1];
}

// Counts the days from the first of the month that stay in the same Hijri month, at most 30.
int hijriMonthLength(qint64 year, qint64 month)
{
    const qint64 first = hijriToEraDay(year, month, 1);
    const qint64 monthOfFirst = eraDayToHijri(first).month;
    int length = 1;
    // The loop converts each following era day back to Hijri and counts those still in the first
    // day's month. For month 12 of year 2, a 355-day year, it counts 30.
    while (length < 30 && eraDayToHijri(first + length).month == monthOfFirst)
        ++length;
    return length;
}

// Whether the integer names a day that has a weekday: its month's length checked in its own
// calendar, its year one that dates reach.
bool isDayOfItsCalendar(int intDate)
{
    const qint64 year = intDate / 10000;
    const qint64 month = intDate % 10000 / 100;
    const qint64 day = intDate % 100;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= (IsHijriIntDate(intDate) ? hijriMonthLength(year, month) : gregorianMonthLength(year, month));
}

bool rightToLeft()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

// Saturday first.
constexpr std::array<const char16_t *, 7> EnglishDayNames{u"Sat.", u"Sun.", u"Mon.", u"Tue.",
                                                          u"Wed.", u"Thu.", u"Fri."};
constexpr std::array<const char16_t *, 7> ArabicDayNames{u"السبت",    u"الأحد",     u"الإثنين", u"الثلاثاء",
                                                         u"الأربعاء", u"الخميس", u"الجمعة"};
constexpr std::array<const char16_t *, 12> EnglishGregorianMonths{
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr std::array<const char16_t *, 12> ArabicGregorianMonths{
    u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
    u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
constexpr std::array<const char16_t *, 12> EnglishHijriMonths{
    u"Muharram", u"Safar",   u"Rabei 1st", u"Rabei 2nd", u"Jumada 1st", u"Jumada 2nd",
    u"Rajab",    u"Sha'ban", u"Ramadan",   u"Shawwal",   u"Dul-Quida",  u"Dul-Hija"};
constexpr std::array<const char16_t *, 12> ArabicHijriMonths{
    u"محرم", u"صفر",   u"ربيع أول", u"ربيع ثان", u"جماد أول",  u"جماد ثان",
    u"رجب",  u"شعبان", u"رمضان",    u"شوال",     u"ذوالقعدة", u"ذوالحجة"};

// month from 1 to 12.
QString monthName(int month, bool hijri)
{
    const auto &names = hijri ? (rightToLeft() ? ArabicHijriMonths : EnglishHijriMonths)
                              : (rightToLeft() ? ArabicGregorianMonths : EnglishGregorianMonths);
    // IntDateToLongText calls this only after isDayOfItsCalendar has accepted the month, which
    // keeps the index within 0 to 11.
    return QString::fromUtf16(names[month - 1]);
}

QString dayName(int intDate)
{
    // The weekday comes from the Gregorian day because IntDateToDate builds a QDate, which is
    // Gregorian.
    const int gregorian = IsHijriIntDate(intDate) ? ConvertIntDateCalendar(intDate) : intDate;
    // DayOfWeek counts Sunday = 1 to Saturday = 7, so plus one wrapped puts Saturday first.
    const int index = DayOfWeek(IntDateToDate(gregorian)) % 7;
    return QString::fromUtf16((rightToLeft() ? ArabicDayNames : EnglishDayNames)[index]);
}

QString zeroPadded(qint64 value, int width)
{
    // The sign goes before the padding: -5 at width 2 gives "-05", and 5 at width 4 gives "0005".
    const QString digits = QString::number(value < 0 ? -value : value).rightJustified(width, u'0');
    return value < 0 ? u'-' + digits : digits;
}

// A Hijri date steps by Hijri months, so that every step reaches the next month.
int moveByMonths(int intDate, qint64 months)
{
    if (intDate == 0)
        return 0;
    int year = 0, month = 0, day = 0;
    SplitIntDate(intDate, year, month, day);
    const qint64 monthIndex = qint64(year) * 12 + (month - 1) + months;
    const qint64 newYear = floorDiv(monthIndex, 12);
    const qint64 newMonth = monthIndex - newYear * 12 + 1;
    const int length = IsHijriIntDate(intDate) ? hijriMonthLength(newYear, newMonth)
                                               : gregorianMonthLength(newYear, newMonth);
    // Example: 20130131 plus one month gives month index 2013 * 12 + 0 + 1 = 24157, so year 2013
    // and month 2; day 31 is cut to February's 28, giving 20130228. One month back from 20130115
    // gives index 24155, which is December 2012.
    return MakeIntDate(toInt(newYear), toInt(newMonth), std::min(day, length));
}

} // namespace

int DateToIntDate(DateTime value)
{
    if (!(value > 0))
        return 0;
    const QDate date = DateTimeToDate(value);
    return date.isValid() ? MakeIntDate(date.year(), date.month(), date.day()) : 0;
}

DateTime IntDateToDate(int intDate)
{
    int year = 0, month = 0, day = 0;
    SplitIntDate(intDate, year, month, day);
    if (year < 1 || year > 9999)
        return 0;
    return DateToDateTime(QDate(year, month, day));
}

int TimeToIntTime(DateTime value)
{
    const QTime time = DateTimeToTime(value);
    return time.isValid() ? time.hour() * 100 + time.minute() : 0;
}

DateTime IntTimeToTime(int intTime)
{
    return TimeToDateTime(QTime(intTime / 100, intTime % 100));
}

int TimeToInt(DateTime value)
{
    const QTime time = DateTimeToTime(value);
    return time.isValid() ? time.hour() * 10000 + time.minute() * 100 + time.second() : 0;
}

int MakeIntDate(int year, int month, int day)
{
    return toInt(qint64(year) * 10000 + qint64(month) * 100 + day);
}

void SplitIntDate(int intDate, int &year, int &month, int &day)
{
    year = intDate / 10000;
    month = IntDateMonth(intDate);
    day = IntDateDay(intDate);
}

int IntDateMonth(int intDate)
{
    return intDate % 10000 / 100;
}

int IntDateDay(int intDate)
{
    return intDate % 100;
}

void SetIntDateDay(int &intDate, int day)
{
    intDate = MakeIntDate(intDate / 10000, IntDateMonth(intDate), day);
}

int TextToIntDate(const QString &text)
{
    static const QRegularExpression typed(QStringLiteral(
        "^\\s*([0-9]{1,4})(?:\\s*[-./:\\\\]\\s*|\\s+)([0-9]{1,2})(?:\\s*[-./:\\\\]\\s*|\\s+)([0-9]{1,4})\\s*$"));
    const QRegularExpressionMatch parts = typed.match(text);
    if (!parts.hasMatch())
        return 0;
    const int first = parts.captured(1).toInt();
    const int month = parts.captured(2).toInt();
    const int last = parts.captured(3).toInt();
    // No day is above 31: a first number above it is the year.
    return first > 31 ? MakeIntDate(first, month, last) : MakeIntDate(last, month, first);
}

int TextToDate(const QString &text)
{
    static const CharSet separators{' ', '-', '.', '/', ':', '\\'};
    QString rest = text;
    const int day = ExtractIntToken(rest, separators);
    const int month = ExtractIntToken(rest, separators);
    const int year = ExtractIntToken(rest, separators);
    return MakeIntDate(year, month, day);
}

bool IsTimeOfDay(qint64 hhmm)
{
    // 2359 passes; 2400 fails on the hour and 1260 on the minutes.
    return hhmm >= 0 && hhmm / 100 <= 23 && hhmm % 100 <= 59;
}

bool IsHijriCalendarDate(qint64 yyyymmdd)
{
    const qint64 year = yyyymmdd / 10000;
    const qint64 month = yyyymmdd / 100 % 100;
    const qint64 day = yyyymmdd % 100;
    // The year range is tested first, so hijriMonthLength only runs for years 1300 to 1499.
    return year >= FirstHijriCalendarYear && year <= LastHijriCalendarYear && month >= 1 && month <= 12 && day >= 1
           && day <= hijriMonthLength(year, month);
}

bool IsCalendarYear(qint64 year, DateCalendars calendars)
{
    return (year >= FirstCalendarYear && year <= LastCalendarYear)
           || (calendars == DateCalendars::GregorianOrHijri && year >= FirstHijriCalendarYear
               && year <= LastHijriCalendarYear);
}

bool IsCalendarDate(qint64 yyyymmdd, DateCalendars calendars)
{
    const qint64 year = yyyymmdd / 10000;
    if (!IsCalendarYear(year, calendars))
        return false;
    // A year below 1900 can only have passed IsCalendarYear as a Hijri year, so only the Hijri
    // check is left.
    if (year >= FirstCalendarYear)
        return QDate::isValid(int(year), int(yyyymmdd / 100 % 100), int(yyyymmdd % 100));
    return IsHijriCalendarDate(yyyymmdd);
}

std::optional<int> SlashTextToIntDate(const QString &text, DateCalendars calendars)
{
    if (text.trimmed().isEmpty())
        return 0;
    static const QRegularExpression written(
        QStringLiteral("^\\s*([0-9]{1,2})\\s*/\\s*([0-9]{1,2})\\s*/\\s*([0-9]{4})\\s*$"));
    const QRegularExpressionMatch parts = written.match(text);
    if (!parts.hasMatch())
        return std::nullopt;
    // The captures are day, month and year, passed in reverse: "5 / 10 / 2013" gives 20131005.
    const int date = MakeIntDate(parts.captured(3).toInt(), parts.captured(2).toInt(), parts.captured(1).toInt());
    if (!IsCalendarDate(date, calendars))
        return std::nullopt;
    return date;
}

QString IntDateToText(int intDate)
{
    int year = 0, month = 0, day = 0;
    SplitIntDate(intDate, year, month, day);
    return zeroPadded(day, 2) + u'-' + zeroPadded(month, 2) + u'-' + zeroPadded(year, 4);
}

QString IntDateToLongText(int intDate)
{
    if (!isDayOfItsCalendar(intDate))
        return {};
    int year = 0, month = 0, day = 0;
    SplitIntDate(intDate, year, month, day);
    // The day is not padded: 20131005 reads "Sat. 5 October, 2013".
    return QStringLiteral("%1 %2 %3, %4")
        .arg(dayName(intDate))
        .arg(day)
        .arg(monthName(month, IsHijriIntDate(intDate)))
        .arg(year);
}

bool IsValidIntDate(int intDate)
{
    return IsCalendarDate(intDate, DateCalendars::GregorianOrHijri);
}

bool IsHijriIntDate(int intDate)
{
    const int year = intDate / 10000;
    return year >= FirstHijriCalendarYear && year <= LastHijriCalendarYear;
}

int ConvertIntDateCalendar(int intDate)
{
    int year = 0, month = 0, day = 0;
    SplitIntDate(intDate, year, month, day);
    // These take day, month and year in that order, the reverse of SplitIntDate.
    if (IsHijriIntDate(intDate))
        HijriToGregorian(day, month, year);
    else
        GregorianToHijri(day, month, year);
    return MakeIntDate(year, month, day);
}

int GregorianDate(int intDate)
{
    return intDate != 0 && IsHijriIntDate(intDate) ? ConvertIntDateCalendar(intDate) : intDate;
}

void GregorianToHijri(int &day, int &month, int &year)
{
    const Ymd hijri = eraDayToHijri(gregorianToEraDay(year, month, day));
    year = toInt(hijri.year);
    month = toInt(hijri.month);
    day = toInt(hijri.day);
}

void HijriToGregorian(int &day, int &month, int &year)
{
    const Ymd gregorian = eraDayToGregorian(hijriToEraDay(year, month, day));
    year = toInt(gregorian.year);
    month = toInt(gregorian.month);
    day = toInt(gregorian.day);
}

int DaysInIntDateMonth(int intDate)
{
    const int year = intDate / 10000;
    const int month = IntDateMonth(intDate);
    return IsHijriIntDate(intDate) ? hijriMonthLength(year, month) : gregorianMonthLength(year, month);
}

int IncIntDateMonth(int intDate, int months)
{
    return moveByMonths(intDate, months);
}

int IncIntDateYear(int intDate, int years)
{
    // A year is twelve months of the date's own calendar, so 20240229 plus one year gives
    // 20250228.
    return moveByMonths(intDate, qint64(years) * 12);
}
