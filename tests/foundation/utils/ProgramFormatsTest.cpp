/*
 * Tests text-to-number reading that returns std::optional, so failure is told apart from zero, and
 * reading and writing dates as "dd/mm/yyyy". A time is added only when the value is not midnight,
 * written on a twelve-hour clock with an Arabic mark. Round trips, two-digit years and impossible
 * dates are checked.
 */
#include "foundation/utils/ProgramFormats.h"
#include "foundation/utils/TextUtils.h"
#include "platform/core/Errors.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TextToInt, TellsZeroFromNoNumber)
{
    EXPECT_EQ(TextToInt(QStringLiteral("0")), 0);
    EXPECT_EQ(TextToInt(QStringLiteral(" -12")), -12);
    // A leading space is accepted, as " -12" shows. An empty text, a letter, a value past the int
    // range, a trailing space and Arabic-Indic digits each give no value.
    for (const char *text : {"", "x", "2147483648", "12 ", "\u0661\u0662"})
        EXPECT_FALSE(TextToInt(QString::fromUtf8(text)).has_value()) << text;
}

TEST(TextToFloat, ReadsPointDecimalsOnly)
{
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"1.5", 1.5},
        {" -0.25 ", -0.25},
        {"+3", 3},
        {"3.", 3},
        {".5", 0.5},
        {"1e3", 1000},
        {"2.5E-2", 0.025},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {"1e999", std::nullopt},
        {"nan", std::nullopt},
        {"\u0661.\u0665", std::nullopt}, // Arabic-Indic digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToFloat(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Builds a DateTime from calendar parts; the time defaults to midnight.
DateTime dateTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return ComposeDateTime(QDate(year, month, day), QTime(hour, minute));
}

TEST(DateText, WritesDayMonthYearAndTheTimeUnlessMidnight)
{
    EXPECT_EQ(DateToText(dateTime(2013, 10, 21, 15, 5)), QStringLiteral("21/10/2013"));
    EXPECT_EQ(DateTimeToText(dateTime(2013, 10, 21)), QStringLiteral("21/10/2013"));
    // A time other than midnight is written unpadded on a twelve-hour clock: 15:05 becomes "3:5"
    // with the Arabic PM mark.
    EXPECT_EQ(DateTimeToText(dateTime(2013, 3, 5, 15, 5)), QStringLiteral("05/03/2013 3:5 م"));
    // NaN is no date, so writing it raises an error instead of returning text.
    EXPECT_THROW(DateToText(std::numeric_limits<double>::quiet_NaN()), AppError);
}

TEST(DateText, ReadsBackWhatItWritesAndRefusesNoDays)
{
    for (const DateTime value : {dateTime(2013, 10, 21), dateTime(2013, 3, 5, 15, 5), dateTime(2000, 2, 29, 9, 59)})
        EXPECT_EQ(TextToDateTime(DateTimeToText(value)), value) << DateTimeToText(value).toStdString();

    EXPECT_EQ(TextToDay(QStringLiteral("5/3/2013")), dateTime(2013, 3, 5));
    EXPECT_EQ(TextToDateTime(QStringLiteral("05/03/2013 13:05")), dateTime(2013, 3, 5, 13, 5));
    // "12:00 am" reads as midnight, the same value as the bare date.
    EXPECT_EQ(TextToDateTime(QStringLiteral("05/03/2013 12:00 am")), dateTime(2013, 3, 5));
    const int year = QDate::currentDate().year();
    // A two-digit year equal to this year's last two digits reads back as this year.
    EXPECT_EQ(TextToDay(QStringLiteral("1/1/%1").arg(year % 100)), dateTime(year, 1, 1));

    // Impossible days or months, other separators, a missing year, trailing junk, hour 25, a
    // 24-hour hour with a mark, and an unknown mark are all refused.
    for (const char *text : {"", "31/02/2013", "21/13/2013", "21-10-2013", "21/10", "21/10/2013 x",
                             "21/10/2013 25:00", "21/10/2013 13:00 PM", "21/10/2013 9:5 zz"})
        EXPECT_FALSE(TextToDateTime(QString::fromUtf8(text)).has_value()) << text;
    // TextToDay refuses a text that carries a time.
    EXPECT_FALSE(TextToDay(QStringLiteral("21/10/2013 9:05")).has_value());
}

} // namespace
