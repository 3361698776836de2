#include "platform/db/ArabicFoldTable.h"

#include "platform/db/ArabicCollator.h"
#include "platform/db/ArabicFold.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace db {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Characters the table may hold: Latin, Arabic and its presentation forms, the general
// punctuation block's spaces and the full-width forms.
constexpr Range HeldRanges[] = {
    {0x0000, 0x024F}, {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF},
    {0x2000, 0x206F}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}, {0xFF00, 0xFFEF},
};

// Letters a held character may fold to.
constexpr Range FoldedRanges[] = {
    {0x0000, 0x007F}, {0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF},
};

bool inRanges(char32_t c, const auto &ranges)
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const Range &range) { return c >= range.first && c <= range.last; });
}

// A letter a held character may fold to. Combining letters are left out: normalization reorders
// them, so the fold of a text would no longer be the folds of its characters one after the other.
bool isFoldedLetter(char16_t unit)
{
    return inRanges(unit, FoldedRanges) && u_getCombiningClass(unit) == 0 && u_charType(unit) != U_UNASSIGNED;
}

std::string utf8Of(char32_t c)
{
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    if (c < 0x800)
        return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

// The BMP character that starts at `at`, moving `at` past it; -1 for ill-formed bytes or a
// character beyond the BMP (which the table never holds).
int32_t nextCharacter(const unsigned char *&at, const unsigned char *end)
{
    const unsigned lead = *at++;
    if (lead < 0x80)
        return static_cast<int32_t>(lead);
    if (lead < 0xC2 || lead > 0xEF)
        return -1;
    const bool threeBytes = lead >= 0xE0;
    if (end - at < (threeBytes ? 2 : 1) || (at[0] & 0xC0) != 0x80)
        return -1;
    const unsigned second = at[0] & 0x3F;
    if (!threeBytes) {
        at += 1;
        return static_cast<int32_t>(((lead & 0x1F) << 6) | second);
    }
    // Overlong forms and surrogates are ill-formed.
    if ((lead == 0xE0 && second < 0x20) || (lead == 0xED && second >= 0x20) || (at[1] & 0xC0) != 0x80)
        return -1;
    const unsigned third = at[1] & 0x3F;
    at += 2;
    return static_cast<int32_t>(((lead & 0x0F) << 12) | (second << 6) | third);
}

// Which letters the table admits, and which of them begin one of ICU's contractions.
class LetterWeighting
{
public:
    explicit LetterWeighting(const ArabicCollator &collator) : m_refused(0x10000), m_startsContraction(0x10000)
    {
        const ArabicCollator::WeightingExceptions exceptions = collator.weightingExceptions();
        for (const auto &[first, last] : exceptions.expansions) {
            for (char32_t c = first; c <= std::min<char32_t>(last, 0xFFFF); ++c)
                m_refused[c] = true;
        }
        for (const std::u16string &contraction : exceptions.contractions) {
            if (contraction.size() < 2 || !isFoldedLetter(contraction[0]))
                continue;
            // A contraction of two folded letters would make the ranks of a text more than the
            // ranks of its letters; one with any other character is answered by looking ahead.
            if (isFoldedLetter(contraction[1]))
                m_refused[contraction[0]] = true;
            else
                m_startsContraction[contraction[0]] = true;
        }
    }

    bool admits(char16_t letter) const { return isFoldedLetter(letter) && !m_refused[letter]; }
    bool startsContraction(char16_t letter) const { return m_startsContraction[letter]; }

private:
    std::vector<bool> m_refused;
    std::vector<bool> m_startsContraction;
};

// Ranks of the letters in ICU's primary order, 0 for the ignorable ones.
std::vector<uint16_t> ranksOf(const ArabicCollator &collator, std::u16string letters)
{
    const auto compare = [&](char16_t a, char16_t b) {
        return collator.compareFolded(std::u16string_view(&a, 1), std::u16string_view(&b, 1));
    };
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    std::sort(letters.begin(), letters.end(), [&](char16_t a, char16_t b) { return compare(a, b) < 0; });

    std::vector<uint16_t> rankOf(0x10000, 0);
    uint16_t rank = 0;
    for (size_t i = 0; i < letters.size(); ++i) {
        const char16_t letter = letters[i];
        if (collator.compareFolded(std::u16string_view(&letter, 1), u"") == 0)
            continue;
        if (rank == 0 || compare(letters[i - 1], letter) != 0)
            ++rank;
        rankOf[letter] = rank;
    }
    return rankOf;
}

} // namespace

inline const ArabicFoldTable::Entry *ArabicFoldTable::take(const unsigned char *&at, const unsigned char *end) const
{
    const int32_t c = nextCharacter(at, end);
    if (c < 0)
        return nullptr;
    const int16_t block = m_blockOf[static_cast<size_t>(c) >> 8];
    if (block < 0)
        return nullptr;
    const Entry &entry = m_blocks[static_cast<size_t>(block)][static_cast<size_t>(c) & 0xFF];
    return entry.held ? &entry : nullptr;
}

class ArabicFoldTable::RankReader
{
public:
    RankReader(const ArabicFoldTable &table, std::string_view text)
        : m_table(table),
          m_at(reinterpret_cast<const unsigned char *>(text.data())),
          m_end(m_at + text.size())
    {
    }

    // The next rank, 0 at the end of the text, -1 at a character the table does not hold.
    int next()
    {
        while (m_pending == m_pendingEnd) {
            if (m_at == m_end) {
                m_entry = nullptr;
                return 0;
            }
            m_entry = m_table.take(m_at, m_end);
            if (!m_entry)
                return -1;
            m_pending = m_table.m_ranks.data() + m_entry->firstRank;
            m_pendingEnd = m_pending + m_entry->rankCount;
        }
        return *m_pending++;
    }

    // Whether the letter just read may form a contraction with what follows it: it begins one,
    // and the next character that has letters is one the table does not hold.
    bool mayContractAhead() const
    {
        if (m_pending != m_pendingEnd || !m_entry || !m_entry->endsWithContractionStart)
            return false;
        for (const unsigned char *at = m_at; at != m_end;) {
            const Entry *entry = m_table.take(at, m_end);
            if (!entry)
                return true;
            if (entry->unitCount > 0)
                return false;
        }
        return false;
    }

private:
    const ArabicFoldTable &m_table;
    const unsigned char *m_at;
    const unsigned char *m_end;
    const Entry *m_entry = nullptr;
    const uint16_t *m_pending = nullptr;
    const uint16_t *m_pendingEnd = nullptr;
};

const ArabicFoldTable &ArabicFoldTable::instance()
{
    static const ArabicFoldTable table;
    return table;
}

ArabicFoldTable::ArabicFoldTable()
{
    m_blockOf.fill(-1);
    const ArabicCollator collator;
    const LetterWeighting weighting(collator);
    struct Held {
        char32_t c;
        std::u16string folded;
    };
    std::vector<Held> held;
    std::u16string letters;
    for (const Range &range : HeldRanges) {
        for (char32_t c = range.first; c <= range.last; ++c) {
            if (u_charType(static_cast<UChar32>(c)) == U_UNASSIGNED)
                continue;
            std::u16string folded = foldWithIcu(utf8Of(c));
            if (std::all_of(folded.begin(), folded.end(), [&](char16_t letter) { return weighting.admits(letter); })) {
                letters += folded;
                held.push_back({c, std::move(folded)});
            }
        }
    }
    const std::vector<uint16_t> rankOfLetter = ranksOf(collator, letters);
    for (const Held &character : held)
        add(character.c, character.folded, rankOfLetter,
            !character.folded.empty() && weighting.startsContraction(character.folded.back()));
}

void ArabicFoldTable::add(char32_t c, const std::u16string &folded, const std::vector<uint16_t> &rankOfLetter,
                          bool endsWithContractionStart)
{
    // The pools are addressed with 16 bits; a character past them stays outside the table.
    if (m_units.size() + folded.size() > 0xFFFF || m_ranks.size() + folded.size() > 0xFFFF || folded.size() > 0xFF)
        return;
    int16_t &block = m_blockOf[c >> 8];
    if (block < 0) {
        block = static_cast<int16_t>(m_blocks.size());
        m_blocks.emplace_back();
    }
    Entry &entry = m_blocks[static_cast<size_t>(block)][c & 0xFF];
    entry.held = true;
    entry.endsWithContractionStart = endsWithContractionStart;
    entry.firstUnit = static_cast<uint16_t>(m_units.size());
    entry.firstRank = static_cast<uint16_t>(m_ranks.size());
    entry.unitCount = static_cast<uint8_t>(folded.size());
    m_units += folded;
    for (const char16_t letter : folded) {
        if (rankOfLetter[letter] != 0)
            m_ranks.push_back(rankOfLetter[letter]);
    }
    entry.rankCount = static_cast<uint8_t>(m_ranks.size() - entry.firstRank);
}

bool ArabicFoldTable::holds(char32_t c) const
{
    if (c > 0xFFFF)
        return false;
    const std::string text = utf8Of(c);
    const auto *at = reinterpret_cast<const unsigned char *>(text.data());
    return take(at, at + text.size()) != nullptr;
}

std::optional<int> ArabicFoldTable::compare(std::string_view a, std::string_view b) const
{
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    // The characters both texts begin with weigh the same on both sides: the table must hold
    // them, but their ranks need no comparing.
    size_t same = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    const auto continues = [&](std::string_view text) {
        return same < text.size() && (static_cast<unsigned char>(text[same]) & 0xC0) == 0x80;
    };
    while (same > 0 && (continues(a) || continues(b)))
        --same;
    const auto *at = reinterpret_cast<const unsigned char *>(a.data());
    for (const unsigned char *end = at + same; at != end;) {
        if (!take(at, end))
            return std::nullopt;
    }

    RankReader left(*this, a.substr(same));
    RankReader right(*this, b.substr(same));
    for (;;) {
        const int leftRank = left.next();
        const int rightRank = right.next();
        if (leftRank < 0 || rightRank < 0)
            return std::nullopt;
        if (leftRank != rightRank) {
            if (left.mayContractAhead() || right.mayContractAhead())
                return std::nullopt;
            return leftRank < rightRank ? -1 : 1;
        }
        if (leftRank == 0)
            return 0;
    }
}

bool ArabicFoldTable::appendFolded(std::string_view utf8, std::u16string &out) const
{
    const size_t start = out.size();
    const auto *at = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = at + utf8.size();
    while (at != end) {
        const Entry *entry = take(at, end);
        if (!entry) {
            out.resize(start);
            return false;
        }
        out.append(m_units, entry->firstUnit, entry->unitCount);
    }
    return true;
}

} // namespace db
