#include "server/remote/OrderInputChecks.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The refusals of a time and a date the calendar lacks (IntDatesTest has the edges of the forms);
// a date the order may leave unset takes 0.
TEST(OrderInputChecks, TimesAndDatesOutsideTheCalendarAreRefused)
{
    EXPECT_NO_THROW(RequireTimeOfDay({"the lab test time", "وقت التجربة"}, 2359));
    EXPECT_THROW(RequireTimeOfDay({"the lab test time", "وقت التجربة"}, 2360), AppError);
    EXPECT_NO_THROW(RequireDate({"the delivery date", "تاريخ التسليم"}, 20240229, DateNeed::Required));
    EXPECT_THROW(RequireDate({"the delivery date", "تاريخ التسليم"}, 20230229, DateNeed::Optional), AppError);
    EXPECT_NO_THROW(RequireDate({"the delivery date", "تاريخ التسليم"}, 0, DateNeed::Optional));
    EXPECT_THROW(RequireDate({"the delivery date", "تاريخ التسليم"}, 0, DateNeed::Required), AppError);
}

// A reference row is looked up by its key; 0 is none, allowed only where the order may name none,
// and the refusal names the value in both languages.
TEST(OrderInputChecks, AReferenceRowMustExist)
{
    TempFolder folder;
    createDatabase(folder.filePath("Lab.db"));
    db::Connection database(folder.filePath("Lab.db"));
    database.execute("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (7, 'a', 'a')");

    EXPECT_NO_THROW(RequireCentre(database, 7, RowNeed::Required));
    EXPECT_NO_THROW(RequireCentre(database, 0, RowNeed::Optional));
    EXPECT_NO_THROW(RequireReferenceRow(database, GenderReference(), 2, RowNeed::Required)) << "a seeded gender";
    try {
        RequireCentre(database, 99999, RowNeed::Optional);
        FAIL() << "centre 99999 taken";
    } catch (const AppError &refusal) {
        EXPECT_EQ(refusal.message(), "The centre 99999 does not exist.\nالمركز 99999 غير موجود.");
    }
    EXPECT_THROW(RequireCentre(database, 0, RowNeed::Required), AppError);
    EXPECT_THROW(RequireDriver(database, -70000, RowNeed::Optional), AppError);
    EXPECT_THROW(RequireWholeNumber({"the patient's age", "عمر المريض"}, 99999, 0, LargestPatientAge), AppError);
}

} // namespace
