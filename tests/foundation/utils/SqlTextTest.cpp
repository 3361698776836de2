/*
 * Checks the SQL text helpers. QuotedSqlText runs against a real database created in a temporary
 * folder, AddCriteria is checked for how it joins conditions, and IsSqlSafeText for which tokens
 * it refuses.
 */
#include "foundation/utils/SqlText.h"

#include "platform/db/Connection.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Texts built around quotes, statement ends, comments, backslashes and Arabic, plus the empty
// text.
const QString Hostile[] = {
    "",
    "O'Neil",
    "'",
    "''",
    "x' Or '1'='1",
    "a'); Drop Table Names; --",
    "back\\slash \" double",
    "عبد الله 'الأول'",
};

// Whatever the text, the quoted literal reads back as exactly that text, and a condition built
// with it matches only a row holding that text.
TEST(QuotedSqlText, EveryTextStaysOneLiteralInARealDatabase)
{
    TempFolder folder;
    db::Connection connection(folder.filePath("names.db"), {.create = true});
    connection.execute("Create Table Names (Name Text)");
    // Two rows; the second holds an embedded quote, written doubled in the literal.
    connection.execute("Insert Into Names Values ('Salem'), ('O''Neil')");
    for (const QString &text : Hostile) {
        // Selecting the literal must return the text unchanged.
        EXPECT_EQ(connection.scalar("Select " + QuotedSqlText(text)).toString(), text) << text.toStdString();
        const int matches = connection.scalar("Select Count(*) From Names Where Name = " + QuotedSqlText(text)).toInt();
        EXPECT_EQ(matches, text == "O'Neil" ? 1 : 0) << text.toStdString();
    }
    // Still two rows, so the text holding "Drop Table" was never run as a statement.
    EXPECT_EQ(connection.scalar("Select Count(*) From Names").toInt(), 2);
    EXPECT_EQ(QuotedSqlText("O'Neil"), "'O''Neil'");
}

TEST(AddCriteria, JoinsConditionsInParenthesesAndSkipsBlankOnes)
{
    QString filter;
    // The first condition is only wrapped in parentheses; the flag picks And when true and Or when
    // false, and is not used yet.
    AddCriteria("Status = 1", filter, true);
    EXPECT_EQ(filter, "(Status = 1)");
    AddCriteria("Held = 0", filter, false);
    EXPECT_EQ(filter, "(Status = 1) Or (Held = 0)");
    // A blank condition is skipped and leaves the filter untouched.
    AddCriteria("  ", filter, true);
    EXPECT_EQ(filter, "(Status = 1) Or (Held = 0)");
    AddCriteria("O.Center_id = 4", filter, true);
    // The new condition is appended after the earlier ones without grouping them.
    EXPECT_EQ(filter, "(Status = 1) Or (Held = 0) And (O.Center_id = 4)");

    QString where = "Where (1=1) ";
    AddCriteria("O.Patient_name Like " + QuotedSqlText("%D'Souza%"), where, true);
    // The existing text is kept as it is, with its trailing space, so two spaces come before
    // "And".
    EXPECT_EQ(where, "Where (1=1)  And (O.Patient_name Like '%D''Souza%')");
}

// Each case pairs a text with whether IsSqlSafeText accepts it; a token is refused wherever it
// appears inside a word. A single quote is accepted, while a doubled one is not.
TEST(IsSqlSafeText, RefusesTheTokensAnywhereInAnyCase)
{
    const struct {
        const char *text;
        bool safe;
    } cases[] = {
        {"", true},
        {"salem", true},
        {"select", false},
        {"Select", false},
        {"SELECT", false},
        {"ahmad@lab", false},
        {"a;b", false},
        {"Brendan", false},
        {"sysadmin", false},
        {"x--", false},
        {"it''s", false},
        {"it's", true},
        {"/*", false},
        {"nchar", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSqlSafeText(QString::fromUtf8(c.text)), c.safe) << c.text;
}

} // namespace
