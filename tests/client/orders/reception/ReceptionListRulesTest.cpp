/*
 * Checks CallPeriodMinutes, which turns a call stamp and the server's present stamp into elapsed
 * minutes, and PeriodText, which renders those minutes as hours and leftover minutes, over a table
 * of cases.
 */
#include "client/orders/reception/ReceptionListRules.h"

#include <gtest/gtest.h>

namespace {

// The time since the driver was called, as minutes and as the list's "h:m" text.
TEST(ReceptionListPeriod, CountsWholeDaysAndTheMinutesOfTheDay)
{
    struct Case
    {
        const char *what;
        int callDate, callTime, nowDate, nowTime;
        int minutes;
        const char *text;
    };
    // Each whole day counts 1440 minutes: a call at 10:00 the day before and a present of 11:00
    // give 1440 + 60 = 1500, shown as "25:0". No call, an impossible date and a call after the
    // present all give 0.
    const Case cases[] = {
        {"yesterday 10:00, now 11:00", 20260310, 1000, 20260311, 1100, 1500, "25:0"},
        {"yesterday 10:00, now 09:00", 20260310, 1000, 20260311, 900, 1380, "23:0"},
        {"over midnight", 20260310, 2330, 20260311, 10, 40, "0:40"},
        {"the same day", 20260310, 950, 20260310, 1010, 20, "0:20"},
        {"no leading zeros", 20260310, 900, 20260311, 1105, 1565, "26:5"},
        {"over a month's end", 20260131, 2300, 20260201, 100, 120, "2:0"},
        {"over a year's end", 20251231, 2200, 20260101, 130, 210, "3:30"},
        {"over a leap day", 20240228, 1200, 20240301, 1200, 2880, "48:0"},
        {"a call at midnight", 20260310, 0, 20260310, 45, 45, "0:45"},
        {"no call", 0, 0, 20260310, 1200, 0, "0:0"},
        {"a call date that is no day", 20260230, 1000, 20260310, 1200, 0, "0:0"},
        {"a call ahead of the server's clock", 20260310, 1200, 20260310, 1100, 0, "0:0"},
    };
    for (const Case &c : cases) {
        const int minutes = CallPeriodMinutes(c.callDate, c.callTime, c.nowDate, c.nowTime);
        EXPECT_EQ(minutes, c.minutes) << c.what;
        // Each case checks both the minutes and their text, so a wrong count and a wrong rendering
        // fail apart.
        EXPECT_EQ(PeriodText(minutes), QString::fromLatin1(c.text)) << c.what;
    }
}

} // namespace
