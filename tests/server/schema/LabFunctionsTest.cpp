#include "server/schema/LabFunctions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

namespace {

class LabFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        registerLabFunctions(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // The value of one expression as text; nullopt for NULL. A failing statement fails the test
    // and answers its message after "error: ".
    std::optional<std::string> eval(const std::string &expression)
    {
        sqlite3_stmt *statement = nullptr;
        const std::string sql = "SELECT " + expression;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        const int rc = sqlite3_step(statement);
        std::optional<std::string> result;
        if (rc == SQLITE_ROW) {
            if (sqlite3_column_type(statement, 0) != SQLITE_NULL)
                result = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        } else {
            result = std::string("error: ") + sqlite3_errmsg(m_db);
        }
        sqlite3_finalize(statement);
        return result;
    }

    sqlite3 *m_db = nullptr;
};

struct Case
{
    const char *expression;
    std::optional<std::string> expected;
};

TEST_F(LabFunctionsTest, AnswerTheDocumentedResults)
{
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
        EXPECT_EQ(result->rfind("error: ", 0), 0u) << expression << " gave " << *result;
    }
}

TEST_F(LabFunctionsTest, RefuseTheThirtiethDayOfAShortHijriMonth)
{
    // Months 2, 4, 6 ... have 29 days in the arithmetic calendar; month 1 has 30.
    EXPECT_NE(eval("DateDayNo(14450130, 1)")->rfind("error: ", 0), 0u);
    EXPECT_EQ(eval("DateDayNo(14450230, 1)")->rfind("error: ", 0), 0u);
}

} // namespace
