/*
 * Tests IsFieldBlank, IsBlankStringField and IsValidDateField. A fixture builds a one-row DataSet
 * in which each column holds one case, and each test fetches the column it needs by name.
 */
#include "foundation/utils/LegacyBase.h"
#include "foundation/utils/TextUtils.h"

#include "platform/dataset/DataSet.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// One row whose columns hold the cases the blank and date tests tell apart.
class DataFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataPacket packet;
        packet.fields = {{"Name", FieldType::String, 20},   {"Spaces", FieldType::String, 20},
                         {"NoName", FieldType::String, 20}, {"Remarks", FieldType::Memo},
                         {"Count", FieldType::Integer},     {"NoCount", FieldType::Integer},
                         {"Day", FieldType::DateTime},      {"Stamp", FieldType::DateTime},
                         {"NoDay", FieldType::DateTime},    {"DayText", FieldType::String, 20}};
        // Values line up by position with packet.fields. Spaces and Remarks hold only whitespace;
        // NoName, NoCount and NoDay are null QVariants; Day falls exactly at midnight while Stamp
        // carries a time of day.
        packet.rows = {{"Salem", " \t ", QVariant(), "  ", qlonglong(0), QVariant(),
                        QDateTime(QDate(2013, 10, 21), QTime(0, 0)), QDateTime(QDate(2013, 10, 21), QTime(12, 30)),
                        QVariant(), "not a date"}};
        rows.setData(packet);
    }

    Field &field(const char *name) { return rows.fieldByName(name); }

    DataSet rows;
};

// Whitespace-only and null values count as blank for any column type, but IsBlankStringField is
// true only for String columns. So the blank memo and the null integer give false there.
TEST_F(DataFieldTest, BlankFieldsAreTheEmptyOnesOfAnyTypeButBlankStringFieldsOnlyText)
{
    const struct {
        const char *field;
        bool fieldBlank;
        bool blankStringField;
    } cases[] = {
        {"Name", false, false},  {"Spaces", true, true},   {"NoName", true, true},  {"Remarks", true, false},
        {"Count", false, false}, {"NoCount", true, false}, {"Day", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsFieldBlank(field(c.field)), c.fieldBlank) << c.field;
        EXPECT_EQ(IsBlankStringField(field(c.field)), c.blankStringField) << c.field;
    }
}

// Only a DateTime value at exactly midnight passes. A time of day, a null value, an integer column
// or a string column holding text are all refused.
TEST_F(DataFieldTest, ValidDateFieldsHoldADayWithoutTimeOfDay)
{
    EXPECT_TRUE(IsValidDateField(field("Day")));
    EXPECT_FALSE(IsValidDateField(field("Stamp")));
    EXPECT_FALSE(IsValidDateField(field("NoDay")));
    EXPECT_FALSE(IsValidDateField(field("Count")));
    EXPECT_FALSE(IsValidDateField(field("DayText")));
}

} // namespace
