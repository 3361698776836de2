/*
 * Evaluates the SQL functions that registerLabFunctions adds to a connection, by running SELECT
 * statements on a fresh in-memory database per test. eval turns each outcome into text, a missing
 * value or an "error: " text. This lets tables of expressions and expected results be checked in
 * loops.
 */
#include "server/schema/LabFunctions.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class LabFunctionsTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so every test registers the functions once on its
    // own database.
    void SetUp() override { registerLabFunctions(m_db); }

    // The value of one expression as text; nullopt for NULL; "error: " and the message when the
    // statement fails.
    std::optional<std::string> eval(const std::string &expression)
    {
        try {
            db::Statement statement(m_db, QString::fromStdString("SELECT " + expression));
            // A SELECT of one expression without FROM yields one row.
            EXPECT_TRUE(statement.next()) << expression;
            if (statement.isNull(0))
                return std::nullopt;
            return statement.toText(0).toStdString();
        } catch (const db::DbError &error) {
            return "error: " + error.message().toStdString();
        }
    }

    db::Connection m_db{QStringLiteral(":memory:"), {.create = true}};
};

struct Case
{
    const char *expression;
    std::optional<std::string> expected;
};

// In sp_IntToTimeStr, a second argument of 1 gives twelve-hour text with a suffix, and a third
// argument of 1 switches the suffix letters. A third argument of 2 gives NULL, and 0 or negative
// times answer "". 1159 and 1200 fall on either side of noon. sp_MinIndexToTimeStr takes minutes,
// so 570 = 9 × 60 + 30 and 855 = 14 × 60 + 15.
TEST_F(LabFunctionsTest, AnswerTheDocumentedResults)
{
    // IntToDateStr puts the day first in mode 0 and the year first in mode 1, and mode 7 answers
    // the bare digits. Short numbers match slicing by position: "123" gives "23" as the day, an
    // empty month and "123" as the year. DayName counts Saturday as 1, so 1900-01-01, a Monday, is
    // 3. A second DateDayNo argument of 1 reads the date as Hijri.
    const Case cases[] = {
        // Times of day hhmm.
        {"sp_IntToTimeStr(1415, 0, 0)", "14:15"},
        {"sp_IntToTimeStr(1415, 1, 0)", "02:15p"},
        {"sp_IntToTimeStr(930, 0, 0)", "09:30"},
        {"sp_IntToTimeStr(930, 1, 0)", "09:30a"},
        {"sp_IntToTimeStr(5, 0, 0)", "00:05"},
        {"sp_IntToTimeStr(0, 0, 0)", ""},
        {"sp_IntToTimeStr(-30, 1, 1)", ""},
        {"sp_IntToTimeStr(1200, 1, 1)", "12:00م"},
        {"sp_IntToTimeStr(1159, 1, 1)", "11:59ص"},
        {"sp_IntToTimeStr(2359, 1, 0)", "11:59p"},
        {"sp_IntToTimeStr(1415, 2, 0)", "14:15"},
        {"sp_IntToTimeStr(1415, 1, 2)", std::nullopt},
        {"sp_IntToTimeStr(NULL, 0, 0)", std::nullopt},
        // Minutes since midnight.
        {"sp_MinIndexToTimeStr(570, 0, 0)", "09:30"},
        {"sp_MinIndexToTimeStr(855, 1, 0)", "02:15p"},
        {"sp_MinIndexToTimeStr(720, 1, 1)", "12:00م"},
        {"sp_MinIndexToTimeStr(0, 1, 0)", ""},
        // Integer dates as text.
        {"IntToDateStr(20240305, 0)", "05/03/2024"},
        {"IntToDateStr(20240305, 1)", "2024/03/05"},
        {"IntToDateStr(20240305, 7)", "20240305"},
        {"IntToDateStr(123, 0)", "23//123"},
        {"IntToDateStr(0, 1)", "0//0"},
        {"IntToDateStr(NULL, 0)", std::nullopt},
        // Day names, Saturday first.
        {"DayName(1, 0)", "Saturday"},
        {"DayName(7, 0)", "Friday"},
        {"DayName(2, 1)", "الاحد"},
        {"DayName(5, 1)", "الاربعاء"},
        {"DayName(0, 0)", ""},
        {"DayName(8, 1)", ""},
        {"DayName(3, 2)", ""},
        // Weekdays of real dates: 2024-03-01 was a Friday, 2024-03-02 a Saturday.
        {"DateDayNo(20240301, 0)", "7"},
        {"DateDayNo(20240302, 0)", "1"},
        {"DateDayNo(20240303, 0)", "2"},
        {"DateDayNo(19000101, 0)", "3"},
        {"DateDayName(20240301, 0, 0)", "Friday"},
        {"DateDayName(20240301, 0, 1)", "الجمعة"},
        {"DateDayName(20240301, 0, 5)", ""},
        // Hijri 1445-09-01 is Gregorian 2024-03-10 in the arithmetic calendar, a Sunday.
        {"DateDayNo(14450901, 1)", "2"},
        {"DateDayName(14450901, 1, 0)", "Sunday"},
        // Numeric text is taken as the number it spells.
        {"DateDayNo('20240301', 0)", "7"},
        {"DateDayNo(NULL, 0)", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(LabFunctionsTest, RefuseWhatIsNoDateOrNoNumber)
{
    // Impossible dates, a number beyond 32 bits and a non-numeric text raise errors rather than
    // answering NULL.
    const char *expressions[] = {
        "DateDayNo(20241301, 0)",   // month 13
        "DateDayNo(20230229, 0)",   // not a leap year
        "DateDayNo(2024031, 0)",    // seven digits
        "DateDayNo(14451301, 1)",   // Hijri month 13
        "DateDayName(0, 0, 0)",
        "DayName('Friday', 0)",
        "IntToDateStr(5000000000, 0)",
    };
    for (const char *expression : expressions) {
        const std::optional<std::string> result = eval(expression);
        ASSERT_TRUE(result.has_value()) << expression;
        // rfind from position 0 tests whether the text begins with "error: ".
        EXPECT_EQ(result->rfind("error: ", 0), 0u) << expression << " gave " << *result;
    }
}

TEST_F(LabFunctionsTest, RefuseTheThirtiethDayOfAShortHijriMonth)
{
    // Months 2, 4, 6 ... have 29 days in the arithmetic calendar; month 1 has 30.
    EXPECT_NE(eval("DateDayNo(14450130, 1)")->rfind("error: ", 0), 0u);
    // The first date is accepted and the second refused, as the differing prefix checks show.
    EXPECT_EQ(eval("DateDayNo(14450230, 1)")->rfind("error: ", 0), 0u);
}

} // namespace
