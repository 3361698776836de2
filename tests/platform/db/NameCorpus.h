#pragma once

#include <string>
#include <vector>

// Arabic and Latin names as a lab's records hold them, for the collation's tests and bench.
namespace namecorpus {

std::string utf8(const std::u32string &text);

// Every name in the spellings people type: as written, with hamza forms on and off, harakat,
// tatweel, other letter case, trailing blanks, the lam-alef ligature and Arabic-Indic digits.
std::vector<std::string> spellings();

// count full names (given name, father's name, family name), each part in a random spelling.
std::vector<std::string> fullNames(int count, unsigned seed);

} // namespace namecorpus
