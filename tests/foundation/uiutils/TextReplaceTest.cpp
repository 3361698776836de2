/*
 * Checks that Replace applies the pattern and replacement lists pair by pair, each pair working on
 * the previous result, and that lists of unequal length show an error box and abort.
 */
#include "foundation/uiutils/TextReplace.h"

#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Replace, AppliesThePairsInOrderOnEarlierResults)
{
    EXPECT_EQ(Replace("ab", {"a", "b"}, {"b", "c"}, ReplaceFlag::All), "cc");
    // The second pair sees the first pair's output: b→c gives "ac", then a→b gives "bc".
    EXPECT_EQ(Replace("ab", {"b", "a"}, {"c", "b"}, ReplaceFlag::All), "bc");
    EXPECT_EQ(Replace("ab", {}, {}, ReplaceFlag::All), "ab");
}

TEST(Replace, ListsOfDifferentLengthsShowTheErrorAndAbort)
{
    const BoxSeen seen = AnswerBoxDuring([] { Replace("ab", {"a"}, {"b", "c"}, ReplaceFlag::All); }, "Ok");
    EXPECT_TRUE(seen.aborted);
    EXPECT_EQ(seen.message, "Replace: number of patterns doesn't match number of data elements.");
}

} // namespace
