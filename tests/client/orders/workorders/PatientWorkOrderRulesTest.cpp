/*
 * Checks the plain rules of the patient work order: which delivery and trial dates are refused
 * against today and the delivery date, and the order in which a save is refused. It also checks
 * how a blank name is filled, and how the four lab test slots are written and read back from
 * stored rows. Dates are integers, and each refusal rule answers a message id, or 0 for none.
 */
#include "client/orders/workorders/PatientWorkOrderRules.h"
#include "foundation/utils/IntDates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Delivery lies ten days after Today, so Today - 1 and Delivery + 1 fall just outside the allowed
// range.
constexpr int Today = 20250310;
constexpr int Delivery = 20250320;

TEST(PatientWorkOrderDates, TodayAndTheDeliveryDateBoundTheTrials)
{
    struct Case
    {
        int date;
        int delivery;
        int trial;
    };
    // Today and the delivery day itself are both allowed. The delivery date is refused only before
    // today, while a trial date is refused both before today and after delivery.
    const Case cases[] = {
        {Today - 1, DateBeforeTodayMessage, DateBeforeTodayMessage},
        {Today, 0, 0},
        {Delivery, 0, 0},
        {Delivery + 1, 0, DateAfterDeliveryMessage},
        {20260101, 0, DateAfterDeliveryMessage},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DeliveryDateRefusal(c.date, Today), c.delivery) << c.date;
        EXPECT_EQ(TrialDateRefusal(c.date, Today, Delivery), c.trial) << c.date;
    }
}

TEST(PatientWorkOrderDates, HijriDatesAreComparedAsTheirGregorianDay)
{
    // The delivery day, converted to Hijri, is turned back with GregorianDate before the check;
    // the same day as delivery must be allowed.
    const int hijri = ConvertIntDateCalendar(Delivery);
    ASSERT_TRUE(IsHijriIntDate(hijri));
    EXPECT_EQ(TrialDateRefusal(GregorianDate(hijri), Today, Delivery), 0)
        << "a Hijri year is smaller than any Gregorian one and must not read as before today";
}

PatientOrder Complete()
{
    // Both names and a delivery date, with no trial requested, so each case changes only what it
    // names.
    PatientOrder order;
    order.nameA = QStringLiteral("سارة");
    order.nameE = QStringLiteral("Sara");
    order.deliveryDate = Delivery;
    return order;
}

TEST(PatientWorkOrderSave, ChecksNamesDeliveryAndTrialDatesInTurn)
{
    struct Case
    {
        const char *what;
        std::function<void(PatientOrder &)> change;
        int refusal;
    };
    // The checks run names, delivery, fit test date, then colour test date, so with both names and
    // the delivery missing, the names message wins. A name of spaces counts as blank, one name is
    // enough, and a trial date without its test is not checked.
    const Case cases[] = {
        {"complete", [](PatientOrder &) {}, 0},
        {"no names", [](PatientOrder &o) { o.nameA = QStringLiteral("  "); o.nameE.clear(); }, PatientNameMessage},
        {"English name only", [](PatientOrder &o) { o.nameA.clear(); }, 0},
        {"no names before no delivery",
         [](PatientOrder &o) { o.nameA.clear(); o.nameE.clear(); o.deliveryDate = 0; }, PatientNameMessage},
        {"no delivery", [](PatientOrder &o) { o.deliveryDate = 0; }, DeliveryDateMessage},
        {"fit test without date", [](PatientOrder &o) { o.applicableTest = true; }, ApplicableDateMessage},
        {"fit date without test", [](PatientOrder &o) { o.applicableDate = 0; o.colorDate = Today; }, 0},
        {"colour test without date", [](PatientOrder &o) { o.colorTest = true; }, ColorDateMessage},
        {"both trials dated",
         [](PatientOrder &o) {
             o.applicableTest = o.colorTest = true;
             o.applicableDate = o.colorDate = Today;
         },
         0},
    };
    for (const Case &c : cases) {
        PatientOrder order = Complete();
        c.change(order);
        EXPECT_EQ(PatientOrderRefusal(order), c.refusal) << c.what;
    }
}

// Whichever name is blank, including one of spaces, takes the other; the filled name is left as it
// was.
TEST(PatientWorkOrderSave, AnEmptyNameTakesTheOther)
{
    PatientOrder order = Complete();
    order.nameA.clear();
    FillBlankPatientName(order);
    EXPECT_EQ(order.nameA, QStringLiteral("Sara"));
    EXPECT_EQ(order.nameE, QStringLiteral("Sara"));

    order = Complete();
    order.nameE = QStringLiteral(" ");
    FillBlankPatientName(order);
    EXPECT_EQ(order.nameE, QStringLiteral("سارة"));
    EXPECT_EQ(order.nameA, QStringLiteral("سارة"));
}

// Slots checked with types 3, 0, 3 and 5; slot 2 has no type, slot 3 repeats slot 1.
LabTestChoice Chosen(int time, int date)
{
    LabTestChoice tests;
    tests.requested = true;
    tests.checked = {true, true, true, true};
    tests.types = {3, 0, 3, 5};
    tests.time = time;
    tests.date = date;
    return tests;
}

TEST(PatientWorkOrderLabTests, CheckedSlotsWithATypeAreWrittenOnce)
{
    // From types 3, 0, 3 and 5, the untyped slot is skipped and the repeated 3 is written once, in
    // first-seen order: 3, 5.
    EXPECT_EQ(LabTestTypesToSave(Chosen(930, Today)), (QList<int>{3, 5}));

    LabTestChoice tests = Chosen(930, Today);
    tests.checked = {false, false, false, true};
    EXPECT_EQ(LabTestTypesToSave(tests), QList<int>{5});
    // When the lab test is not requested, nothing is written, even with a checked typed slot.
    tests.requested = false;
    EXPECT_TRUE(LabTestTypesToSave(tests).isEmpty()) << "the unchecked lab test keeps its slots' types";
}

TEST(PatientWorkOrderLabTests, EveryWrittenTestNeedsATimeAndADate)
{
    struct Case
    {
        LabTestChoice tests;
        int refusal;
    };
    LabTestChoice notRequested = Chosen(0, 0);
    notRequested.requested = false;
    LabTestChoice noneChecked = Chosen(0, 0);
    noneChecked.checked = {};
    LabTestChoice onlyUntyped = Chosen(0, 0);
    onlyUntyped.checked = {false, true, false, false};
    // A zero time or zero date is refused when a test would be written. When none would be,
    // whether unrequested, nothing checked or only the untyped slot, zeros are allowed.
    const Case cases[] = {
        {Chosen(930, Today), 0},
        {Chosen(0, Today), LabTestTimeMessage},
        {Chosen(930, 0), LabTestTimeMessage},
        {notRequested, 0},
        {noneChecked, 0},
        {onlyUntyped, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LabTestsRefusal(c.tests), c.refusal) << c.tests.time << " " << c.tests.date;
}

TEST(PatientWorkOrderLabTests, StoredRowsFillTheFirstFourSlots)
{
    // Five stored rows give four slots: the first four fill them in order and the fifth is
    // dropped. Time and date come from the last row placed, the fourth's 1100.
    const QList<LabTestRow> rows{{4, 800, 20250311}, {2, 900, 20250312}, {7, 1000, 20250313},
                                 {1, 1100, 20250314}, {9, 1200, 20250315}};
    const LabTestChoice five = LabTestsFromRows(rows);
    EXPECT_TRUE(five.requested);
    EXPECT_EQ(five.checked, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(five.types, (std::array<int, 4>{4, 2, 7, 1}));
    EXPECT_EQ(five.time, 1100);
    EXPECT_EQ(five.date, 20250314);

    // With two rows, slots 3 and 4 stay unchecked and typed 0, and the time and date are the
    // second row's.
    const LabTestChoice two = LabTestsFromRows(rows.mid(0, 2));
    EXPECT_EQ(two.checked, (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(two.types, (std::array<int, 4>{4, 2, 0, 0}));
    EXPECT_EQ(two.time, 900);
    EXPECT_EQ(two.date, 20250312);

    // No rows leave every slot unchecked and the date at 0.
    const LabTestChoice none = LabTestsFromRows({});
    EXPECT_EQ(none.checked, (std::array<bool, 4>{}));
    EXPECT_EQ(none.date, 0);
}

} // namespace
