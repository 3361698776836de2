/*
 * Lists the .cpp sources of the client targets and reports the string literals in them that look
 * like SQL, except in files on an allow list. StringLiterals scans a source the way the compiler
 * splits it into literals and comments, joining adjacent literals into one. LooksLikeSql decides
 * by a set of case-insensitive patterns. ReadAllowList reads "path: reason" lines into the map
 * that FindWidgetSql uses to skip files.
 */
#include "tests/widgetsql/WidgetSqlScan.h"

#include "tests/layering/BuildTree.h"
#include "tests/layering/TreeFiles.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <stdexcept>

namespace {

// The text of the literal that starts at the quote at `at`, the escapes left as written; `at`
// ends past the closing quote.
std::string QuotedText(std::string_view source, size_t &at)
{
    std::string text;
    // A backslash and the character after it are both copied, so an escaped quote does not end the
    // literal.
    for (++at; at < source.size() && source[at] != '"'; ++at) {
        if (source[at] == '\\' && at + 1 < source.size())
            text += source[at++];
        text += source[at];
    }
    ++at;
    return text;
}

// A raw literal R"delim(...)delim" whose R is at `at`.
std::string RawText(std::string_view source, size_t &at)
{
    const size_t open = source.find('(', at);
    // For R"sql(...)sql" the delimiter is )sql" and the text lies between the opening parenthesis
    // and it.
    const std::string delimiter = ")" + std::string(source.substr(at + 2, open - at - 2)) + "\"";
    const size_t close = source.find(delimiter, open);
    // A raw literal that is never closed takes the rest of the source.
    const size_t end = close == std::string_view::npos ? source.size() : close;
    std::string text(source.substr(open + 1, end - open - 1));
    at = end == source.size() ? end : end + delimiter.size();
    return text;
}

// Stops at the first character that is neither white space nor part of a comment. An unclosed
// block comment runs to the end of the source.
size_t SkipSpaceAndComments(std::string_view source, size_t at)
{
    while (at < source.size()) {
        if (std::isspace(static_cast<unsigned char>(source[at])))
            ++at;
        else if (source.substr(at, 2) == "//")
            at = std::min(source.find('\n', at), source.size());
        else if (source.substr(at, 2) == "/*")
            at = std::min(source.find("*/", at + 2), source.size() - 2) + 2;
        else
            break;
    }
    return at;
}

int LineAt(std::string_view source, size_t at)
{
    // Lines count from 1, and only newlines before at are counted.
    return 1 + static_cast<int>(std::count(source.begin(), source.begin() + static_cast<long>(at), '\n'));
}

bool IsRawStart(std::string_view source, size_t at)
{
    // An R that ends an identifier, as in CHAR", is not taken as the start of a raw literal.
    return source[at] == 'R' && at + 1 < source.size() && source[at + 1] == '"'
           && (at == 0 || !(std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_'));
}

} // namespace

std::vector<SourceLiteral> StringLiterals(std::string_view source)
{
    std::vector<SourceLiteral> literals;
    size_t at = 0;
    while (at < source.size()) {
        const char c = source[at];
        // Comments are skipped so that quotes inside them do not start literals.
        if (source.substr(at, 2) == "//" || source.substr(at, 2) == "/*") {
            at = SkipSpaceAndComments(source, at);
        } else if (c == '\'') {
            // Character literals are skipped so that '"' is not taken as the start of a string.
            for (++at; at < source.size() && source[at] != '\''; ++at)
                if (source[at] == '\\')
                    ++at;
            ++at;
        } else if (c == '"' || IsRawStart(source, at)) {
            SourceLiteral literal{LineAt(source, at), {}};
            // Adjacent literals, even with comments between them, are joined as the compiler joins
            // them; the line is that of the first literal.
            for (;;) {
                literal.text += source[at] == '"' ? QuotedText(source, at) : RawText(source, at);
                const size_t next = SkipSpaceAndComments(source, at);
                if (next >= source.size() || !(source[next] == '"' || IsRawStart(source, next)))
                    break;
                at = next;
            }
            literals.push_back(std::move(literal));
        } else {
            ++at;
        }
    }
    return literals;
}

bool LooksLikeSql(std::string_view literal)
{
    using std::regex;
    constexpr auto icase = regex::ECMAScript | regex::icase;
    // The patterns are compiled once and shared by every call.
    static const std::vector<regex> patterns{
        regex(R"(\bselect\b[\s\S]*\bfrom\b)", icase),
        regex(R"(\binsert\s+into\b)", icase),
        regex(R"(\bupdate\s+\[?\w+\]?\s+set\b)", icase),
        regex(R"(\bdelete\s+from\b)", icase),
        regex(R"(^\s*\)*\s*where\b|\bwhere\s*$|\bwhere\s*\(*\s*[\w.\[\]]+\s*(=|<>|<|>|\bin\b|\blike\b|\bis\b))", icase),
        regex(R"(\b(order|group)\s+by\b|\b(left|inner|outer)\s+join\b)", icase),
        // A comparison waiting for its value, or one of a placeholder.
        regex(R"([\w.\]]\s*(=|<>|<=|>=|<|>|\blike|\bin\s*\()\s*\(?\s*$)", icase),
        regex(R"([\w.\]]\s*(=|<>|<=|>=|<|>|\blike|\bin\s*\()\s*\(?\s*%\d)", icase),
        regex(R"(^\s*\)?\s*(and|or|like)\s*\(?\s*$|^\s*\)\s*(and|or)\b)", icase),
    };
    const std::string text(literal);
    // A single matching pattern is enough to treat the literal as SQL.
    for (const regex &pattern : patterns)
        if (std::regex_search(text, pattern))
            return true;
    return false;
}

std::vector<std::string> WidgetLibrarySources(const std::filesystem::path &root)
{
    std::vector<Violation> violations;
    const BuildTree tree = BuildTree::read(root, ListTreeFiles(root, {"client"}), violations);
    std::vector<std::string> sources;
    for (const auto &[name, target] : tree.targets()) {
        // Only targets whose folder starts with "client" are scanned, and targets whose names end
        // in _rules are skipped.
        if (!target.folder.starts_with("client") || name.ends_with("_rules"))
            continue;
        for (const std::string &file : target.sources)
            if (file.ends_with(".cpp"))
                sources.push_back(file);
    }
    return sources;
}

std::vector<WidgetSqlFinding> FindWidgetSql(const std::filesystem::path &root,
                                            const std::map<std::string, std::string> &allowed)
{
    std::vector<WidgetSqlFinding> findings;
    for (const std::string &file : WidgetLibrarySources(root)) {
        // Allow-list keys must match the source paths exactly as the build tree lists them.
        if (allowed.contains(file))
            continue;
        const std::optional<std::string> text = ReadTextFile(root / file);
        if (!text)
            throw std::runtime_error(file + ": cannot be read");
        for (const SourceLiteral &literal : StringLiterals(*text))
            if (LooksLikeSql(literal.text))
                findings.push_back({file, literal.line, literal.text});
    }
    return findings;
}

std::map<std::string, std::string> ReadAllowList(const std::filesystem::path &file)
{
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text)
        throw std::runtime_error(file.string() + ": cannot be read");
    std::map<std::string, std::string> allowed;
    int number = 0;
    // Blank lines and lines starting with # are skipped. Any other line needs a colon followed by
    // a non-blank reason, or reading fails with the line's number.
    for (std::string_view line : SplitLines(*text)) {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        const size_t colon = line.find(':');
        const size_t reason = colon == std::string_view::npos ? colon : line.find_first_not_of(" \t", colon + 1);
        if (reason == std::string_view::npos)
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": no reason given");
        // On a duplicate path, emplace keeps the first reason.
        allowed.emplace(std::string(line.substr(0, colon)), std::string(line.substr(reason)));
    }
    return allowed;
}
