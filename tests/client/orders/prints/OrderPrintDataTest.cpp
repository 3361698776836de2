/*
 * Tests the print text builders without a database or report. JobOrderTexts turns integer dates
 * into "d / m / yyyy" strings and leaves a zero date empty. OrderReceiptTexts turns a receipt row
 * into order and driver texts and asks a fake lookup service for the driver's names and phone only
 * when the row has a driver step.
 */
#include "client/orders/prints/OrderPrintData.h"

#include "tests/client/core/FakeScreenLookups.h"

#include <gtest/gtest.h>

namespace {

TEST(JobOrderTexts, DatesShowDayMonthYearAndAMissingDateShowsNothing)
{
    // For example, 20240305 becomes "5 / 3 / 2024" with no zero padding, and the zero applicable
    // date becomes an empty text.
    const PrintTexts texts = JobOrderTexts(20240305, 20241123, 0, 20240101);
    EXPECT_EQ(texts, (PrintTexts{{"sOrderDate", "5 / 3 / 2024"},
                                 {"sDeliveryDate", "23 / 11 / 2024"},
                                 {"sApplicableDate", ""},
                                 {"sColorTestDate", "1 / 1 / 2024"}}));
}

TEST(OrderReceiptTexts, ACalledDriverIsLookedUpByHisId)
{
    FakeScreenLookups lookups;
    // Each answer is registered under its table, column and condition; the phone query uses
    // "Driver_id =7", with a space before the equals sign.
    lookups.answerLookup("Drivers", "name_a", "Driver_id=7", "سالم");
    lookups.answerLookup("Drivers", "name_e", "Driver_id=7", "Salem");
    lookups.answerLookup("Drivers", "Phone", "Driver_id =7", "0551234567");
    // The row holds the order date, the order time, driver id 7, the driver date and the driver
    // time; times in hhmm form print as "9:30" and "14:15".
    const PrintTexts texts = OrderReceiptTexts({20240305, 930, 7, 20240306, 1415}, lookups);
    EXPECT_EQ(texts, (PrintTexts{{"sOrderDate", "5 / 3 / 2024"},
                                 {"sOrderTime", "9:30"},
                                 {"DriverNameA", "سالم"},
                                 {"DriverNameE", "Salem"},
                                 {"DriverPhone", "0551234567"},
                                 {"sDriverTime", "14:15"},
                                 {"sDriverDate", "6 / 3 / 2024"}}));
    // One lookup per driver field: the two names and the phone.
    EXPECT_EQ(lookups.asked().size(), 3);
}

// Without a driver row the joined step is null: nothing is looked up and the driver's texts,
// like the order's own step when it is missing, stay empty (not a date of zeros or midnight).
TEST(OrderReceiptTexts, WithoutADriverOrAnOrderStepTheirTextsAreEmpty)
{
    // Each case gives a row and the order date and time texts expected from it.
    const struct {
        TReceiptRow row;
        const char *orderDate;
        const char *orderTime;
    } cases[] = {
        {{20240305, 0, 0, 0, std::nullopt}, "5 / 3 / 2024", "0:00"},
        {{0, std::nullopt, 0, 0, std::nullopt}, "", ""},
    };
    // An order time of 0 prints "0:00", while a missing one (nullopt) prints nothing; a zero date
    // always prints nothing. Every driver field is present but empty, and no lookup is made.
    for (const auto &c : cases) {
        FakeScreenLookups lookups;
        const PrintTexts texts = OrderReceiptTexts(c.row, lookups);
        EXPECT_EQ(texts.value("sOrderDate"), c.orderDate);
        EXPECT_EQ(texts.value("sOrderTime"), c.orderTime);
        for (const char *field : {"DriverNameA", "DriverNameE", "DriverPhone", "sDriverTime", "sDriverDate"}) {
            ASSERT_TRUE(texts.contains(field)) << field;
            EXPECT_EQ(texts.value(field), "") << field;
        }
        EXPECT_TRUE(lookups.asked().isEmpty());
    }
}

} // namespace
