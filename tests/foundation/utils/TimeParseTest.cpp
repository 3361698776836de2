/*
 * Checks that TryStrToTime reads hours with optional minutes, seconds and milliseconds, plus an
 * am/pm word or the marks م and ص on either side, and reports refusal by its return value, while
 * StrToTime throws AppError instead.
 */
#include "foundation/utils/TimeParse.h"

#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeParse, ReadsTimesWithTheProcessMarksOrAmPm)
{
    const struct {
        const char *text;
        QTime time; // invalid: refused
    } cases[] = {
        {"9", QTime(9, 0)},
        {"9:5 م", QTime(21, 5)},
        {"ص 7:15", QTime(7, 15)},
        {"12:30 am", QTime(0, 30)},
        {"12:30 PM", QTime(12, 30)},
        {" 1 : 02 pM ", QTime(13, 2)},
        {"23:59:59.5", QTime(23, 59, 59, 5)},
        {"24:00", QTime()},
        {"0 pm", QTime()},
        {"13 am", QTime()},
        {"9:", QTime()},
        {"9:5x", QTime()},
        {"12345", QTime()},
        {"", QTime()},
        {"pm", QTime()},
    };
    for (const auto &c : cases) {
        QTime time;
        // The result must match whether a time is expected; "12:30 am" shows 12 am becomes hour 0,
        // while "12:30 PM" stays 12.
        EXPECT_EQ(TryStrToTime(QString::fromUtf8(c.text), time), c.time.isValid()) << c.text;
        if (c.time.isValid()) {
            EXPECT_EQ(time, c.time) << c.text;
        }
    }
    // Hour 25 is out of range, as "24:00" is above.
    EXPECT_THROW(StrToTime("25:00"), AppError);
}

} // namespace
