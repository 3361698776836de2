#include "tests/layering/LayerRules.h"

#include <gtest/gtest.h>

namespace {

struct MalformedTable
{
    const char *name;
    const char *text;
    int line;
    const char *subject;
};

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
                      MalformedTable{"NoLayer", "# no layers\n", 1, "rules table"}),
    [](const ::testing::TestParamInfo<MalformedTable> &info) { return std::string(info.param.name); });

TEST(LayerRulesTest, UnreadableTableIsAViolation)
{
    std::vector<Violation> violations;
    LayerRules::read("/nonexistent/layers.txt", violations);
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].rule, LayerRule::RulesTable);
}

TEST(LayerRulesTest, TargetNameWinsOverTheLongestFolderPrefix)
{
    std::vector<Violation> violations;
    const LayerRules rules = LayerRules::parse("layer low x/ tool\nlayer high x/y/\n", "layers.txt", violations);
    ASSERT_TRUE(violations.empty());
    EXPECT_EQ(rules.layerOf("a", "x/y/z"), 1u);
    EXPECT_EQ(rules.layerOf("a", "x/y"), 1u);
    EXPECT_EQ(rules.layerOf("a", "x/yz"), 0u);
    EXPECT_EQ(rules.layerOf("tool", "x/y"), 0u);
    EXPECT_EQ(rules.layerOf("tool", "elsewhere"), 0u);
    EXPECT_EQ(rules.layerOf("a", "xy"), std::nullopt);
    EXPECT_EQ(rules.topFolders(), (std::set<std::string>{"x"}));
}

} // namespace
