#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A string literal of a C++ source, adjacent literals joined as the compiler joins them, at the
// line where it starts.
struct SourceLiteral {
    int line = 0;
    std::string text;
};

// The string literals of a source, comments and character literals skipped.
std::vector<SourceLiteral> StringLiterals(std::string_view source);

// Whether a literal reads as SQL or as a criteria that values are appended to: a statement
// ("Select ... From", "Insert into", "Update T Set", "Delete From"), a clause ("Where",
// "Order By", a join) or a comparison waiting for its value ("User_id = ", "(Order_id = %1)").
bool LooksLikeSql(std::string_view literal);

// A literal of a widget library's source that reads as SQL.
struct WidgetSqlFinding {
    std::string file; // relative to the tree's root
    int line = 0;
    std::string literal;
};

// The .cpp sources of the client's widget libraries: every library under client/ but the
// "_rules" libraries, which hold the screens' SQL.
std::vector<std::string> WidgetLibrarySources(const std::filesystem::path &root);

// The findings of the widget libraries' sources, leaving out the files of the allow-list.
std::vector<WidgetSqlFinding> FindWidgetSql(const std::filesystem::path &root,
                                            const std::map<std::string, std::string> &allowed);

// The allow-list: one "file: why" a line, '#' starting a comment. A line without its reason is
// an error, thrown as std::runtime_error with its line.
std::map<std::string, std::string> ReadAllowList(const std::filesystem::path &file);
