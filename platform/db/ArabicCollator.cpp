/*
 * Wraps one ICU root collator set to primary strength and answers comparisons for the ARABIC_CI_AI
 * collation. compare asks the shared fold table first and falls back to compareWithIcu only when
 * the table has no answer. compareWithIcu strips trailing blanks, then either collates ASCII bytes
 * directly or folds both texts and hands them to compareFolded. weightingExceptions reads the
 * collator's contractions and expansions so that the fold table can decide which letters it may
 * rank one by one.
 */
#include "platform/db/ArabicCollator.h"

#include "platform/core/BothLanguages.h"
#include "platform/db/ArabicFold.h"
#include "platform/db/ArabicFoldTable.h"
#include "platform/db/DbError.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>

#include <algorithm>
#include <memory>

namespace db {
namespace {

// Maps ICU's result enum to the -1, 0 or 1 that callers expect.
int signOf(UCollationResult result)
{
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

ArabicCollator::ArabicCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    // An empty locale name opens ICU's root, language-neutral order.
    m_collator = ucol_open("", &status);
    if (U_FAILURE(status))
        throw DbError(
            InBothLanguages(QStringLiteral("cannot open the ICU collator: %1"), QStringLiteral("تعذر فتح مرتب ICU: %1"))
                .arg(QString::fromLatin1(u_errorName(status))));
    // At primary strength, differences of case and accent weigh nothing, so only base letters
    // decide the order.
    ucol_setStrength(m_collator, UCOL_PRIMARY);
}

ArabicCollator::~ArabicCollator()
{
    ucol_close(m_collator);
}

int ArabicCollator::compare(std::string_view a, std::string_view b) const
{
    if (const std::optional<int> answer = ArabicFoldTable::instance().compare(a, b))
        return *answer;
    return compareWithIcu(a, b);
}

int ArabicCollator::compareWithIcu(std::string_view a, std::string_view b) const
{
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    // Folding is skipped only when both texts are ASCII: "Ahmad " and "AHMAD" lose the blank above
    // and compare as 0 at primary strength.
    if (isAscii(a) && isAscii(b)) {
        // Primary strength already ignores ASCII case, which is all the folding ASCII gets.
        UErrorCode status = U_ZERO_ERROR;
        return signOf(ucol_strcollUTF8(m_collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                       static_cast<int32_t>(b.size()), &status));
    }
    // A non-ASCII byte on either side sends both texts through the full fold, so marks, tatweel
    // and digit forms are removed or unified before ICU weighs them.
    return compareFolded(foldWithIcu(a), foldWithIcu(b));
}

int ArabicCollator::compareFolded(std::u16string_view a, std::u16string_view b) const
{
    return signOf(ucol_strcoll(m_collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                               static_cast<int32_t>(b.size())));
}

ArabicCollator::WeightingExceptions ArabicCollator::weightingExceptions() const
{
    const std::unique_ptr<USet, decltype(&uset_close)> contractions(uset_openEmpty(), uset_close);
    const std::unique_ptr<USet, decltype(&uset_close)> expansions(uset_openEmpty(), uset_close);
    UErrorCode status = U_ZERO_ERROR;
    // Passing true also puts prefix contractions, the characters weighed by the one before them,
    // into the contraction set.
    ucol_getContractionsAndExpansions(m_collator, contractions.get(), expansions.get(), true, &status);
    if (U_FAILURE(status))
        throw DbError(InBothLanguages(QStringLiteral("cannot read the ICU collator's rules: %1"),
                                      QStringLiteral("تعذرت قراءة قواعد مرتب ICU: %1"))
                          .arg(QString::fromLatin1(u_errorName(status))));

    WeightingExceptions result;
    const USet *strings = contractions.get();
    // A USet lists its ranges first and its strings after them, so the items from the range count
    // on are the multi-character contractions.
    for (int32_t item = uset_getRangeCount(strings); item < uset_getItemCount(strings); ++item) {
        std::u16string text(8, u'\0');
        for (;;) {
            UErrorCode itemStatus = U_ZERO_ERROR;
            const int32_t length = uset_getItem(strings, item, nullptr, nullptr, text.data(),
                                                static_cast<int32_t>(text.size()), &itemStatus);
            // On overflow the returned length is the size needed, so the buffer grows to it and
            // the loop asks again; otherwise the resize trims the text to the length written.
            text.resize(static_cast<size_t>(std::max(length, 0)));
            if (itemStatus != U_BUFFER_OVERFLOW_ERROR)
                break;
        }
        result.contractions.push_back(std::move(text));
    }
    // Only the expansion set's ranges are read, each as a first and a last code point.
    for (int32_t range = 0; range < uset_getRangeCount(expansions.get()); ++range) {
        UChar32 first = 0;
        UChar32 last = 0;
        UErrorCode rangeStatus = U_ZERO_ERROR;
        uset_getItem(expansions.get(), range, &first, &last, nullptr, 0, &rangeStatus);
        result.expansions.emplace_back(static_cast<char32_t>(first), static_cast<char32_t>(last));
    }
    return result;
}

} // namespace db
