#pragma once

#include "platform/db/FunctionBound.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace db {

// Whether a text matches a pattern of items, as like() and glob() match: each item is a run of
// any characters (isRun) or takes one character that it accepts (accepts). None once a bound of
// the calling statement has passed (FunctionBound.h).
//
// Only the latest run is ever tried again, one character further: every other item takes exactly
// one character, so a later start of an earlier run can match nothing that a later start of the
// latest one cannot. The work is at most the text's length times the longest stretch of items
// between two runs.
template <typename Item, typename IsRun, typename Accepts>
std::optional<bool> matchesWildcards(const std::vector<Item> &pattern, const std::u32string &text, FunctionBound &bound,
                                     IsRun isRun, Accepts accepts)
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t runAt = none;
    std::size_t runTextAt = 0;
    while (t < text.size()) {
        if (bound.passed())
            return std::nullopt;
        if (p < pattern.size() && isRun(pattern[p])) {
            runAt = p++;
            runTextAt = t;
        } else if (p < pattern.size() && accepts(pattern[p], text[t])) {
            ++p;
            ++t;
        } else if (runAt != none) {
            p = runAt + 1;
            t = ++runTextAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && isRun(pattern[p]))
        ++p;
    return p == pattern.size();
}

} // namespace db
