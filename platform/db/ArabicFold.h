#pragma once

#include <string>
#include <string_view>

namespace db {

// The folded form of a UTF-8 text, in which two texts are equal exactly when ARABIC_CI_AI calls
// them equal at the letter level; LIKE matches on it character by character. Compatibility forms
// are decomposed, combining marks and tatweel dropped, alef wasla made a bare alef, every decimal
// digit made its ASCII digit, and case folded. Ill-formed bytes become U+FFFD.
std::u16string foldText(std::string_view utf8);

// The same fold computed by ICU for every character: the reference for the fold table.
std::u16string foldWithIcu(std::string_view utf8);

// The code points of a UTF-16 text.
std::u32string codePoints(std::u16string_view text);

// The text without its trailing blanks, which the collation and LIKE's matched value ignore.
std::string_view withoutTrailingBlanks(std::string_view text);

} // namespace db
