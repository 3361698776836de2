/*
 * Tests the DateTime double: whole days counted from 1899-12-30, with the time of day as the
 * fraction. Each value is checked as it splits back into QDate and QTime, with millisecond
 * rounding applied first. Further cases cover values outside years 1 to 9999 and the Sunday-first
 * weekday numbering.
 */
#include "foundation/utils/DateTime.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(DateTimeTest, DaysCountFromTheZeroDateAndTheFractionIsTheTimeOfDay)
{
    struct Case {
        QDate date;
        QTime time;
        DateTime value;
    } cases[] = {
        {{1899, 12, 30}, {0, 0}, 0},
        {{1899, 12, 31}, {18, 0}, 1.75},
        {{1900, 3, 1}, {0, 0}, 61},
        {{2013, 10, 21}, {6, 0}, 41568.25},
        {{1899, 12, 29}, {6, 0}, -1.25}, // before the zero date the fraction still counts forward
        {{1, 1, 1}, {12, 0}, -693593.5},
        {{9999, 12, 31}, {0, 0}, 2958465},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // Each case must hold three ways: composing gives the value, and splitting the value gives
        // back the same date and time.
        EXPECT_EQ(ComposeDateTime(c.date, c.time), c.value);
        EXPECT_EQ(DateTimeToDate(c.value), c.date);
        EXPECT_EQ(DateTimeToTime(c.value), c.time);
    }
}

TEST(DateTimeTest, ValuesAreTakenToTheMillisecondBeforeSplitting)
{
    // This value is 0.4 ms short of day 41569. Rounding to the millisecond carries it to the next
    // day at 00:00, so date and time must both be split after the same rounding.
    const DateTime almostMidnight = 41568 + (86400000.0 - 0.4) / 86400000.0;
    EXPECT_EQ(DateTimeToDate(almostMidnight), QDate(2013, 10, 22));
    EXPECT_EQ(DateTimeToTime(almostMidnight), QTime(0, 0));
    EXPECT_EQ(DateTimeToTime(TimeToDateTime(QTime(9, 5, 7, 123))), QTime(9, 5, 7, 123));
}

TEST(DateTimeTest, ValuesOutsideTheYearsOneTo9999AreNoDates)
{
    // -693594 is the day before year 1 starts (-693593 is its first day), and 2958466 is the day
    // after 9999-12-31. 2958465.999999999 rounds up past the last day, and NaN and infinity are
    // refused as well.
    for (DateTime value : {-693594.0, 2958466.0, 2958465.999999999, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(DateTimeToDate(value).isValid()) << value;
        EXPECT_EQ(DayOfWeek(value), 0) << value;
    }
    EXPECT_FALSE(DateTimeToTime(std::numeric_limits<double>::quiet_NaN()).isValid());
    EXPECT_EQ(DateToDateTime(QDate()), 0);
}

TEST(DateTimeTest, WeekdaysRunFromSundayOneToSaturdaySeven)
{
    EXPECT_EQ(DayOfWeek(0), 7);                                   // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(DateToDateTime({2013, 10, 20})), 1);      // Sunday
    EXPECT_EQ(DayOfWeek(DateToDateTime({2013, 10, 21}) + 0.9), 2); // Monday evening
    EXPECT_EQ(DayOfWeek(-1.5), 6);                                // Friday 1899-12-29 noon
}

} // namespace
