/*
 * Checks the rule helpers that the material route and department screens use, each on its own
 * without a screen or server. Small in-memory row sets stand in for the screens' detail rows, and
 * a FakeScreenLookups answers only the counts and name lookups a test registers, so the tests can
 * check both the result and which server questions were asked. The route-step cases come before
 * the name fill-in and the SQL text checks. The last test runs over every list design, to make
 * sure both screens are registered and that a department counts as used at either end of a route.
 */
#include "client/masterdata/lists/LabProcRules.h"
#include "client/masterdata/lists/MaterialRules.h"
#include "client/masterdata/lists/ReferenceListRules.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/client/core/FakeScreenLookups.h"
#include "tests/client/masterdata/lists/AllListDesigns.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds an open, empty route detail with the three key fields and the four calculated name fields
// that FillDetailNames writes.
std::unique_ptr<DataSet> RouteRows()
{
    auto rows = std::make_unique<DataSet>();
    for (const char *name : {"Material_id", "FromProc_id", "ToProc_id"})
        rows->createField<SmallIntField>(QString::fromLatin1(name));
    for (const char *name : {"FromProcNameA", "FromProcNameE", "ToProcNameA", "ToProcNameE"})
        rows->createCalculatedField<StringField>(QString::fromLatin1(name), 50);
    rows->open();
    return rows;
}

// The material is always 3, which matches the Material_id=3 in StepCriteria.
void SetStep(DataSet &route, const QVariant &from, const QVariant &to)
{
    route.fieldByName(QStringLiteral("Material_id")).setAsInteger(3);
    route.fieldByName(QStringLiteral("FromProc_id")).setAsVariant(from);
    route.fieldByName(QStringLiteral("ToProc_id")).setAsVariant(to);
}

using LabSection::Delivery;
using LabSection::Metal;
using LabSection::Model;
using LabSection::Wax;

// The criteria of material 3's steps from the one department to the other.
QString StepCriteria(int from, int to)
{
    return QStringLiteral("(FromProc_id =%1) And (ToProc_id =%2) And Material_id=3").arg(from).arg(to);
}

TEST(MaterialRules, ARouteStepNeedsBothDepartmentsAndMayNotRepeatOne)
{
    struct Case
    {
        const char *what;
        QVariant from;
        QVariant to;
        int stored; // steps of the material with the same departments
        int refusal;
    };
    // Only the Wax to Metal count is registered, so the two complete cases are the only ones that
    // reach the server. Here `stored` is the count it returns: 0 lets the step through and 1 turns
    // it into the duplicate refusal 6.
    const Case cases[] = {
        {"no From department", {}, Metal, 0, 5},   {"no To department", Wax, {}, 0, 5},
        {"From chosen as 0", 0, Metal, 0, 5},      {"a new step", Wax, Metal, 0, 0},
        {"the same step again", Wax, Metal, 1, 6},
    };
    for (const Case &c : cases) {
        auto route = RouteRows();
        route->append();
        SetStep(*route, c.from, c.to);
        FakeScreenLookups lookups;
        lookups.answerCount(QStringLiteral("MaterialProcs"), StepCriteria(Wax, Metal), c.stored);
        EXPECT_EQ(RouteStepRefusal(*route, 3, lookups), c.refusal) << c.what;
        // A missing department, with 0 counting as missing, must be refused before any count is
        // asked for.
        if (c.refusal == 5) {
            EXPECT_TRUE(lookups.asked().isEmpty()) << c.what << ": an incomplete step asks the server nothing";
        }
    }
}

TEST(MaterialRules, AStoredStepSavedAgainIsNotItsOwnDuplicate)
{
    auto route = RouteRows();
    route->append();
    SetStep(*route, Wax, Metal);
    // Posting and then merging the change log makes the row a stored one, so the edit that follows
    // is an update and not an insert.
    route->post();
    route->mergeChangeLog();
    route->edit();
    FakeScreenLookups lookups;
    // The self-exclusion is built from the stored FromProc_id (Wax). It stays the same after the
    // row is moved to Model and Wax, which is why both answers below end with the same clause.
    const QString notItself = QStringLiteral(" And FromProc_id <> %1").arg(Wax);
    lookups.answerCount(QStringLiteral("MaterialProcs"), StepCriteria(Wax, Metal) + notItself, 0);
    EXPECT_EQ(RouteStepRefusal(*route, 3, lookups), 0);
    route->fieldByName(QStringLiteral("FromProc_id")).setAsInteger(Model);
    route->fieldByName(QStringLiteral("ToProc_id")).setAsInteger(Wax);
    lookups.answerCount(QStringLiteral("MaterialProcs"), StepCriteria(Model, Wax) + notItself, 1);
    EXPECT_EQ(RouteStepRefusal(*route, 3, lookups), 6) << "moved onto another stored step";
}

TEST(MaterialRules, DetailNamesAreLookedUpOnlyForChosenIds)
{
    auto route = RouteRows();
    // An empty calc handler keeps the data set from filling the name fields itself, so whatever
    // they hold comes from FillDetailNames.
    route->events.onCalcFields = [](DataSet &) {};
    route->append();
    SetStep(*route, 0, Delivery);
    FakeScreenLookups lookups;
    const QString delivery = QStringLiteral("Proc_id =%1").arg(Delivery);
    lookups.answerLookup(QStringLiteral("LabProcs"), QStringLiteral("Name_a"), delivery, QStringLiteral("التسليم"));
    lookups.answerLookup(QStringLiteral("LabProcs"), QStringLiteral("Name_e"), delivery, QStringLiteral("Delivery"));
    FillDetailNames(*route, MaterialRoute(), lookups);
    EXPECT_EQ(route->fieldByName(QStringLiteral("FromProcNameE")).asString(), QString());
    EXPECT_EQ(route->fieldByName(QStringLiteral("ToProcNameA")).asString(), QStringLiteral("التسليم"));
    EXPECT_EQ(route->fieldByName(QStringLiteral("ToProcNameE")).asString(), QStringLiteral("Delivery"));
    // Only two lookups are made, the Arabic and English names of Delivery. The From id of 0 is
    // skipped and its names stay empty.
    EXPECT_EQ(lookups.asked().size(), 2) << "nothing asked for the id 0";
}

TEST(MaterialRules, TheDetailsOfAMaterialAreReadAndDeletedByItsKey)
{
    EXPECT_EQ(MaterialDetailSql(MaterialRoute(), 12),
              QStringLiteral("Select * From MaterialProcs Where Material_id = 12 Order By Material_id, FromProc_id; "));
    EXPECT_EQ(MaterialDetailSql(MaterialPrices(), 7),
              QStringLiteral("Select * From WorkPrices Where Material_id = 7 Order By Material_id,WorkType_id; "));
    // The three detail tables are deleted in this order. The served deletion test depends on it
    // when a refused composition delete leaves the prices in place.
    EXPECT_EQ(MaterialDetailDeletes(12),
              QStringList({QStringLiteral("Delete From MaterialProcs Where Material_id=12; "),
                           QStringLiteral("Delete From MComposition Where Material_id=12; "),
                           QStringLiteral("Delete From WorkPrices Where Material_id=12; ")}));
}

TEST(LabProcRules, SeededDepartmentsAreKeptAsTheyAre)
{
    struct Case
    {
        int procId;
        int saveRefusal;
        int deleteRefusal;
    };
    // Each case is {Proc_id, save refusal, delete refusal}. Ids 1 and 8 are refused both ways, 9
    // and 10 may be renamed but not deleted, and 11 is free on both.
    const Case cases[] = {{1, 2, 2}, {8, 2, 2}, {9, 0, 2}, {10, 0, 2}, {11, 0, 0}};
    for (const Case &c : cases) {
        DataSet departments;
        departments.createField<SmallIntField>(QStringLiteral("Proc_id"));
        departments.open();
        departments.append();
        departments.fieldByName(QStringLiteral("Proc_id")).setAsInteger(c.procId);
        EXPECT_EQ(LabProcSaveRefusal(departments), c.saveRefusal) << c.procId;
        EXPECT_EQ(LabProcDeleteRefusal(departments), c.deleteRefusal) << c.procId;
    }
}

TEST(LabProcRules, TheUsersQueryKeepsTheKeyApartFromOrderBy)
{
    constexpr int AddedDepartment = 11;
    EXPECT_EQ(LabUsersSql(AddedDepartment),
              QStringLiteral("Select * From LabUsers Where Lab_id = %1 Order By Lab_id ").arg(AddedDepartment));
    // The user choices leave out users 0 and 1 and any user whose Parent_id is not above 0.
    EXPECT_TRUE(LabUserChoicesSql().contains(QStringLiteral("Where User_id > 1 And Parent_id > 0")));
}

TEST(MaterialDeptDesigns, BothScreensJoinTheListsAndCountRoutesBothWays)
{
    QStringList keys;
    for (const ListDesign &design : AllListDesigns())
        keys << design.screenKey;
    EXPECT_TRUE(keys.contains(QStringLiteral("MaterialProcs_List")));
    EXPECT_TRUE(keys.contains(QStringLiteral("LabProcs_List")));
    const ListDesign departments = LabProcsListDesign();
    ASSERT_EQ(departments.usedBy.size(), 1);
    // The departments design has exactly one usage. With Metal as the id, it counts route rows
    // where the department is either the start or the end of a step.
    EXPECT_EQ(ListUsageCriteria(departments.usedBy.first(), Metal),
              QStringLiteral("FromProc_id=%1 Or ToProc_id=%1").arg(Metal));
}

} // namespace
