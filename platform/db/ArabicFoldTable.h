#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// The fold and the order of ARABIC_CI_AI for the characters names are written in, without an ICU
// call per text: ASCII, the Latin letters that fold to ASCII, Arabic letters, harakat, tatweel,
// hamza forms, Arabic digits and presentation forms, full-width forms and the spaces that fold
// to a blank. Each character maps to its folded letters and to their ranks: the position of each
// letter in ICU's primary order, equal letters sharing a rank, ignorable letters having none.
// Comparing rank sequences gives ICU's answer because the table admits only folded letters that
// ICU weighs with one weight each and that form no contraction with one another; a letter that
// begins a contraction with some other character is answered only when that character does not
// follow it. Built once per process from ICU itself.
class ArabicFoldTable
{
public:
    static const ArabicFoldTable &instance();

    // -1, 0 or 1 as the collation compares two UTF-8 texts (trailing blanks ignored), or none
    // when the answer depends on a character outside the table or on ill-formed bytes.
    std::optional<int> compare(std::string_view a, std::string_view b) const;
    // Appends foldText(utf8) to out; false, with out as it was, when the table cannot fold it.
    bool appendFolded(std::string_view utf8, std::u16string &out) const;
    bool holds(char32_t c) const;

private:
    class RankReader;
    struct Entry {
        uint16_t firstUnit = 0;
        uint16_t firstRank = 0;
        uint8_t unitCount = 0;
        uint8_t rankCount = 0;
        bool held = false;
        bool endsWithContractionStart = false;
    };
    using Block = std::array<Entry, 256>;

    ArabicFoldTable();
    void add(char32_t c, const std::u16string &folded, const std::vector<uint16_t> &rankOfLetter,
             bool endsWithContractionStart);
    // The entry of the character that starts at `at`, moving `at` past it; null when the
    // table does not hold it or the bytes are ill-formed.
    const Entry *take(const unsigned char *&at, const unsigned char *end) const;

    std::array<int16_t, 256> m_blockOf{}; // per high byte of a BMP character: index in m_blocks or -1
    std::vector<Block> m_blocks;
    std::u16string m_units;
    std::vector<uint16_t> m_ranks;
};

} // namespace db
