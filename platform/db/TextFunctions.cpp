#include "platform/db/TextFunctions.h"

#include "platform/db/Connection.h"
#include "platform/db/FunctionBound.h"
#include "platform/db/WildcardMatch.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db {
namespace {

bool continuesCharacter(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The bytes of a value read as text (a number in its text form); none for NULL, or when the engine
// could not make the text.
std::optional<std::string_view> textOf(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    if (!text)
        return std::nullopt;
    return std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value)));
}

std::string_view blobOf(sqlite3_value *value)
{
    const auto *bytes = static_cast<const char *>(sqlite3_value_blob(value));
    return {bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(value))};
}

// The first occurrence of needle in text at or after from, in time linear in the two (the C
// library's memmem); npos when there is none.
size_t find(std::string_view text, std::string_view needle, size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    const void *found = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return found ? static_cast<size_t>(static_cast<const char *>(found) - text.data()) : std::string_view::npos;
}

// The number, from 1, of the character that starts at the byte: one more than the bytes after the
// first up to it that do not continue a character.
size_t characterNumber(std::string_view text, size_t byte)
{
    return 1
           + static_cast<size_t>(
               std::count_if(text.begin() + 1, text.begin() + static_cast<long>(byte) + 1,
                             [](char c) { return !continuesCharacter(static_cast<unsigned char>(c)); }));
}

// instr(X, Y): where Y first occurs in X, counted from 1 in characters (in bytes when both are
// blobs); 0 when it does not, 1 for an empty Y, NULL when either is NULL. As the engine counts, a
// character starts at the first byte and at every byte that does not continue one, and Y is found
// only where a character starts.
void instrFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const int haystackType = sqlite3_value_type(argv[0]);
    const int needleType = sqlite3_value_type(argv[1]);
    if (haystackType == SQLITE_NULL || needleType == SQLITE_NULL)
        return;
    if (sqlite3_value_bytes(argv[1]) == 0) {
        sqlite3_result_int(context, 1);
        return;
    }
    const bool bytes = haystackType == SQLITE_BLOB && needleType == SQLITE_BLOB;
    std::string_view haystack;
    std::string_view needle;
    if (bytes) {
        haystack = blobOf(argv[0]);
        needle = blobOf(argv[1]);
    } else {
        const std::optional<std::string_view> haystackText = textOf(argv[0]);
        const std::optional<std::string_view> needleText = textOf(argv[1]);
        if (!haystackText || !needleText) {
            sqlite3_result_error_nomem(context);
            return;
        }
        haystack = *haystackText;
        needle = *needleText;
    }

    // Only text can hold an occurrence that starts inside a character, and only a Y that is not
    // UTF-8 (one that starts with a byte that continues a character): then every such occurrence
    // costs another search.
    FunctionBound bound(context);
    for (size_t from = 0;;) {
        const size_t at = find(haystack, needle, from);
        if (at == std::string_view::npos) {
            sqlite3_result_int(context, 0);
            return;
        }
        if (bytes || at == 0 || !continuesCharacter(static_cast<unsigned char>(haystack[at]))) {
            sqlite3_result_int64(context, static_cast<sqlite3_int64>(bytes ? at + 1 : characterNumber(haystack, at)));
            return;
        }
        if (bound.passed(needle.size()))
            return;
        from = at + 1;
    }
}

// replace(X, Y, Z): X as text with every occurrence of Y, from left to right and not overlapping,
// replaced by Z, bytes for bytes; X itself when Y is empty (a Y that begins with a NUL byte counts
// as empty); NULL when X, Y or, for a Y that is not empty, Z is NULL.
void replaceFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const std::optional<std::string_view> text = textOf(argv[0]);
    if (!text)
        return;
    const std::optional<std::string_view> sought = textOf(argv[1]);
    if (!sought)
        return;
    if (sought->empty() || sought->front() == '\0') {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const std::optional<std::string_view> replacement = textOf(argv[2]);
    if (!replacement)
        return;

    const size_t limit =
        static_cast<size_t>(sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
    std::string result;
    result.reserve(text->size());
    size_t from = 0;
    for (size_t at; (at = find(*text, *sought, from)) != std::string_view::npos; from = at + sought->size()) {
        if (result.size() + (at - from) + replacement->size() > limit) {
            sqlite3_result_error_toobig(context);
            return;
        }
        result.append(text->substr(from, at - from));
        result.append(*replacement);
    }
    result.append(text->substr(from));
    if (result.size() > limit) {
        sqlite3_result_error_toobig(context);
        return;
    }
    sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The ends that trim(), ltrim() and rtrim() take characters from.
enum Ends { Front = 1, Back = 2, BothEnds = Front | Back };

// The characters of trim()'s second argument, as the engine cuts them: a byte of 0xC0 or more with
// the bytes that continue it, any other byte alone; up to the first NUL. Where several of them
// match at an end, the first of them in the argument is taken.
class TrimmedCharacters
{
public:
    explicit TrimmedCharacters(std::string_view characters)
    {
        const auto *at = reinterpret_cast<const unsigned char *>(characters.data());
        const auto *end = at + characters.size();
        for (size_t index = 0; at != end && *at; ++index) {
            const auto *start = at;
            if (*at++ >= 0xC0) {
                while (at != end && continuesCharacter(*at))
                    ++at;
            }
            const std::string_view character(reinterpret_cast<const char *>(start), static_cast<size_t>(at - start));
            m_firstIndex.emplace(character, index);
            m_lengths.insert(character.size());
        }
    }

    bool empty() const { return m_firstIndex.empty(); }

    // How many bytes of the text's front (its back, atBack) the first matching character takes:
    // 0 when none matches; none when a bound of the statement passed.
    std::optional<size_t> matchAt(std::string_view text, bool atBack, FunctionBound &bound) const
    {
        size_t best = std::numeric_limits<size_t>::max();
        size_t taken = 0;
        for (const size_t length : m_lengths) {
            if (length > text.size())
                break;
            if (bound.passed(length))
                return std::nullopt;
            const auto found = m_firstIndex.find(atBack ? text.substr(text.size() - length) : text.substr(0, length));
            if (found != m_firstIndex.end() && found->second < best) {
                best = found->second;
                taken = length;
            }
        }
        return taken;
    }

private:
    std::unordered_map<std::string_view, size_t> m_firstIndex;
    std::set<size_t> m_lengths;
};

// trim(X), trim(X, Y) and the like: X as text without the characters of Y (a blank when Y is not
// given) at its ends; NULL when X or Y is NULL.
template <int ends>
void trimFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const std::optional<std::string_view> textRead = textOf(argv[0]);
    if (!textRead)
        return;
    std::string_view text = *textRead;
    const std::optional<std::string_view> characters = argc == 1 ? std::string_view(" ") : textOf(argv[1]);
    if (!characters)
        return;
    const TrimmedCharacters trimmed(*characters);
    if (!trimmed.empty()) {
        FunctionBound bound(context);
        for (const bool atBack : {false, true}) {
            if (!(ends & (atBack ? Back : Front)))
                continue;
            while (!text.empty()) {
                const std::optional<size_t> taken = trimmed.matchAt(text, atBack, bound);
                if (!taken)
                    return;
                if (*taken == 0)
                    break;
                text = atBack ? text.substr(0, text.size() - *taken) : text.substr(*taken);
            }
        }
    }
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The bits of a character's value that its first byte (0xC0 or more) holds.
char32_t leadingBits(unsigned char first)
{
    if (first < 0xE0)
        return first & 0x1F;
    if (first < 0xF0)
        return first & 0x0F;
    if (first < 0xF8)
        return first & 0x07;
    if (first < 0xFC)
        return first & 0x03;
    return first < 0xFE ? first & 0x01 : 0;
}

// The characters of a text as glob() reads them: a byte under 0x80, and any byte that continues a
// character standing alone, is itself; a byte of 0xC0 or more starts a character that takes every
// byte continuing it, and one that so encodes a value under 0x80, a surrogate, U+FFFE or U+FFFF is
// U+FFFD. The text ends at its first NUL.
std::u32string globCharacters(std::string_view text)
{
    std::u32string characters;
    const auto *at = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = at + text.size();
    while (at != end && *at) {
        const unsigned char first = *at++;
        char32_t c = first;
        if (first >= 0xC0) {
            c = leadingBits(first);
            while (at != end && continuesCharacter(*at))
                c = (c << 6) + (*at++ & 0x3F);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
                c = 0xFFFD;
        }
        characters.push_back(c);
    }
    return characters;
}

// One item of a glob() pattern: "*", "?", a character, or a set "[...]" given as the ranges of
// characters it holds, sorted and apart.
struct GlobItem {
    enum Kind { Literal, AnyOne, AnyRun, Set };

    static GlobItem of(Kind kind, char32_t letter = 0)
    {
        GlobItem item;
        item.kind = kind;
        item.letter = letter;
        return item;
    }

    Kind kind = Literal;
    char32_t letter = 0;
    bool inverted = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool accepts(char32_t c) const
    {
        switch (kind) {
        case Literal:
            return c == letter;
        case AnyOne:
            return true;
        case Set: {
            const auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                                [](char32_t value, const auto &range) { return value < range.first; });
            const bool held = after != ranges.begin() && c <= std::prev(after)->second;
            return held != inverted;
        }
        default:
            return false;
        }
    }
};

// A set's characters after its "[": "^" first inverts it; "]" first is one of its characters; "a-z"
// is a range (a "-" first, last, or just after a range is itself); "]" closes it. A set that is
// never closed takes no character, so the pattern matches nothing.
GlobItem parseSet(const std::u32string &pattern, size_t &at)
{
    GlobItem set = GlobItem::of(GlobItem::Set);
    const auto next = [&]() -> char32_t { return at < pattern.size() ? pattern[at++] : 0; };
    char32_t c = next();
    if (c == '^') {
        set.inverted = true;
        c = next();
    }
    if (c == ']') {
        set.ranges.emplace_back(U']', U']');
        c = next();
    }
    char32_t prior = 0;
    while (c != 0 && c != ']') {
        if (c == '-' && at < pattern.size() && pattern[at] != ']' && prior > 0) {
            const char32_t last = next();
            if (prior <= last)
                set.ranges.emplace_back(prior, last);
            prior = 0;
        } else {
            set.ranges.emplace_back(c, c);
            prior = c;
        }
        c = next();
    }
    if (c == 0) {
        set.ranges.clear();
        set.inverted = false;
        return set;
    }
    std::sort(set.ranges.begin(), set.ranges.end());
    std::vector<std::pair<char32_t, char32_t>> apart;
    for (const auto &range : set.ranges) {
        if (!apart.empty() && range.first <= apart.back().second + 1)
            apart.back().second = std::max(apart.back().second, range.second);
        else
            apart.push_back(range);
    }
    set.ranges = std::move(apart);
    return set;
}

std::vector<GlobItem> parseGlob(const std::u32string &pattern)
{
    std::vector<GlobItem> items;
    for (size_t at = 0; at < pattern.size();) {
        const char32_t c = pattern[at++];
        if (c == '*')
            items.push_back(GlobItem::of(GlobItem::AnyRun));
        else if (c == '?')
            items.push_back(GlobItem::of(GlobItem::AnyOne));
        else if (c == '[')
            items.push_back(parseSet(pattern, at));
        else
            items.push_back(GlobItem::of(GlobItem::Literal, c));
    }
    return items;
}

// glob(P, X), as the GLOB operator calls it: whether X matches the pattern P, letter case
// counting; 0 when either is a blob (as the engine is built to answer), NULL when either is NULL.
void globFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    static const bool blobsNeverMatch = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
    if (blobsNeverMatch && (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB)) {
        sqlite3_result_int(context, 0);
        return;
    }
    const int limit = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (sqlite3_value_bytes(argv[0]) > limit) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    const std::optional<std::string_view> pattern = textOf(argv[0]);
    const std::optional<std::string_view> text = textOf(argv[1]);
    if (!pattern || !text)
        return;
    const std::vector<GlobItem> items = parseGlob(globCharacters(*pattern));
    FunctionBound bound(context);
    const std::optional<bool> matched = matchesWildcards(
        items, globCharacters(*text), bound, [](const GlobItem &item) { return item.kind == GlobItem::AnyRun; },
        [](const GlobItem &item, char32_t c) { return item.accepts(c); });
    if (matched)
        sqlite3_result_int(context, *matched ? 1 : 0);
}

} // namespace

void registerTextFunctions(Connection &connection)
{
    struct Function {
        const char *name;
        int arguments;
        void (*body)(sqlite3_context *, int, sqlite3_value **);
    };
    static constexpr Function functions[] = {
        {"instr", 2, instrFunction},         {"replace", 3, replaceFunction},   {"trim", 1, trimFunction<BothEnds>},
        {"trim", 2, trimFunction<BothEnds>}, {"ltrim", 1, trimFunction<Front>}, {"ltrim", 2, trimFunction<Front>},
        {"rtrim", 1, trimFunction<Back>},    {"rtrim", 2, trimFunction<Back>},  {"glob", 2, globFunction},
    };
    sqlite3 *handle = connection.handle();
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const Function &function : functions)
        checkResult(handle, sqlite3_create_function_v2(handle, function.name, function.arguments, flags, &connection,
                                                       function.body, nullptr, nullptr, nullptr));
}

} // namespace db
