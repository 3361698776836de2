#include "foundation/vocabulary/VoucherTypes.h"
#include "tests/layering/TreeFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path SourceRoot = DRAVENOR_SOURCE_DIR;

std::string Listing(const std::vector<std::string> &places)
{
    std::string text;
    for (const std::string &place : places)
        text += place + "\n";
    return text;
}

// A voucher type, pay method or step type (also a stock document's type) written as a number
// where the programs compare, select or walk by it: "Voucher_type=0", "V.Pay_method in (0",
// "step.TransType > 1", "transType : {3, 4}".
const std::regex CodeAsNumber(
    R"(\b(Voucher_?type|Pay_?method|Trans_?type)\b\s*(==|!=|<>|<=|>=|=|<|>|\s+in\s*\(|:\s*\{)\s*\(?\s*-?\d)",
    std::regex::icase);
// An order's status, hold type or laboratory section written as a number in SQL: "Order_StatusID
// in (22,25)", "O.HoldedType_id = 1", "Lab_id=10".
const std::regex OrderColumnAsNumber(
    R"(\b(\w*Order_?Status_?Id|Status_?id|Holded_?Type_?id|Lab_?id|(From|To)?Proc_?id)\b\s*(==|!=|<>|<=|>=|=|<|>|\s+in\s*\(|:\s*\{)\s*\(?\s*-?\d)",
    std::regex::icase);
// The same codes where the programs' own names for them compare or walk by them: "status == 22",
// "order.holdType != 1", "section : {1, 3}". A 0 there is no status, stage or section, and names
// that the platform uses for other things (an HTTP status, a header section) are not read there.
const std::regex OrderNameAsNumber(
    R"(\b(status|prevStatus|nextStatus|fromStatus|loadedStatus|stage|section)\b\s*(==|!=|<=|>=|=|<|>|:\s*\{)\s*\(?\s*-?[1-9])");
const std::regex HoldTypeAsNumber(R"(\b(holdType)\b\s*(==|!=|<=|>=|=|<|>|:\s*\{)\s*\(?\s*-?\d)");
// A declaration with its default ("int TransType = 0;") names no code.
const std::regex DeclarationBefore(R"(\b(int|short|qint16|qint32|qint64)\s*$)");

// How many codes the line writes as numbers; the programs' own names of order codes are read
// only where orders are known (not in the platform).
size_t CodesAsNumbersIn(const std::string &line, bool knowsOrders = true)
{
    size_t found = 0;
    const auto count = [&](const std::regex &pattern, int sign) {
        for (auto match = std::sregex_iterator(line.begin(), line.end(), pattern); match != std::sregex_iterator();
             ++match) {
            const std::string comparison = (*match)[sign].matched ? (*match)[sign].str() : std::string();
            const bool declaration =
                comparison == "=" && std::regex_search(line.substr(0, match->position()), DeclarationBefore);
            if (!declaration)
                ++found;
        }
    };
    count(CodeAsNumber, 2);
    count(OrderColumnAsNumber, 3);
    if (knowsOrders) {
        count(OrderNameAsNumber, 2);
        count(HoldTypeAsNumber, 2);
    }
    return found;
}

std::vector<std::string> CodesWrittenAsNumbers(const std::string &file)
{
    std::vector<std::string> places;
    const auto text = ReadTextFile(SourceRoot / file);
    if (!text)
        return {file + ": cannot be read"};
    const bool knowsOrders = !file.starts_with("platform/") && !file.starts_with("tests/platform/");
    const std::vector<std::string_view> lines = SplitLines(*text);
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string line(lines[index]);
        if (CodesAsNumbersIn(line, knowsOrders) > 0)
            places.push_back(file + ":" + std::to_string(index + 1) + ": " + line);
    }
    return places;
}

// Every code of those kinds (voucher types, pay methods, step types, order statuses, hold types
// and laboratory sections) is named in foundation/vocabulary; a number in its place is a second
// definition that nothing keeps equal to the first, in the programs and in their tests and benches
// alike. This file's own samples below are the one place of such numbers.
TEST(VocabularyUse, NoSourceWritesACodeAsANumber)
{
    std::vector<std::string> places;
    int sources = 0;
    for (const std::string &file :
         ListTreeFiles(SourceRoot, {"platform", "foundation", "server", "client", "tests", "bench"})) {
        if (!IsHandWrittenSource(file) || file == "tests/foundation/vocabulary/VocabularyUseTest.cpp")
            continue;
        ++sources;
        const std::vector<std::string> found = CodesWrittenAsNumbers(file);
        places.insert(places.end(), found.begin(), found.end());
    }
    EXPECT_GT(sources, 100);
    EXPECT_TRUE(places.empty()) << Listing(places);
}

TEST(VocabularyUse, TheScanFindsCodesOfEveryKindInSqlAndInComparisons)
{
    const struct {
        const char *line;
        bool found;
    } cases[] = {
        {R"c(" Union All Select Case When V.Voucher_type=0 Then %1 Else %2 End")c", true},
        {R"c(return step.TransType > 1;)c", true},
        {R"c("(V.Voucher_type in (0,1))")c", true},
        {R"c(AddCriteria("Vouchers.Pay_method = 0", filter, true);)c", true},
        {R"c(if (payMethod == 2))c", true},
        {R"c("(SB.Trans_Type=1) ")c", true},
        {R"c("Vouchers.Pay_method=%1").arg(PayMethod::Cash))c", false},
        {R"c(int TransType = 0;)c", false},
        {R"c("Pay_method = ?7, Check_id = ?8")c", false},
        {R"c(int transTypeCount = 3;)c", false},
        {R"c(for (const int transType : {3, 4}) {)c", true},
        {R"c(for (const int transType : steps) {)c", false},
        {R"c("Where (Order_StatusID in (22,25)) And (O.Total_Cost<>O.Credits) ")c", true},
        {R"c("Where (Order_StatusID in (%1,%2))").arg(OrderStatus::Delivery))c", false},
        {R"c("O.Order_statusid <> 25")c", true},
        {R"c("UPDATE Orders SET Is_Holded = 1, HoldedType_id = 3")c", true},
        {R"c("SELECT count(*) FROM TechHistory WHERE Lab_id=10")c", true},
        {R"c("FROM Order_History WHERE Status_id IN (26, 27)")c", true},
        {R"c(if (status == 22))c", true},
        {R"c(return order.holdType != 1;)c", true},
        {R"c(if (LabSectionOf(next) == 0 || section == 10))c", true},
        {R"c(if (stage > 0 && status < OrderStatus::Model))c", false},
        {R"c(int holdType = 0;   // HoldedType_id)c", false},
        {R"c(if (nextStatus <= OrderStatus::ModelApproved))c", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CodesAsNumbersIn(c.line) > 0, c.found) << c.line;
    EXPECT_EQ(CodesAsNumbersIn("if (head.status == 503)", false), 0U) << "the platform's HTTP status";
}

// The set-up's SQL files cannot include the vocabulary: each number they write is checked here
// against the word it stands for, by the object that holds it.
struct SqlTypeList {
    const char *objectPrefix;
    std::span<const int> types;
};
const SqlTypeList SqlTypeLists[] = {
    {"OrderCashPaid", VoucherType::PayingForOrder}, // what an order was paid
    {"CashDays", VoucherType::MovingCash},          // a user's cash of a day
    {"Vouchers_CashDays_", VoucherType::MovingCash},
};

std::vector<int> Numbers(const std::string &list)
{
    std::vector<int> numbers;
    static const std::regex number(R"(-?\d+)");
    for (auto match = std::sregex_iterator(list.begin(), list.end(), number); match != std::sregex_iterator(); ++match)
        numbers.push_back(std::stoi(match->str()));
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The table, view, trigger or index whose statement holds the position.
std::string ObjectAt(const std::string &sql, size_t position)
{
    static const std::regex object(
        R"(\b(?:CREATE\s+(?:VIEW|TRIGGER|TABLE|INDEX)\s+(?:IF\s+NOT\s+EXISTS\s+)?|INSERT\s+(?:OR\s+\w+\s+)?INTO\s+)(\w+))",
        std::regex::icase);
    std::string name;
    const std::string before = sql.substr(0, position);
    for (auto match = std::sregex_iterator(before.begin(), before.end(), object); match != std::sregex_iterator();
         ++match)
        name = (*match)[1].str();
    return name;
}

std::vector<std::string> SqlCodesAgainstTheVocabulary(const std::string &file, const std::string &sql)
{
    std::vector<std::string> faults;
    static const std::regex typeList(R"(\bVoucher_type\s+IN\s*\(([-\d\s,]+)\))", std::regex::icase);
    static const std::regex payMethod(R"(\bPay_method\s*(?:=|==)\s*(-?\d+))", std::regex::icase);
    std::string rest = sql;
    for (auto match = std::sregex_iterator(sql.begin(), sql.end(), typeList); match != std::sregex_iterator();
         ++match) {
        const std::string object = ObjectAt(sql, match->position());
        const auto known = std::find_if(std::begin(SqlTypeLists), std::end(SqlTypeLists),
                                        [&](const SqlTypeList &list) { return object.starts_with(list.objectPrefix); });
        if (known == std::end(SqlTypeLists))
            faults.push_back(file + ": " + object + ": " + match->str()
                             + ": no word of the vocabulary is named for it here");
        else if (Numbers((*match)[1].str()) != std::vector<int>(known->types.begin(), known->types.end()))
            faults.push_back(file + ": " + object + ": " + match->str() + ": not the vocabulary's types");
        std::fill_n(rest.begin() + match->position(), match->length(), ' ');
    }
    for (auto match = std::sregex_iterator(sql.begin(), sql.end(), payMethod); match != std::sregex_iterator();
         ++match) {
        if (std::stoi((*match)[1].str()) != PayMethod::Cash)
            faults.push_back(file + ": " + match->str() + ": only cash is named by the set-up");
        std::fill_n(rest.begin() + match->position(), match->length(), ' ');
    }
    // Any other code written as a number has no word to be checked against.
    for (const std::regex *code : {&CodeAsNumber, &OrderColumnAsNumber}) {
        for (auto match = std::sregex_iterator(rest.begin(), rest.end(), *code); match != std::sregex_iterator();
             ++match)
            faults.push_back(file + ": " + ObjectAt(sql, match->position()) + ": " + match->str()
                             + ": not checked here");
    }
    return faults;
}

TEST(VocabularyUse, TheSetUpsSqlWritesTheVocabularysCodes)
{
    std::vector<std::string> faults;
    int files = 0;
    for (const auto &entry : fs::directory_iterator(SourceRoot / "server/schema/sql")) {
        if (entry.path().extension() != ".sql")
            continue;
        ++files;
        const auto sql = ReadTextFile(entry.path());
        ASSERT_TRUE(sql) << entry.path();
        const std::vector<std::string> found = SqlCodesAgainstTheVocabulary(entry.path().filename().string(), *sql);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(faults.empty()) << Listing(faults);
}

TEST(VocabularyUse, TheSqlCheckTellsWrongAndUnnamedCodes)
{
    const struct {
        const char *sql;
        size_t faults;
    } cases[] = {
        {"CREATE VIEW OrderCashPaid AS SELECT 1 FROM Vouchers WHERE Pay_method = 0 AND +Voucher_type IN (0, 1);", 0},
        {"CREATE VIEW OrderCashPaid AS SELECT 1 FROM Vouchers WHERE Voucher_type IN (0, 1, 3, 4);", 1},
        {"CREATE TRIGGER IF NOT EXISTS Vouchers_CashDays_Insert AFTER INSERT ON Vouchers "
         "WHEN NEW.Pay_method = 1 AND NEW.Voucher_type IN (0, 1, 3, 4) BEGIN SELECT 1; END;",
         1},
        {"CREATE VIEW Paid AS SELECT 1 FROM Vouchers WHERE Voucher_type IN (0, 1);", 1},
        {"CREATE VIEW Steps AS SELECT 1 FROM Order_Details WHERE TransType = 22;", 1},
        {"CREATE VIEW Due AS SELECT 1 FROM Orders WHERE Order_StatusId IN (22, 25);", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlCodesAgainstTheVocabulary("case.sql", c.sql).size(), c.faults) << c.sql;
}

} // namespace
