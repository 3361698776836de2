/*
 * Checks with GoogleTest that the client's widget libraries hold no SQL text. One test lists every
 * literal that reads as SQL outside the allow-list, and another checks that each allow-list entry
 * still names a widget source. Two more pin down the literal reader and the SQL heuristic on fixed
 * inputs. The scanned tree and the allow-list file come from the macros DRAVENOR_SOURCE_DIR and
 * WIDGET_SQL_ALLOW_LIST.
 */
#include "tests/widgetsql/WidgetSqlScan.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path SourceRoot = DRAVENOR_SOURCE_DIR;
const fs::path AllowList = WIDGET_SQL_ALLOW_LIST;

} // namespace

// The screens' SQL texts and criteria live in the rules libraries, where a test reads them
// without a window; a widget library builds none.
TEST(WidgetSqlTest, NoWidgetLibraryBuildsSqlText)
{
    // A malformed allow-list throws here, and GoogleTest reports the uncaught exception as this
    // test's failure.
    const std::map<std::string, std::string> allowed = ReadAllowList(AllowList);
    std::string listing;
    for (const WidgetSqlFinding &finding : FindWidgetSql(SourceRoot, allowed))
        listing += finding.file + ":" + std::to_string(finding.line) + ": \"" + finding.literal + "\"\n";
    // All findings go into one message, one file:line:"literal" line each, so a single run shows
    // every offender.
    EXPECT_TRUE(listing.empty()) << "SQL text in a widget library; move it into the family's rules:\n" << listing;
}

TEST(WidgetSqlTest, TheAllowListNamesWidgetSourcesThatStillExist)
{
    const std::vector<std::string> sources = WidgetLibrarySources(SourceRoot);
    // Guards against a wrong source root: if no sources were found, the first test would pass with
    // nothing scanned.
    EXPECT_GT(sources.size(), 50u);
    for (const auto &[file, reason] : ReadAllowList(AllowList))
        EXPECT_NE(std::find(sources.begin(), sources.end(), file), sources.end()) << file << ": " << reason;
}

TEST(WidgetSqlTest, LiteralsThatReadAsSql)
{
    const struct {
        const char *literal;
        bool sql;
    } cases[] = {
        {"Select * From Stock_a Where Trans_Type = %1", true},
        {"Insert into Order_details (TransType) Values (", true},
        {"Update Orders Set Voucher_ID = ", true},
        {"Delete From Vouchers", true},
        {" Where ", true},
        {"Dental_StatusId = ", true},
        {"(Order_id = %1) AND (TransType in (%2,%3))", true},
        {") And (TransType = ", true},
        {" like ", true},
        {"Order By ", true},
        {"Please select user or group first.", false},
        {"Job order is transfered to appoval from doctor.", false},
        {"Select photos path", false},
        {"Order #", false},
        {"Stock IN", false},
        {"Qty IN", false},
        {"Qt's Arabic translations were not found in %1.", false},
        {"From date  :", false},
        {"The order has moved; it is shown again as it is now.", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LooksLikeSql(c.literal), c.sql) << c.literal;
}

// Adjacent literals are read as one; comments and character literals are no literals.
TEST(WidgetSqlTest, LiteralsOfASource)
{
    // The first source line hides SQL in a line comment and the second a quote in a character
    // literal. The literals of the third and fourth lines join into one, counted at the third, and
    // the fifth line's raw string keeps its inner quotes.
    const std::vector<SourceLiteral> literals = StringLiterals("// \"Select * From T\"\n"
                                                               "char q = '\"';\n"
                                                               "auto s = QStringLiteral(\"Select a \"\n"
                                                               "                        \"From T\"); /* \"x\" */\n"
                                                               "auto r = R\"(Where \"a\")\";\n");
    ASSERT_EQ(literals.size(), 2u);
    EXPECT_EQ(literals[0].line, 3);
    EXPECT_EQ(literals[0].text, "Select a From T");
    EXPECT_EQ(literals[1].line, 5);
    EXPECT_EQ(literals[1].text, "Where \"a\"");
}
