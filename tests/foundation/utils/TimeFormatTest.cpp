/*
 * Tests FormatTime and FormatDateTime. The default time text comes from process-wide settings:
 * twelve-hour, unpadded, with Arabic marks. In patterns, 'n' is the minute and 'm' is the minute
 * right after an hour and the month otherwise. Quoted text is literal, and only an am/pm mark
 * after the hour makes the clock twelve-hour. Looping or unknown patterns and values with no date
 * raise AppError.
 */
#include "foundation/utils/TimeFormat.h"

#include "platform/core/Errors.h"
#include "foundation/utils/IntDates.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Builds a time on 21 Oct 2013.
DateTime at(int hour, int minute, int second = 0, int msec = 0)
{
    return ComposeDateTime({2013, 10, 21}, {hour, minute, second, msec});
}

TEST(TimeFormatTest, StartUpFormatIsTwelveHoursWithoutZerosAndTheArabicMarks)
{
    struct Case {
        DateTime value;
        const char *text;
    } cases[] = {
        {at(9, 5), "9:5 ص"},   {at(0, 0), "12:0 ص"},  {at(12, 0), "12:0 م"},
        {at(15, 45), "3:45 م"}, {at(23, 59), "11:59 م"}, {IntTimeToTime(905), "9:5 ص"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatTime(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(TimeFormatTest, PatternsOfTheProgramSyntax)
{
    struct Case {
        const char *pattern;
        DateTime value;
        const char *text;
    } cases[] = {
        {"h:nn ampm", at(9, 30), "9:30 ص"},
        {"h:nn ampm", at(15, 45), "3:45 م"},
        {"h:nn", at(15, 45), "15:45"}, // without a mark the clock runs to 24 hours
        {"h:nn", at(0, 5), "0:05"},
        {"hh:nn:ss", at(9, 5, 7), "09:05:07"},
        {"hh:mm", at(9, 5), "09:05"},                // m right after an hour is the minute
        {"h:m:s.zzz", at(9, 5, 7, 42), "9:5:7.042"},
        {"h:n:s.z", at(9, 5, 7, 42), "9:5:7.42"},
        {"hh:nn am/pm", at(13, 5), "01:05 pm"},
        {"hh:nn AM/PM", at(1, 5), "01:05 AM"},
        {"h a/p", at(12, 0), "12 p"},
        {"h 'at' nn", at(9, 5), "9 at 05"},          // quoted text is no specifier
        {"h \"h\" ampm", at(21, 0), "9 h م"},
        {"ampm h", at(21, 0), "م 21"},               // only a mark after the hour makes it twelve-hour
        {"h \"ampm\" nn", at(21, 0), "21 ampm 00"},  // nor does a quoted one
        {"d/m/yyyy", at(9, 5), "21/10/2013"},        // m after d is the month
        {"dd-mm-yy hh:mm", at(9, 5), "21-10-13 09:05"},
        {"t | tt", at(9, 5), "9:5 ص | 9:5 ص"},
        {"x", at(9, 5), "x"},
        {"", at(9, 5), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, c.value), QString::fromUtf8(c.text)) << c.pattern;
}

TEST(TimeFormatTest, SettingsChangeTheDefaultTextForTheWholeProcess)
{
    // The settings hold for the whole process, so the originals are put back at the end.
    const TimeFormatSettings original = ProcessTimeFormat();
    TimeFormatSettings settings = original;
    settings.longTimeFormat = "hh:nn:ss";
    settings.timeSeparator = ".";
    SetProcessTimeFormat(settings);
    EXPECT_EQ(FormatTime(at(9, 5, 7)), "09.05.07");
    // 't' expands the short format, which also takes the new separator.
    EXPECT_EQ(FormatDateTime("t", at(9, 5, 7)), QString::fromUtf8("9.5 ص"));
    SetProcessTimeFormat(original);
    EXPECT_EQ(FormatTime(at(9, 5, 7)), QString::fromUtf8("9:5 ص"));
}

TEST(TimeFormatTest, UnwritableValuesAndPatternsRaiseClearErrors)
{
    // Each format expands to the other, so expansion never ends and must raise instead.
    TimeFormatSettings looping;
    looping.shortTimeFormat = "tt";
    looping.longTimeFormat = "t";
    EXPECT_THROW(FormatDateTime("t", at(9, 5), looping), AppError);
    // Weekday names, month names, 'c' and 'ee' are not written and raise.
    for (const char *pattern : {"dddd", "mmm", "c", "ee"})
        EXPECT_THROW(FormatDateTime(pattern, at(9, 5)), AppError) << pattern;
    EXPECT_THROW(FormatTime(std::numeric_limits<double>::quiet_NaN()), AppError);
    // 1e9 days is past any date that can be written.
    EXPECT_THROW(FormatTime(1e9), AppError);
}

} // namespace
