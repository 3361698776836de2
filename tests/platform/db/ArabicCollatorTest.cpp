/*
 * Tests that the table-driven Arabic fold and compare always give the same result as ICU, and that
 * the table declines whenever it cannot be sure. table().compare returns an answer or nullopt;
 * collator.compare must equal compareWithIcu either way. The fixture helpers compare single pairs
 * or check a whole order built by ICU. The tests cover the held characters, all pairs of the
 * letters they fold to, a corpus of name spellings, random edits and ill-formed UTF-8.
 */
#include "platform/db/ArabicCollator.h"
#include "platform/db/ArabicFold.h"
#include "platform/db/ArabicFoldTable.h"

#include "tests/platform/db/NameCorpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namecorpus::utf8;

const db::ArabicFoldTable &table()
{
    return db::ArabicFoldTable::instance();
}

// Scans code points 0 through 0xFFFF and keeps those the table holds.
std::vector<char32_t> heldCharacters()
{
    std::vector<char32_t> held;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (table().holds(c))
            held.push_back(c);
    }
    return held;
}

// The letters the held characters fold to.
std::u16string foldedLetters()
{
    // Folds each held character through ICU, then sorts and deduplicates the code units, leaving
    // each letter once.
    std::u16string letters;
    for (const char32_t c : heldCharacters())
        letters += db::foldWithIcu(utf8(std::u32string(1, c)));
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    return letters;
}

class ArabicCollatorTest : public ::testing::Test
{
protected:
    db::ArabicCollator collator;

    // The collation's answer equals ICU's; tableAnswers says whether the table must give it
    // (it holds every character of both texts) or must leave it to ICU.
    void expectSameAsIcu(const std::string &a, const std::string &b, std::optional<bool> tableAnswers)
    {
        const int expected = collator.compareWithIcu(a, b);
        EXPECT_EQ(collator.compare(a, b), expected) << a << " vs " << b;
        // nullopt means the table declined; tableAnswers, when given, requires either that it
        // answer or that it decline.
        const std::optional<int> fast = table().compare(a, b);
        if (tableAnswers) {
            EXPECT_EQ(fast.has_value(), *tableAnswers) << a << " vs " << b;
        }
        if (fast) {
            EXPECT_EQ(*fast, expected) << a << " vs " << b;
        }
    }

    // Sorts the texts by ICU and checks that the table agrees on each neighbouring pair; as both
    // orders are total, they then agree on every pair.
    void expectSameOrderAsIcu(std::vector<std::string> texts)
    {
        std::vector<std::pair<std::u16string, std::string>> folded;
        for (std::string &text : texts)
            folded.emplace_back(db::foldWithIcu(db::withoutTrailingBlanks(text)), std::move(text));
        // Sorting uses compareFolded on the ICU fold, so the neighbouring pairs come from ICU's
        // order and not the table's.
        std::sort(folded.begin(), folded.end(),
                  [&](const auto &a, const auto &b) { return collator.compareFolded(a.first, b.first) < 0; });
        for (size_t i = 1; i < folded.size(); ++i)
            expectSameAsIcu(folded[i - 1].second, folded[i].second, true);
    }
};

TEST_F(ArabicCollatorTest, TableHoldsTheLettersNamesAreWrittenIn)
{
    for (const char32_t c : std::u32string(U"aZ09 .-'#()ابتثجحخدذرزسشصضطظعغفقكلمنهويءأإآؤئىةٱـَُِّْ١٢ﻻﺏéÉßçöñ\u00A0"))
        EXPECT_TRUE(table().holds(c)) << std::hex << static_cast<unsigned>(c);
    for (const char32_t c : std::u32string(U"æøłαяשक中\u0301\u200D\u2019\U0001F600"))
        EXPECT_FALSE(table().holds(c)) << std::hex << static_cast<unsigned>(c);
}

TEST_F(ArabicCollatorTest, TableFoldsEveryCharacterAsIcuDoes)
{
    for (const char32_t c : heldCharacters()) {
        const std::string text = utf8(std::u32string(1, c));
        std::u16string folded;
        // appendFolded must accept every held character on its own and return the same UTF-16 that
        // ICU gives.
        ASSERT_TRUE(table().appendFolded(text, folded)) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(folded, db::foldWithIcu(text)) << std::hex << static_cast<unsigned>(c);
    }
    for (const std::string &name : namecorpus::spellings())
        EXPECT_EQ(db::foldText(name), db::foldWithIcu(name)) << name;
    // These texts contain unheld characters or ill-formed bytes, so foldText falls back to ICU and
    // must match it.
    for (const std::string text : {"Bjørn", "Æsop", "a\xC3", "\xED\xA0\x80", "😀 ali"})
        EXPECT_EQ(db::foldText(text), db::foldWithIcu(text)) << "falls back to ICU: " << text;
}

TEST_F(ArabicCollatorTest, EveryPairOfFoldedLettersSortsAsIcuSortsIt)
{
    // Catches a letter ICU expands into several weights, or two letters it contracts into one.
    const std::u16string letters = foldedLetters();
    // Every held character alone plus every ordered pair of folded letters: with n letters that is
    // n² two-letter texts.
    std::vector<std::string> texts;
    for (const char32_t c : heldCharacters())
        texts.push_back(utf8(std::u32string(1, c)));
    for (const char16_t first : letters) {
        for (const char16_t second : letters)
            texts.push_back(utf8({first, second}));
    }
    expectSameOrderAsIcu(std::move(texts));
}

TEST_F(ArabicCollatorTest, EveryPairOfNamesComparesAsIcuDoes)
{
    const std::vector<std::string> names = namecorpus::spellings();
    // Every ordered pair of spellings, each in both directions, and the table must answer all of
    // them.
    for (const std::string &a : names) {
        for (const std::string &b : names)
            expectSameAsIcu(a, b, true);
    }
    expectSameOrderAsIcu(namecorpus::fullNames(3000, 7));
}

// Random texts over the held characters, each against a copy with one change, so that the
// comparison decides deep inside; some changes bring in characters the table lacks, which the
// table may still answer when they come after the difference.
TEST_F(ArabicCollatorTest, RandomTextsCompareAsIcuDoesAndFallBackOutsideTheTable)
{
    const std::vector<char32_t> held = heldCharacters();
    const std::u32string namesLetters = U"ابتثجحخدذرزسشصضطظعغفقكلمنهويءأإآؤئىةٱـَُِّْ aAbBzZ09";
    const std::u32string outside = U"æøαя中\u0301\u200D\U0001F600";
    // The fixed seed makes each run use the same 20000 rounds.
    std::mt19937 random(19);
    const auto pick = [&](const auto &from) { return from[random() % from.size()]; };
    const auto randomText = [&] {
        std::u32string text;
        // Length is 0 to 11 characters; about one in four comes from all held characters, the rest
        // from the letters names use.
        for (size_t length = random() % 12; length > 0; --length)
            text.push_back(random() % 4 == 0 ? pick(held) : pick(namesLetters));
        return text;
    };

    for (int round = 0; round < 20000; ++round) {
        const std::u32string a = randomText();
        std::u32string b = a;
        // at can equal the length, so an insertion may land at the end.
        const size_t at = b.empty() ? 0 : random() % (b.size() + 1);
        const bool bringsOutside = round % 5 == 0;
        const char32_t letter = bringsOutside ? pick(outside) : random() % 2 ? pick(held) : pick(namesLetters);
        // The four edits insert, replace or append, add two blanks and then the letter, or replace
        // the whole text and append the letter.
        switch (random() % 4) {
        case 0: b.insert(at, 1, letter); break;
        case 1: if (at < b.size()) b[at] = letter; else b.push_back(letter); break;
        case 2: b += U"  "; b.push_back(letter); break;
        default: b = randomText(); b.push_back(letter); break;
        }
        // Every fifth round adds an outside character; there the table may answer or decline, but
        // any answer must still equal ICU's.
        const std::optional<bool> tableAnswers = bringsOutside ? std::nullopt : std::optional(true);
        expectSameAsIcu(utf8(a), utf8(b), tableAnswers);
        expectSameAsIcu(utf8(b), utf8(a), tableAnswers);
    }
}

TEST_F(ArabicCollatorTest, CharactersTheTableLacksGoToIcuWhereTheyCanChangeTheAnswer)
{
    struct Case {
        const char *a;
        const char *b;
        bool tableAnswers;
        const char *why;
    };
    const Case cases[] = {
        {"Bjørn", "Bjorn", false, "before the difference"},
        {"Bjørn", "Bjørm", false, "in the part both begin with"},
        {"Ali", "Ali\u200D", false, "an ignorable character at the end"},
        {"Alice\u00E6", "Alia", true, "after the difference"},
        {"al\u00B7", "am", false, "ICU weighs l and a middle dot as one"},
        {"al\u064E\u00B7", "am", false, "a mark between them is dropped first"},
        {"al\u064Eb", "am", true, "a held letter after l"},
        {"\u0623\u0654b", "\u0627c", true, "a hamza mark folds away before ICU sees it"},
    };
    for (const Case &c : cases) {
        expectSameAsIcu(c.a, c.b, c.tableAnswers);
        expectSameAsIcu(c.b, c.a, c.tableAnswers);
    }
}

TEST_F(ArabicCollatorTest, IllFormedBytesGoToIcu)
{
    // Truncated or invalid UTF-8 sequences must never be answered by the table, in either order.
    const std::string illFormed[] = {"Ali\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF0\x9F\x98", "\xFF"};
    for (const std::string &text : illFormed) {
        expectSameAsIcu(text, "Ali", false);
        expectSameAsIcu("Ali", text, false);
    }
}

} // namespace
