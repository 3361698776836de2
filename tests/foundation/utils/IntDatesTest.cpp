/*
 * Tests integer dates in yyyymmdd form and times in hhmm form. It covers conversion to and from
 * DateTime doubles and text, validity ranges, and Hijri detection by year. It also covers
 * conversion between the Gregorian and the arithmetic Islamic calendars, month lengths, month and
 * year steps, and long weekday texts that follow the layout direction. Sweeps over whole calendar
 * ranges are compared against QCalendar's IslamicCivil system. Extreme integers must neither hang
 * the code nor overflow.
 */
#include "foundation/utils/IntDates.h"

#include "tests/support/QtPrinters.h"

#include <QCalendar>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Packs QCalendar's year, month and day into yyyymmdd so the sweeps can compare them with the
// converter's output.
int toIntDate(const QCalendar::YearMonthDay &parts)
{
    return MakeIntDate(parts.year, parts.month, parts.day);
}

// DateToIntDate drops the time fraction and gives 0 for zero, negative values and values too far
// out to be a date. IntDateToDate gives 0 for any integer that is no Gregorian day, and reads a
// Hijri-year integer as that Gregorian year.
TEST(IntDatesTest, DateTimesBecomeIntegerDatesAndBack)
{
    const DateTime oct21 = DateToDateTime({2013, 10, 21});
    struct Case {
        DateTime value;
        int intDate;
    } toInt[] = {
        {oct21, 20131021},
        {oct21 + 0.75, 20131021},
        {0.5, 18991230}, // any value above zero is a date
        {0, 0},
        {-400, 0}, // before the zero date counts as empty
        {1e9, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case &c : toInt)
        EXPECT_EQ(DateToIntDate(c.value), c.intDate) << c.value;

    struct Back {
        int intDate;
        DateTime value;
    } toDate[] = {
        {20131021, oct21},
        {20120229, DateToDateTime({2012, 2, 29})},
        {14341217, DateToDateTime({1434, 12, 17})}, // no conversion: a day of that Gregorian year
        {20130229, 0},
        {20131300, 0},
        {100000101, 0},
        {-20131021, 0},
        {0, 0},
    };
    for (const Back &c : toDate)
        EXPECT_EQ(IntDateToDate(c.intDate), c.value) << c.intDate;
}

TEST(IntDatesTest, TimesKeepHoursAndMinutesOnly)
{
    // Only hours and minutes are kept: 9:05:59.999 gives 9 * 100 + 5 = 905, with the seconds
    // dropped rather than rounded.
    EXPECT_EQ(TimeToIntTime(41568 + TimeToDateTime({9, 5, 59, 999})), 905);
    EXPECT_EQ(TimeToIntTime(-1.75), 1800); // before 1899-12-30 the fraction still counts from midnight
    EXPECT_EQ(TimeToIntTime(std::numeric_limits<double>::infinity()), 0);

    struct Case {
        int intTime;
        QTime time;
    } cases[] = {
        {905, {9, 5}}, {0, {0, 0}}, {2359, {23, 59}}, {2400, {0, 0}}, {960, {0, 0}}, {-905, {0, 0}},
    };
    // Hours above 23 or minutes above 59 give 0, so 2400 and 960 end up like -905.
    for (const Case &c : cases)
        EXPECT_EQ(IntTimeToTime(c.intTime), TimeToDateTime(c.time)) << c.intTime;
}

TEST(IntDatesTest, DateTextsReadDayMonthYearOrYearFirstAndWriteThemPadded)
{
    struct Case {
        const char *text;
        int intDate;
    } cases[] = {
        {"5/10/2013", 20131005},
        {"05-10-2013", 20131005},
        {"21.10.2013", 20131021},
        {"1:2:2013", 20130201},
        {"1\\2\\2013", 20130201},
        {" 5 / 10 / 2013 ", 20131005},
        {"25 12 2019", 20191225},
        {"2013/10/5", 20131005},
        {"1445/02/30", 14450230}, // read, not checked
        {"31/2/2013", 20130231},
        {"32/1/5", 320105}, // above 31 the first is the year
        {"5--2013", 0},
        {"-5/10/2013", 0},
        {"x/10/2013", 0},
        {"5/10", 0},
        {"5/10/2013/1", 0},
        {"5/10/2013x", 0},
        {"", 0},
        {"5/10/99999999999", 0},
        {"5/100/2013", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextToIntDate(c.text), c.intDate) << c.text;

    // Day and month are padded to two digits and the year to four, so 990101 reads 01-01-0099.
    EXPECT_EQ(IntDateToText(20131021), "21-10-2013");
    EXPECT_EQ(IntDateToText(20131005), "05-10-2013");
    EXPECT_EQ(IntDateToText(990101), "01-01-0099");
    EXPECT_EQ(IntDateToText(0), "00-00-0000");

    // SetIntDateDay replaces the last two digits through its reference.
    int date = 20131021;
    SetIntDateDay(date, 5);
    EXPECT_EQ(date, 20131005);
}

// Where TextToIntDate refuses, the library's reader of the same separators takes what it finds:
// each field up to the next separator, 0 for a missing field or one that is no number.
TEST(IntDatesTest, TextToDateReadsDayMonthAndYearWithoutChecks)
{
    // Fields go in by position as day + 100 * month + 10000 * year. So "2013/10/5" gives 2013 +
    // 1000 + 50000 = 53013, and "5--10" gives 5 + 0 + 100000.
    struct Case {
        const char *text;
        int intDate;
    } cases[] = {
        {"25/12/2019", 20191225}, {"25-12", 1225},
        {"25 12 2019", 20191225}, {"1.2.2020", 20200201},
        {"3\\4:2021", 20210403},  {"25/xx/2019", 20190025},
        {"31/02/2019", 20190231}, {"5--10", 100005},
        {"2013/10/5", 53013},     {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextToDate(QString::fromLatin1(c.text)), c.intDate) << c.text;
}

// Only the year part decides: 1300 to 1499 counts as Hijri, and zero and negative values never do.
TEST(IntDatesTest, TheYearTellsTheCalendar)
{
    struct Case {
        int intDate;
        bool hijri;
    } cases[] = {
        {13000101, true},  {14991231, true},  {14340001, true},  {14351230, true}, // the day is not looked at
        {12991230, false}, {15000101, false}, {20131021, false}, {0, false},       {-14341217, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsHijriIntDate(c.intDate), c.hijri) << c.intDate;
}

// The edges of the hhmm and yyyymmdd forms that the server's checks, the screens' typed dates,
// the date fields and the slash texts of the reports take: only what the clock and the calendar
// have, Hijri days by the calendar's own month lengths where both calendars are taken
// (IsValidIntDate takes both).
TEST(IntDatesTest, TimesOfDayAndCalendarDatesHoldOnlyWhatTheCalendarHas)
{
    // time means hours 0..23 and minutes 0..59; date means a real Gregorian day of 1900..2099.
    // eitherCalendar additionally accepts real Hijri days of 1300..1499, using Hijri month
    // lengths.
    const struct {
        qint64 value;
        bool time;
        bool date;
        bool eitherCalendar;
    } cases[] = {
        {0, true, false, false},          {2359, true, false, false},      {2360, false, false, false},
        {2400, false, false, false},      {959, true, false, false},       {-1, false, false, false},
        {99999, false, false, false},     {20240229, false, true, true},   {20230229, false, false, false},
        {20250230, false, false, false},  {20250231, false, false, false}, {20261231, false, true, true},
        {20261301, false, false, false},  {20260100, false, false, false}, {18991231, false, false, false},
        {21000101, false, false, false},  {19000101, false, true, true},   {20991231, false, true, true},
        {14450101, false, false, true},   {14450130, false, false, true},  {14450229, false, false, true},
        {14450230, false, false, false},  {14451230, false, false, true},  {14461230, false, false, false},
        {14451301, false, false, false},  {14450100, false, false, false}, {13000101, false, false, true},
        {12991230, false, false, false},  {14991229, false, false, true},  {15000101, false, false, false},
        {99999999, false, false, false},  {20130231, false, false, false}, {14351230, false, false, false},
        {-20131021, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsTimeOfDay(c.value), c.time) << c.value;
        EXPECT_EQ(IsCalendarDate(c.value), c.date) << c.value;
        EXPECT_EQ(IsCalendarDate(c.value, DateCalendars::GregorianOrHijri), c.eitherCalendar) << c.value;
        EXPECT_EQ(IsValidIntDate(int(c.value)), c.eitherCalendar) << c.value;
    }
    const struct {
        int year;
        bool gregorian, eitherCalendar;
    } years[] = {{1299, false, false}, {1300, false, true}, {1499, false, true}, {1500, false, false},
                 {1899, false, false}, {1900, true, true},  {2099, true, true},  {2100, false, false}};
    for (const auto &y : years) {
        EXPECT_EQ(IsCalendarYear(y.year), y.gregorian) << y.year;
        EXPECT_EQ(IsCalendarYear(y.year, DateCalendars::GregorianOrHijri), y.eitherCalendar) << y.year;
    }
}

// ConvertIntDateCalendar picks its direction from the year, so a Hijri result is sent back only
// when its year lies in 1300..1499. 15000101 is therefore treated as Gregorian.
TEST(IntDatesTest, CalendarConversionOfKnownDays)
{
    struct Case {
        int gregorian, hijri;
    } cases[] = {
        {20131021, 14341217}, {20000101, 14200925}, {19000301, 13171029}, {20991231, 15231019},
        {18821111, 13000101}, {20131103, 14341230}, // the last day of a leap year
        {20761126, 14991230}, {20761127, 15000101},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConvertIntDateCalendar(c.gregorian), c.hijri) << c.gregorian;
        if (IsHijriIntDate(c.hijri)) {
            EXPECT_EQ(ConvertIntDateCalendar(c.hijri), c.gregorian) << c.hijri;
        }
    }
    // From 1500 on a Hijri date is taken for Gregorian again.
    EXPECT_EQ(ConvertIntDateCalendar(15000101), ConvertIntDateCalendar(ConvertIntDateCalendar(20761127)));
    EXPECT_FALSE(IsHijriIntDate(ConvertIntDateCalendar(15000101)));
    // The thirtieth day of month 12 in a common year is the first day of the next year.
    EXPECT_EQ(ConvertIntDateCalendar(14351230), DateToIntDate(IntDateToDate(ConvertIntDateCalendar(14351229)) + 1));
}

// Unlike TextToIntDate, this reads only '/' with optional spaces, day first. It accepts only real
// Gregorian days of 1900..2099: blank text gives 0, and any refusal gives nullopt.
TEST(IntDatesTest, SlashTextsAreReadAsDayMonthYearAndOnlyRealDaysPass)
{
    const struct {
        const char *text;
        std::optional<int> date;
    } cases[] = {
        {"5 / 3 / 2024", 20240305},
        {"05/03/2024", 20240305},
        {" 29 / 2 / 2024 ", 20240229},
        {"12 / 1 / 2024", 20240112}, // not read month first
        {"31 / 12 / 1999", 19991231},
        {"", 0},
        {"   ", 0},
        {"31 / 2 / 2024", std::nullopt},
        {"29 / 2 / 2023", std::nullopt},
        {"1 / 13 / 2024", std::nullopt},
        {"0 / 1 / 2024", std::nullopt},
        {"2024 / 3 / 5", std::nullopt},
        {"5 / 3 / 24", std::nullopt},
        {"5-3-2024", std::nullopt},
        {"5 / 3", std::nullopt},
        {"5 / 3 / 2024 / 1", std::nullopt},
        {"5 / 3 / 2024x", std::nullopt},
        {"١ / ٣ / ٢٠٢٤", std::nullopt},
        {"1 / 1 / 1899", std::nullopt},
        {"1 / 1 / 2100", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SlashTextToIntDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

// Integers that are not Hijri pass through unchanged, 0 included.
TEST(IntDatesTest, GregorianDateConvertsOnlyHijriDates)
{
    EXPECT_EQ(GregorianDate(14341217), 20131021);
    EXPECT_EQ(GregorianDate(20131021), 20131021);
    EXPECT_EQ(GregorianDate(0), 0);
}

// Our calendar is the arithmetic (civil) Islamic calendar with its era one day earlier than
// Qt's: a Gregorian day here has the Hijri date that Qt gives to the day after it.
TEST(IntDatesTest, EveryDayFrom1900To2099ConvertsAndComesBack)
{
    // Every day of 1900..2099 must match Qt's date for the following day and must convert back
    // exactly.
    const QCalendar civil(QCalendar::System::IslamicCivil);
    ASSERT_TRUE(civil.isValid());
    for (QDate day(1900, 1, 1); day <= QDate(2099, 12, 31); day = day.addDays(1)) {
        int d = day.day(), m = day.month(), y = day.year();
        // The conversion overwrites d, m and y in place, so the same variables then feed
        // HijriToGregorian.
        GregorianToHijri(d, m, y);
        const int hijri = MakeIntDate(y, m, d);
        ASSERT_EQ(hijri, toIntDate(civil.partsFromDate(day.addDays(1)))) << day.toString(Qt::ISODate).toStdString();
        HijriToGregorian(d, m, y);
        ASSERT_EQ(QDate(y, m, d), day) << hijri;
    }
}

// Gregorian February follows the century rule: 1900 has 28 days and 2000 has 29. The last Hijri
// month has 30 days in a leap year such as 1434 and 29 in 1435.
TEST(IntDatesTest, MonthLengthsInBothCalendars)
{
    struct Case {
        int intDate, days;
    } cases[] = {
        {20130201, 28}, {20120201, 29}, {19000201, 28}, {20000201, 29}, {20131031, 31}, {20130415, 30},
        {14340101, 30}, {14340201, 29}, {14341201, 30}, {14351201, 29}, {14351215, 29},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DaysInIntDateMonth(c.intDate), c.days) << c.intDate;

    const QCalendar civil(QCalendar::System::IslamicCivil);
    for (int year = 1300; year <= 1499; ++year)
        for (int month = 1; month <= 12; ++month)
            ASSERT_EQ(DaysInIntDateMonth(MakeIntDate(year, month, 1)), civil.daysInMonth(month, year))
                << year << "-" << month;
}

// A step keeps the start date's calendar and clamps the day to the length of the month reached. So
// 14341230 plus 12 months lands on the 29th, and 0 stays 0.
TEST(IntDatesTest, MonthStepsStayInTheDatesOwnCalendar)
{
    struct Case {
        int intDate, months, result;
    } cases[] = {
        {20130131, 1, 20130228},   {20120131, 1, 20120229},  {20131215, 1, 20140115},
        {20130115, -1, 20121215},  {20130331, -13, 20120229}, {20131021, 24, 20151021},
        // Hijri dates move by Hijri months, the day kept within the month reached.
        {13171001, 1, 13171101},   {14300130, 1, 14300229},  {14341230, 12, 14351229},
        {14340101, -1, 14331201},  {14340315, -27, 14311215}, {14991215, 1, 15000115},
        {0, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IncIntDateMonth(c.intDate, c.months), c.result) << c.intDate << " + " << c.months;

    // Year steps clamp the same way: 20120229 plus one year gives 20130228.
    EXPECT_EQ(IncIntDateYear(20120229, 1), 20130228);
    EXPECT_EQ(IncIntDateYear(14341230, -1), 14331229);
}

// Day 30 is out of range in a 29-day month, yet a step from it must land on the neighbouring
// month's last day. next + length - 1 is that day because the day occupies the units of the
// integer.
TEST(IntDatesTest, EveryHijriMonthStepReachesTheNeighbouringMonth)
{
    // Years start at 1301 and stop at 1498, so both neighbouring months stay inside the Hijri
    // range 1300..1499.
    for (int year = 1301; year <= 1498; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int last = MakeIntDate(year, month, 30);
            const int next = month == 12 ? MakeIntDate(year + 1, 1, 1) : MakeIntDate(year, month + 1, 1);
            const int previous = month == 1 ? MakeIntDate(year - 1, 12, 1) : MakeIntDate(year, month - 1, 1);
            ASSERT_EQ(IncIntDateMonth(last, 1), next + DaysInIntDateMonth(next) - 1) << last;
            ASSERT_EQ(IncIntDateMonth(last, -1), previous + DaysInIntDateMonth(previous) - 1) << last;
        }
    }
}

// Nonsense integers from a file or the wire must neither hang the loops nor overflow.
TEST(IntDatesTest, ExtremeIntegersGiveSomeAnswer)
{
    // Every call must return for int extremes and overflowing step counts; only the results that
    // must be empty, zero or false are checked.
    for (int value : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1, 13000000, 99999999}) {
        SCOPED_TRACE(value);
        ConvertIntDateCalendar(value);
        DaysInIntDateMonth(value);
        IncIntDateMonth(value, std::numeric_limits<int>::max());
        IncIntDateYear(value, std::numeric_limits<int>::min());
        EXPECT_EQ(IntDateToLongText(value), QString());
        EXPECT_EQ(IntDateToDate(value), 0);
        EXPECT_EQ(IntTimeToTime(value), 0);
        EXPECT_FALSE(IsValidIntDate(value));
    }
}

// Restores left-to-right after each test, because the layout direction is application-wide and
// selects the text language.
class LongTextTest : public ::testing::Test
{
protected:
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

TEST_F(LongTextTest, NamesFollowTheCalendarAndTheLanguage)
{
    struct Case {
        int intDate;
        const char *english, *arabic;
    } cases[] = {
        {20131021, "Mon. 21 October, 2013", "الإثنين 21 أكتوبر, 2013"},
        {14341217, "Mon. 17 Dul-Hija, 1434", "الإثنين 17 ذوالحجة, 1434"},
        {20131019, "Sat. 19 October, 2013", "السبت 19 أكتوبر, 2013"},
        {20131025, "Fri. 25 October, 2013", "الجمعة 25 أكتوبر, 2013"},
        {14340906, "Sat. 6 Ramadan, 1434", "السبت 6 رمضان, 1434"},
        {20130105, "Sat. 5 January, 2013", "السبت 5 يناير, 2013"},
    };
    for (const Case &c : cases) {
        // The direction is set before each call because IntDateToLongText reads it to choose
        // between English and Arabic names.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        EXPECT_EQ(IntDateToLongText(c.intDate), QString::fromUtf8(c.english));
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ(IntDateToLongText(c.intDate), QString::fromUtf8(c.arabic));
    }
}

// Such an integer has no weekday and may have no month name to give.
TEST_F(LongTextTest, AnIntegerThatIsNoDayOfItsCalendarGivesAnEmptyText)
{
    // 14351230 is refused because 1435 is a common year, while 14341230 below is accepted.
    for (const int intDate : {0, 20131321, 20131000, 20130229, 14351230, 14340021, 99991232, -20131021})
        EXPECT_EQ(IntDateToLongText(intDate), QString()) << intDate;
    EXPECT_EQ(IntDateToLongText(20120229), QStringLiteral("Wed. 29 February, 2012"));
    EXPECT_EQ(IntDateToLongText(14341230), QStringLiteral("Sun. 30 Dul-Hija, 1434")) << "a leap year's last day";
}

} // namespace
