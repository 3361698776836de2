/*
 * Converts between QDate/QTime and the day-count double, with decode as the single path back.
 * decode range-checks the value, rounds it to whole milliseconds and splits off the day and the
 * time of day; DateTimeToDate, DateTimeToTime and DayOfWeek all build on it.
 */
#include "foundation/utils/DateTime.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr qint64 ZeroDateJulianDay = 2415019; // 1899-12-30
constexpr qint64 MsecsPerDay = 86400000;
constexpr double FirstDay = -693593;          // 0001-01-01
constexpr double DayAfterLastDay = 2958466;   // 10000-01-01

struct Stamp
{
    qint64 day; // days since the zero date
    int msecs;  // since midnight
};

// Rounds to the millisecond before splitting, so that a value a hair
// below midnight reads as the next day at 00:00.
std::optional<Stamp> decode(DateTime value)
{
    if (!std::isfinite(value) || value <= FirstDay - 1 || value >= DayAfterLastDay)
        return std::nullopt;
    // Integer division truncates toward zero and the remainder is taken as an absolute value. So
    // -1.25 gives -108000000 ms, day -1 and 21600000 ms, which is 06:00 on 1899-12-29.
    const qint64 msecs = std::llround(value * MsecsPerDay);
    return Stamp{msecs / MsecsPerDay, static_cast<int>(std::llabs(msecs) % MsecsPerDay)};
}

} // namespace

DateTime DateToDateTime(const QDate &date)
{
    return date.isValid() ? static_cast<DateTime>(date.toJulianDay() - ZeroDateJulianDay) : 0;
}

DateTime TimeToDateTime(const QTime &time)
{
    return time.isValid() ? static_cast<DateTime>(time.msecsSinceStartOfDay()) / MsecsPerDay : 0;
}

DateTime ComposeDateTime(const QDate &date, const QTime &time)
{
    const DateTime day = DateToDateTime(date);
    // Subtracting keeps the fraction counting forward: 1899-12-29 (-1) at 06:00 (0.25) gives
    // -1.25.
    return day < 0 ? day - TimeToDateTime(time) : day + TimeToDateTime(time);
}

QDate DateTimeToDate(DateTime value)
{
    const std::optional<Stamp> stamp = decode(value);
    if (!stamp)
        return {};
    const QDate date = QDate::fromJulianDay(stamp->day + ZeroDateJulianDay);
    return date.year() >= 1 && date.year() <= 9999 ? date : QDate();
}

QTime DateTimeToTime(DateTime value)
{
    const std::optional<Stamp> stamp = decode(value);
    return stamp ? QTime::fromMSecsSinceStartOfDay(stamp->msecs) : QTime();
}

int DayOfWeek(DateTime value)
{
    const QDate date = DateTimeToDate(value);
    // Shifts Monday 1..Sunday 7 so that Sunday is 1: Sunday 7 % 7 + 1 = 1, and Monday 1 % 7 + 1 =
    // 2.
    return date.isValid() ? date.dayOfWeek() % 7 + 1 : 0;
}
