#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct UCollator;

namespace db {

// Compares texts as the collation ARABIC_CI_AI does: trailing blanks dropped, both texts folded
// (see foldText), then ordered by the language-neutral Unicode order at primary strength.
// Safe to share between threads once built.
class ArabicCollator
{
public:
    // Throws DbError when ICU cannot open its collator.
    ArabicCollator();
    ~ArabicCollator();
    ArabicCollator(const ArabicCollator &) = delete;
    ArabicCollator &operator=(const ArabicCollator &) = delete;

    // -1, 0 or 1 for two UTF-8 texts: through the fold table where it holds every character of
    // both, else through ICU.
    int compare(std::string_view a, std::string_view b) const;
    // The same answer computed by ICU alone: the reference for the fold table.
    int compareWithIcu(std::string_view a, std::string_view b) const;
    // -1, 0 or 1 for two texts already folded.
    int compareFolded(std::u16string_view a, std::u16string_view b) const;

    // Where the order is not one weight per character: the strings weighed as one (contractions,
    // and characters weighed by the one before them) and the characters weighed as several.
    struct WeightingExceptions {
        std::vector<std::u16string> contractions;
        std::vector<std::pair<char32_t, char32_t>> expansions; // ranges of characters
    };
    WeightingExceptions weightingExceptions() const;

private:
    UCollator *m_collator;
};

} // namespace db
