/*
 * Tests the parsing of the layer rules table and two of its queries. A parameterised suite gives
 * LayerRules::parse one malformed table per case and expects exactly one RulesTable violation,
 * naming the 1-based line and the word at fault. Further tests check that an unreadable file
 * yields a single violation, how layerOf places a target by name or by folder prefix, and how
 * foldersJoined finds the two folders right below the common parent of an including and an
 * included file.
 */
#include "tests/layering/LayerRules.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// One malformed table: the test name, the table text, and the line and subject that its single
// violation must carry.
struct MalformedTable
{
    const char *name;
    const char *text;
    int line;
    const char *subject;
};

// Lets gtest print a failing case by its name rather than as raw bytes of the struct.
void PrintTo(const MalformedTable &table, std::ostream *out)
{
    *out << table.name;
}

class MalformedRulesTest : public ::testing::TestWithParam<MalformedTable>
{
};

TEST_P(MalformedRulesTest, NamesTheLineAndWhatIsWrong)
{
    std::vector<Violation> violations;
    LayerRules::parse(GetParam().text, "layers.txt", violations);
    // Each table holds exactly one mistake, so parsing must report it once and not cascade. The
    // assertion also guards the indexing below.
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].rule, LayerRule::RulesTable);
    EXPECT_EQ(violations[0].line, GetParam().line);
    EXPECT_EQ(violations[0].subject, GetParam().subject);
}

INSTANTIATE_TEST_SUITE_P(
    RulesTables, MalformedRulesTest,
    ::testing::Values(MalformedTable{"UnknownDirective", "layer low low/\n\nlevel high high/\n", 3, "level"},
                      MalformedTable{"LayerWithoutMembers", "layer low\nlayer high high/\n", 1, "layer"},
                      MalformedTable{"MemberClaimedTwice", "layer low low/\nlayer high low/ # again\n", 2, "low/"},
                      MalformedTable{"LayerDeclaredTwice", "layer low low/\nlayer low high/\n", 2, "low"},
                      MalformedTable{"OrderOfUnknownLayer", "layer low low/\norder lower a\n", 2, "lower"},
                      MalformedTable{"TargetOrderedTwice", "layer low low/\norder low a\norder low b a\n", 3, "a"},
                      MalformedTable{"ApartFromUnknownLayer", "layer low low/\napart low high\n", 2, "high"},
                      MalformedTable{"ApartFromItself", "layer low low/\napart low low\n", 2, "apart"},
                      MalformedTable{"TargetRestrictedTwice", "layer low low/\nonly a b\nonly a c\n", 3, "a"},
                      MalformedTable{"AcyclicPrefixWithoutSlash", "layer low low/\nacyclic low\n", 2, "low"},
                      MalformedTable{"OutsideFolderBelowTheTop", "layer low low/\noutside docs/old/\n", 2, "docs/old/"},
                      MalformedTable{"UsesFolderNotOutside", "layer low low/\nuses low tests/\n", 2, "tests/"},
                      MalformedTable{"NoLinkWithoutLibrary", "layer low low/\nnolink *_rules\n", 2, "nolink"},
                      MalformedTable{"NoLayer", "# no layers\n", 1, "rules table"}),
    [](const ::testing::TestParamInfo<MalformedTable> &info) { return std::string(info.param.name); });

TEST(LayerRulesTest, UnreadableTableIsAViolation)
{
    std::vector<Violation> violations;
    // The path cannot be opened, so reading it must yield a violation instead of a table that
    // silently holds no layers.
    LayerRules::read("/nonexistent/layers.txt", violations);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].rule, LayerRule::RulesTable);
}

TEST(LayerRulesTest, TargetNameWinsOverTheLongestFolderPrefix)
{
    std::vector<Violation> violations;
    const LayerRules rules = LayerRules::parse("layer low x/ tool\nlayer high x/y/\n", "layers.txt", violations);
    ASSERT_TRUE(violations.empty());
    // "x/y/z" matches both x/ (layer 0) and x/y/ (layer 1); the longer prefix wins.
    EXPECT_EQ(rules.layerOf("a", "x/y/z"), 1u);
    // The prefix's folder itself matches, with no trailing slash.
    EXPECT_EQ(rules.layerOf("a", "x/y"), 1u);
    // "x/yz" is not inside x/y/, because prefixes match whole folder names, so only x/ applies.
    EXPECT_EQ(rules.layerOf("a", "x/yz"), 0u);
    // "tool" is listed by name in layer 0, and that outranks the x/y/ prefix, even for a folder
    // outside every prefix.
    EXPECT_EQ(rules.layerOf("tool", "x/y"), 0u);
    EXPECT_EQ(rules.layerOf("tool", "elsewhere"), 0u);
    // "xy" starts with the letter x but not with the folder x/, so it has no layer.
    EXPECT_EQ(rules.layerOf("a", "xy"), std::nullopt);
    EXPECT_EQ(rules.topFolders(), (std::set<std::string>{"x"}));
}

TEST(LayerRulesTest, IncludesJoinTheFoldersRightBelowTheirCommonParent)
{
    std::vector<Violation> violations;
    const LayerRules rules = LayerRules::parse("layer app app/\nacyclic app/\n", "layers.txt", violations);
    ASSERT_TRUE(violations.empty());
    using Step = std::optional<std::tuple<std::string, std::string, std::string>>;
    // Turns the returned step into a tuple, so EXPECT_EQ can compare it and print it on failure.
    const auto joined = [&](const std::string &includer, const std::string &included) -> Step {
        if (const auto step = rules.foldersJoined(includer, included))
            return std::tuple{step->parent, step->from, step->to};
        return std::nullopt;
    };
    EXPECT_EQ(joined("app/orders/delivery/D.cpp", "app/orders/prints/P.h"),
              Step({"app/orders", "app/orders/delivery", "app/orders/prints"}));
    // Only the first folder below the common parent counts, however deep the includer sits.
    EXPECT_EQ(joined("app/orders/delivery/deep/D.cpp", "app/orders/prints/P.h"),
              Step({"app/orders", "app/orders/delivery", "app/orders/prints"}));
    EXPECT_EQ(joined("app/orders/delivery/D.cpp", "app/core/C.h"), Step({"app", "app/orders", "app/core"}));
    // The included header lies in the common parent itself, so "to" equals the parent.
    EXPECT_EQ(joined("app/orders/delivery/D.cpp", "app/orders/O.h"),
              Step({"app/orders", "app/orders/delivery", "app/orders"}));
    // An includer directly in the parent gives the parent as "from".
    EXPECT_EQ(joined("app/Main.cpp", "app/core/C.h"), Step({"app", "app", "app/core"}));
    // Files in one folder, and files with no common folder, give no step.
    EXPECT_EQ(joined("app/orders/A.cpp", "app/orders/B.h"), std::nullopt);
    EXPECT_EQ(joined("app/orders/A.cpp", "lib/B.h"), std::nullopt);
    // "ordersX" is a different folder from "orders", so the parent is "app".
    EXPECT_EQ(joined("app/ordersX/A.cpp", "app/orders/B.h"), Step({"app", "app/ordersX", "app/orders"}));
}

} // namespace
