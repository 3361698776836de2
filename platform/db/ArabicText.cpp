#include "platform/db/ArabicText.h"

#include "platform/db/DbError.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {
namespace {

constexpr char16_t Tatweel = 0x0640;
constexpr char16_t Alef = 0x0627;
constexpr char16_t AlefWasla = 0x0671;

std::string_view withoutTrailingBlanks(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return {text, static_cast<size_t>(length)};
}

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string result(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Ill-formed bytes become U+FFFD rather than failing a comparison.
    u_strFromUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    result.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return result;
}

// Runs an ICU string transformation that reports the length it needs when the buffer is short.
template <typename Transform>
std::u16string transformed(const std::u16string &source, Transform transform)
{
    std::u16string result(source.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = transform(result.data(), static_cast<int32_t>(result.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result.assign(static_cast<size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(status))
            return source;
        result.resize(static_cast<size_t>(length));
        return result;
    }
    return source;
}

// The form in which two texts are equal exactly when the collation calls them equal at
// the letter level; LIKE matches on it character by character.
std::u16string foldText(std::string_view utf8)
{
    if (isAscii(utf8)) {
        std::u16string result;
        result.reserve(utf8.size());
        for (const char c : utf8)
            result.push_back(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        return result;
    }

    const std::u16string source = toUtf16(utf8);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfkd = unorm2_getNFKDInstance(&status);
    const std::u16string decomposed = U_SUCCESS(status)
        ? transformed(source, [&](char16_t *out, int32_t capacity, UErrorCode *error) {
              return unorm2_normalize(nfkd, source.data(), static_cast<int32_t>(source.size()), out,
                                      capacity, error);
          })
        : source;

    std::u16string letters;
    letters.reserve(decomposed.size());
    const int32_t length = static_cast<int32_t>(decomposed.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(decomposed.data(), i, length, c);
        const int8_t type = u_charType(c);
        if (type == U_NON_SPACING_MARK || c == Tatweel)
            continue;
        if (c == AlefWasla)
            c = Alef;
        else if (type == U_DECIMAL_DIGIT_NUMBER)
            c = '0' + u_charDigitValue(c);
        if (U_IS_BMP(c)) {
            letters.push_back(static_cast<char16_t>(c));
        } else {
            letters.push_back(U16_LEAD(c));
            letters.push_back(U16_TRAIL(c));
        }
    }

    return transformed(letters, [&](char16_t *out, int32_t capacity, UErrorCode *error) {
        return u_strFoldCase(out, capacity, letters.data(), static_cast<int32_t>(letters.size()),
                             U_FOLD_CASE_DEFAULT, error);
    });
}

int compareTexts(void *collator, int length1, const void *text1, int length2, const void *text2)
{
    auto *coll = static_cast<UCollator *>(collator);
    const std::string_view a = withoutTrailingBlanks(static_cast<const char *>(text1), length1);
    const std::string_view b = withoutTrailingBlanks(static_cast<const char *>(text2), length2);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result;
    if (isAscii(a) && isAscii(b)) {
        // Primary strength already ignores ASCII case, which is all the folding ASCII gets.
        result = ucol_strcollUTF8(coll, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                  static_cast<int32_t>(b.size()), &status);
    } else {
        const std::u16string foldedA = foldText(a);
        const std::u16string foldedB = foldText(b);
        result = ucol_strcoll(coll, foldedA.data(), static_cast<int32_t>(foldedA.size()), foldedB.data(),
                              static_cast<int32_t>(foldedB.size()));
    }
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

std::u32string codePoints(const std::u16string &text)
{
    std::u32string result;
    result.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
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

bool matches(const std::vector<PatternItem> &pattern, const std::u32string &text)
{
    constexpr size_t none = static_cast<size_t>(-1);
    size_t p = 0;
    size_t t = 0;
    size_t runAt = none;
    size_t runTextAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun) {
            runAt = p++;
            runTextAt = t;
        } else if (p < pattern.size()
                   && (pattern[p].kind == PatternItem::AnyOne || pattern[p].letter == text[t])) {
            ++p;
            ++t;
        } else if (runAt != none) {
            p = runAt + 1;
            t = ++runTextAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p].kind == PatternItem::AnyRun)
        ++p;
    return p == pattern.size();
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
        const std::u32string letters = codePoints(toUtf16(valueText(argv[2])));
        if (letters.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = letters.front();
    }

    const std::string_view value = valueText(argv[1]);
    const std::u32string folded =
        codePoints(foldText(withoutTrailingBlanks(value.data(), static_cast<int>(value.size()))));
    const auto items = parsePattern(pattern, escape);
    sqlite3_result_int(context, items && matches(*items, folded) ? 1 : 0);
}

void check(sqlite3 *handle, int rc)
{
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), rc);
}

} // namespace

void registerArabicText(sqlite3 *handle)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("", &status);
    if (U_FAILURE(status))
        throw DbError(QStringLiteral("cannot open the ICU collator: %1").arg(QString::fromLatin1(u_errorName(status))));
    ucol_setStrength(collator, UCOL_PRIMARY);
    // On failure SQLite itself calls the destructor, so the collator is never leaked.
    check(handle, sqlite3_create_collation_v2(handle, ArabicCollationName, SQLITE_UTF8, collator,
                                              compareTexts, closeCollator));

    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const int arguments : {2, 3}) {
        check(handle, sqlite3_create_function_v2(handle, "like", arguments, flags, nullptr, likeFunction,
                                                 nullptr, nullptr, nullptr));
    }
}

} // namespace db
