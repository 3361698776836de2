#include "platform/db/ArabicText.h"

#include "platform/db/ArabicCollator.h"
#include "platform/db/ArabicFold.h"
#include "platform/db/ArabicFoldTable.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FunctionBound.h"
#include "platform/db/WildcardMatch.h"

#include <sqlite3.h>
#include <unicode/utf8.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {
namespace {

using Comparison = int (ArabicCollator::*)(std::string_view, std::string_view) const;

// The collation of one connection. A comparison takes time linear in its two texts, but the engine
// makes many in one of its steps (a sort of the rows in memory: 120 texts of 1 MB outside the fold
// table took one step of 16 s), so the bounds of the statement that compares are looked at here
// too, every so many bytes compared; once one has passed, the connection lets the comparisons of
// the step answer at once where the statement's results are thrown away (Connection::
// cutComparison).
struct Collation {
    // Some tens of microseconds of comparing between two looks at the clock.
    static constexpr size_t BytesBetweenLooks = size_t(1) << 16;

    ArabicCollator collator;
    // Null where no bound applies (the reference collation of the tests).
    Connection *connection = nullptr;
    size_t untilLook = BytesBetweenLooks;

    bool cut(size_t bytes)
    {
        if (!connection)
            return false;
        if (untilLook > bytes) {
            untilLook -= bytes;
            return false;
        }
        untilLook = BytesBetweenLooks;
        return connection->cutComparison();
    }
};

template <Comparison compare>
int compareTexts(void *state, int length1, const void *text1, int length2, const void *text2)
{
    auto *collation = static_cast<Collation *>(state);
    const std::string_view a(static_cast<const char *>(text1), static_cast<size_t>(length1));
    const std::string_view b(static_cast<const char *>(text2), static_cast<size_t>(length2));
    if (collation->cut(a.size() + b.size()))
        return 0;
    return (collation->collator.*compare)(a, b);
}

void deleteCollation(void *collation)
{
    delete static_cast<Collation *>(collation);
}

// Ill-formed bytes become U+FFFD.
std::u32string codePointsOf(std::string_view utf8)
{
    std::u32string result;
    const int32_t length = static_cast<int32_t>(utf8.size());
    const auto *bytes = reinterpret_cast<const uint8_t *>(utf8.data());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        result.push_back(static_cast<char32_t>(c));
    }
    return result;
}

struct PatternItem {
    enum Kind { Literal, AnyOne, AnyRun } kind;
    char32_t letter = 0;
};

// Wildcards and the escape character are recognised on the pattern as written; the literal
// stretches between them are folded as the matched value is. A pattern that ends in its escape
// character matches nothing (none).
std::optional<std::vector<PatternItem>> parsePattern(std::string_view pattern, std::optional<char32_t> escape)
{
    std::vector<PatternItem> items;
    std::string literal;
    const auto flushLiteral = [&] {
        for (const char32_t letter : codePoints(foldText(literal)))
            items.push_back({PatternItem::Literal, letter});
        literal.clear();
    };

    const int32_t length = static_cast<int32_t>(pattern.size());
    const auto *bytes = reinterpret_cast<const uint8_t *>(pattern.data());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (escape && static_cast<char32_t>(c) == *escape) {
            if (i == length)
                return std::nullopt;
            const int32_t escaped = i;
            U8_NEXT_OR_FFFD(bytes, i, length, c);
            literal.append(pattern.substr(escaped, i - escaped));
        } else if (c == '%' && !(escape && *escape == U'%')) {
            flushLiteral();
            items.push_back({PatternItem::AnyRun});
        } else if (c == '_' && !(escape && *escape == U'_')) {
            flushLiteral();
            items.push_back({PatternItem::AnyOne});
        } else {
            literal.append(pattern.substr(start, i - start));
        }
    }
    flushLiteral();
    return items;
}

std::string_view valueText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return {text, static_cast<size_t>(sqlite3_value_bytes(value))};
}

// like(pattern, value) and like(pattern, value, escape), as the LIKE operator calls them.
void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const std::string_view pattern = valueText(argv[0]);
    const int limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (pattern.size() > static_cast<size_t>(limit)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }

    std::optional<char32_t> escape;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL)
            return;
        const std::u32string letters = codePointsOf(valueText(argv[2]));
        if (letters.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = letters.front();
    }

    const std::string_view value = valueText(argv[1]);
    const std::u32string folded = codePoints(foldText(withoutTrailingBlanks(value)));
    const auto items = parsePattern(pattern, escape);
    if (!items) {
        sqlite3_result_int(context, 0);
        return;
    }
    FunctionBound bound(context);
    const std::optional<bool> matched = matchesWildcards(
        *items, folded, bound, [](const PatternItem &item) { return item.kind == PatternItem::AnyRun; },
        [](const PatternItem &item, char32_t letter) {
            return item.kind == PatternItem::AnyOne || (item.kind == PatternItem::Literal && item.letter == letter);
        });
    if (matched)
        sqlite3_result_int(context, *matched ? 1 : 0);
}

void check(sqlite3 *handle, int rc)
{
    if (rc != SQLITE_OK)
        throw DbError::fromEngine(QString::fromUtf8(sqlite3_errmsg(handle)), rc);
}

template <Comparison compare>
void registerCollation(sqlite3 *handle, Connection *connection)
{
    auto *collation = new Collation;
    collation->connection = connection;
    // On failure SQLite itself calls the destructor, so the collation is never leaked.
    check(handle, sqlite3_create_collation_v2(handle, ArabicCollationName, SQLITE_UTF8, collation,
                                              compareTexts<compare>, deleteCollation));
}

} // namespace

void registerArabicText(Connection &connection)
{
    sqlite3 *handle = connection.handle();
    // Built here, where a failure to read ICU's rules throws to the caller, and not inside a
    // comparison that SQLite calls.
    ArabicFoldTable::instance();
    registerCollation<&ArabicCollator::compare>(handle, &connection);

    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const int arguments : {2, 3}) {
        check(handle, sqlite3_create_function_v2(handle, "like", arguments, flags, &connection, likeFunction, nullptr,
                                                 nullptr, nullptr));
    }
}

void registerIcuArabicCollation(sqlite3 *handle)
{
    registerCollation<&ArabicCollator::compareWithIcu>(handle, nullptr);
}

} // namespace db
