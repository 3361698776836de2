/*
 * Tests the conversions between a DateTime number and the integers YYYYMMDD and HHMM, where a
 * value that has no valid date or time gives 0. It also checks that RaiseErrorText throws an
 * AppError carrying its text.
 */
#include "foundation/utils/LegacyBase.h"

#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>
#include <tuple>
#include <utility>

namespace {

TEST(Legacy, DateAndTimeNumbersOfADateTime)
{
    const DateTime afternoon = ComposeDateTime(QDate(2013, 10, 21), QTime(12, 30));
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Day 0 is 30 Dec 1899 at midnight. -1.25 gives the day before, at 6:00, so the quarter day
    // counts forward from that midnight. NaN and 1e9 have no date, and both parts give 0.
    const std::tuple<DateTime, int, int> dates[] = {
        {afternoon, 20131021, 1230},
        {0, 18991230, 0},
        {-1.25, 18991229, 600},
        {notANumber, 0, 0},
        {1e9, 0, 0},
    };
    for (const auto &[value, ymd, hm] : dates) {
        EXPECT_EQ(DateToYMD(value), ymd) << value;
        EXPECT_EQ(TimeToHM(value), hm) << value;
    }

    // 2400, minute 60 (1260) and negative times are out of range, and each of them turns into time
    // 0.
    const std::pair<qint16, DateTime> times[] = {
        {1230, 12.5 / 24}, {0, 0}, {2359, (23 * 60 + 59) / 1440.0}, {2400, 0}, {1260, 0}, {-30, 0},
    };
    for (const auto &[hm, time] : times)
        EXPECT_DOUBLE_EQ(HMToTime(hm), time) << hm;
}

TEST(Legacy, RaiseErrorTextThrowsItsText)
{
    try {
        RaiseErrorText("No voucher.");
        // This line is reached only when the call returns instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const AppError &error) {
        EXPECT_EQ(error.message(), "No voucher.");
    }
}

} // namespace
