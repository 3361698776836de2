#include "server/providers/ProviderList.h"
#include "server/providers/ProviderSql.h"

#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ProviderSqlTest, OnlyPatternAsterisksBecomeWildcards)
{
    const struct {
        const char *criteria;
        const char *expected;
    } cases[] = {
        {"Name_e like 'Ab*'", "Name_e like 'Ab%'"},
        {"Name_e LIKE '*b*' and Code = 'A*B'", "Name_e LIKE '%b%' and Code = 'A*B'"},
        {"N = (select count(*) from T)", "N = (select count(*) from T)"},
        {"Name_e like 'it''s*'", "Name_e like 'it''s%'"},
        {"Name_a like N'*'", "Name_a like N'*'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LikePatternsToSql(c.criteria), c.expected) << c.criteria;
}

TEST(ProviderSqlTest, CriteriaAreAddedWithWhereOrAnd)
{
    const struct {
        const char *sql;
        const char *criteria;
        const char *expected;
    } cases[] = {
        {"Select * From T", "A = 1", "Select * From T  where A = 1"},
        {"Select * From T", "  ", "Select * From T"},
        {"Select * From T Where B = 2", "A = 1 or C = 3", "Select * From T Where B = 2 and (A = 1 or C = 3)"},
        {"Select * From T Where B in (select X from U where Y = 1)", "A = 1",
         "Select * From T Where B in (select X from U where Y = 1) and (A = 1)"},
        {"Select 'where' As W From T", "A = 1", "Select 'where' As W From T  where A = 1"},
        {"Select * From T Where_x", "A = 1", "Select * From T Where_x  where A = 1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppendCriteria(c.sql, c.criteria), c.expected) << c.sql;
}

TEST(ProviderSqlTest, TheBaseTableIsTheFirstAfterTopLevelFrom)
{
    EXPECT_EQ(BaseTableOf("Select * From Centers"), "Centers");
    EXPECT_EQ(BaseTableOf("select (select max(a) from B) as m from Orders o join Centers c on 1"), "Orders");
    EXPECT_EQ(BaseTableOf("select 1"), "");
}

TEST(ProviderSqlTest, ParametersReplaceTheirMarkersInTheUpperCaseText)
{
    EXPECT_EQ(SubstituteParams("select * from t where a = :p1 and b = :P2", "5;'x'"),
              "SELECT * FROM T WHERE A = 5 AND B = 'x'");
    EXPECT_EQ(SubstituteParams("select :P1, :P2", ";7"), "SELECT 7, :P2") << "one leading ';' is dropped";
    EXPECT_EQ(SubstituteParams("select :P1, :P2", "1;;"), "SELECT 1, ") << "an empty value removes its marker";
}

TEST(ProviderSqlTest, ProviderNamesFollowTheComponentRule)
{
    for (const char *name : {"Cust", "_x", "ProvNameQ12sd"})
        EXPECT_TRUE(IsValidProviderName(name)) << name;
    for (const char *name : {"", "2bad", "a b", "a-b", "a;drop"})
        EXPECT_FALSE(IsValidProviderName(name)) << name;
}

TEST(ProviderListTest, StaticProvidersAreFoundIgnoringCaseAndNewOnesAreAdded)
{
    Tx11ProviderList list;
    const int statics = list.Count();
    EXPECT_GE(list.IndexOf("generalsearch"), 0);
    EXPECT_EQ(list.IndexOf("Mine"), -1);
    list.Add("Mine");
    EXPECT_EQ(list.IndexOf("MINE"), statics);
    EXPECT_THROW(list.Add("1x"), AppError);
    EXPECT_EQ(list.Count(), statics + 1);
}

} // namespace
