/*
 * Checks the text helpers that a provider applies to its SQL, and the list that holds providers.
 * The helpers are tried on tables of input and expected text: LIKE patterns, added criteria, the
 * base table and parameter markers. The list tests find providers by name whatever the case, add
 * new ones under the name rule, count the bytes each holds, and refuse a command text longer than
 * a statement.
 */
#include "server/providers/ProviderList.h"
#include "server/providers/ProviderSql.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/ClientPolicy.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ProviderSqlTest, OnlyPatternAsterisksBecomeWildcards)
{
    // Only an asterisk inside the quoted pattern after LIKE becomes %. One in count(*), in a plain
    // comparison literal or in an N'...' literal stays, and a doubled quote does not end the
    // pattern.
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
    // A blank criteria leaves the SQL as it was. A top-level Where gets the criteria after "and",
    // in brackets. A where inside a subquery or a string, or Where_x, does not count, so a new
    // where is added after two spaces.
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
    // The leading ';' of ";7" is dropped, so 7 fills :P1, and :P2 has no value and stays in the
    // text.
    EXPECT_EQ(SubstituteParams("select :P1, :P2", ";7"), "SELECT 7, :P2") << "one leading ';' is dropped";
    EXPECT_EQ(SubstituteParams("select :P1, :P2", "1;;"), "SELECT 1, ") << "an empty value removes its marker";
}

TEST(ProviderSqlTest, ProviderNamesFollowTheComponentRule)
{
    for (const char *name : {"Cust", "_x", "ProvNameQ12sd"})
        EXPECT_TRUE(IsValidProviderName(name)) << name;
    for (const char *name : {"", "2bad", "a b", "a-b", "a;drop"})
        EXPECT_FALSE(IsValidProviderName(name)) << name;
    EXPECT_TRUE(IsValidProviderName(QString(128, 'P')));
    EXPECT_FALSE(IsValidProviderName(QString(129, 'P')));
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

// What a provider keeps is its texts, each block of text once: the SQL that runs shares the block
// of the SQL set until values are put into it. A text longer than a statement may be is not kept.
TEST(ProviderListTest, AProviderCountsItsTextsAndKeepsNoneLongerThanAStatement)
{
    Tx11ProviderList list;
    Tx11ProviderItem &item = list.Add("Mine");
    const qint64 empty = item.heldBytes();
    // Its block as a decoded argument's: of its length, no room to grow.
    QString sql = QStringLiteral("select * from t where a = 1 --") + QString(10000, 'x');
    // squeeze drops the spare capacity, so the block is exactly as long as the text and the byte
    // bounds below hold.
    sql.squeeze();
    item.SetCommandText(sql);
    const qint64 set = item.heldBytes();
    // QString uses two bytes per character, so one copy of the 10030-character text is about 20060
    // bytes. A count under three times the size means the SQL set and the SQL that runs share one
    // block; two blocks would come to four times.
    EXPECT_GE(set - empty, 2 * sql.size());
    EXPECT_LT(set - empty, 3 * sql.size()) << "the SQL that runs is the SQL set";
    item.SetCommandText(QStringLiteral("select * from t where a = :P1 --") + QString(10000, 'x'));
    // Putting 7 in for :P1 gives the SQL that runs a block of its own, so the count passes three
    // times the size.
    item.SetParamValues("7");
    EXPECT_GT(item.heldBytes() - empty, 3 * sql.size()) << "the values made a text of their own";
    EXPECT_EQ(list.heldBytes() - Tx11ProviderList().heldBytes(), item.heldBytes());

    const QString longest = QString(db::clientpolicy::StatementTextCharacters, 'x');
    item.SetCommandText(longest);
    try {
        // One character past the limit is refused, and the check after the catch shows that the
        // text set before is kept.
        item.SetCommandText(longest + 'x');
        FAIL() << "a text longer than a statement was kept";
    } catch (const AppError &refusal) {
        EXPECT_EQ(SentText(refusal), db::clientpolicy::StatementTextTooLongText(longest.size() + 1));
    }
    EXPECT_EQ(item.OriginalCommandText(), longest);

    try {
        list.Add(QString(129, 'P'));
        FAIL() << "a name of 129 characters was taken";
    } catch (const AppError &refusal) {
        EXPECT_EQ(refusal.message(),
                  QStringLiteral("A provider's name holds at most 128 characters, not 129.\nيحمل اسم "
                                 "المزود 128 حرفاً على الأكثر، لا 129."));
    }
}

} // namespace
