/*
 * Folds UTF-8 text into the UTF-16 form that LIKE and the collation compare. foldText tries the
 * fold table and falls back to foldWithIcu, which converts to UTF-16, applies NFKD, filters and
 * rewrites code points one by one, then case-folds the result. The transformed helper wraps the
 * two ICU calls whose output may outgrow its buffer, and codePoints and withoutTrailingBlanks are
 * shared with the collator and the LIKE function.
 */
#include "platform/db/ArabicFold.h"

#include "platform/db/ArabicFoldTable.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace db {
namespace {

constexpr char16_t Tatweel = 0x0640;
constexpr char16_t Alef = 0x0627;
constexpr char16_t AlefWasla = 0x0671;

std::u16string toUtf16(std::string_view utf8)
{
    // One UTF-16 unit per UTF-8 byte always suffices: a one-byte character needs one unit and a
    // four-byte one needs two.
    std::u16string result(utf8.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Ill-formed bytes become U+FFFD rather than failing a comparison.
    u_strFromUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    // On a conversion failure the text folds as empty.
    result.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return result;
}

// Runs an ICU string transformation that reports the length it needs when the buffer is short.
template <typename Transform>
std::u16string transformed(const std::u16string &source, Transform transform)
{
    // Eight spare units cover small growth; a longer result is reported through the overflow
    // status and sized exactly on the second attempt.
    std::u16string result(source.size() + 8, u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = transform(result.data(), static_cast<int32_t>(result.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result.assign(static_cast<size_t>(length), u'\0');
            continue;
        }
        // Any other failure leaves the text as it came rather than failing the comparison.
        if (U_FAILURE(status))
            return source;
        result.resize(static_cast<size_t>(length));
        return result;
    }
    return source;
}

} // namespace

std::u32string codePoints(std::u16string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // An unpaired surrogate comes out as its own code point.
        U16_NEXT(text.data(), i, length, c);
        result.push_back(static_cast<char32_t>(c));
    }
    return result;
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    // Only U+0020 counts as a blank; tabs and other spaces stay.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::u16string foldText(std::string_view utf8)
{
    std::u16string folded;
    // When the table cannot fold some character, folded stays empty and ICU folds the whole text.
    if (ArabicFoldTable::instance().appendFolded(utf8, folded))
        return folded;
    return foldWithIcu(utf8);
}

std::u16string foldWithIcu(std::string_view utf8)
{
    const std::u16string source = toUtf16(utf8);
    UErrorCode status = U_ZERO_ERROR;
    // Decomposing first splits precomposed letters, such as alef with madda above, into a base
    // letter plus a combining mark, which the filter below then drops.
    const UNormalizer2 *nfkd = unorm2_getNFKDInstance(&status);
    const std::u16string decomposed = U_SUCCESS(status)
        ? transformed(source, [&](char16_t *out, int32_t capacity, UErrorCode *error) {
              return unorm2_normalize(nfkd, source.data(), static_cast<int32_t>(source.size()), out,
                                      capacity, error);
          })
        : source;

    std::u16string letters;
    letters.reserve(decomposed.size());
    for (char32_t c : codePoints(decomposed)) {
        const int8_t type = u_charType(static_cast<UChar32>(c));
        if (type == U_NON_SPACING_MARK || c == Tatweel)
            continue;
        // Alef wasla becomes bare alef, and any decimal digit becomes its ASCII digit by value:
        // U+0663, Arabic-Indic three, has value 3 and becomes U'0' + 3, that is '3'.
        if (c == AlefWasla)
            c = Alef;
        else if (type == U_DECIMAL_DIGIT_NUMBER)
            c = U'0' + static_cast<char32_t>(u_charDigitValue(static_cast<UChar32>(c)));
        // Code points are written back as UTF-16, as a surrogate pair for those beyond the BMP.
        if (U_IS_BMP(c)) {
            letters.push_back(static_cast<char16_t>(c));
        } else {
            letters.push_back(U16_LEAD(c));
            letters.push_back(U16_TRAIL(c));
        }
    }

    // Case folding comes last, on the text already stripped of marks.
    return transformed(letters, [&](char16_t *out, int32_t capacity, UErrorCode *error) {
        return u_strFoldCase(out, capacity, letters.data(), static_cast<int32_t>(letters.size()),
                             U_FOLD_CASE_DEFAULT, error);
    });
}

} // namespace db
