/*
 * Runs the layering checks end to end in three settings: the real source tree with its rules
 * table, the link graph that the build wrote, and fixture trees. Each fixture tree is made by
 * copying a clean tree into a temporary folder and laying one case's files over it. A
 * parameterised suite states, for each fixture case, the exact violations expected, in report
 * order, by rule, "file:line" and subject. Two further tests pin the full text of a violation.
 * Listing turns the found violations into the failure message, so a failed check shows every
 * finding.
 */
#include "tests/layering/LayerChecker.h"
#include "tests/layering/LayerRules.h"
#include "tests/layering/LinkGraph.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

const fs::path SourceRoot = DRAVENOR_SOURCE_DIR;
// The tests that expect messages naming the rules file pass it as "cmake/layers.txt", which is
// this path relative to the source root.
const fs::path RulesTable = SourceRoot / "cmake/layers.txt";
const fs::path Fixtures = LAYERING_FIXTURES_DIR;
const fs::path BuildLinkGraph = DRAVENOR_LINK_GRAPH;

// One violation text per line, used as the failure message so that a failing check shows every
// finding rather than only a count.
std::string Listing(const std::vector<Violation> &violations)
{
    std::string text;
    for (const Violation &violation : violations)
        text += violation.text() + "\n";
    return text;
}

TEST(LayeringTest, SourceTreeKeepsItsLayers)
{
    // The report stays non-const because operator[] on its map may insert an empty entry for a
    // layer that placed nothing.
    LayeringReport report = CheckLayering(SourceRoot, RulesTable);
    EXPECT_TRUE(report.violations.empty()) << Listing(report.violations);
    // Each named layer must place at least one target; otherwise a layer matching nothing would
    // make the empty violation list above prove little.
    for (const char *layer : {"tools", "platform", "foundation", "server", "client", "bench"})
        EXPECT_FALSE(report.targetsByLayer[layer].empty()) << layer;
    // At least one project include must have been scanned, so the include rules were really
    // applied.
    EXPECT_GT(report.projectIncludes, 0);
}

// The build as CMake resolved it: no rules library reaches a widget library through any other.
TEST(LayeringTest, RulesLibrariesLinkNoWidgetLibrary)
{
    std::vector<Violation> violations;
    const LayerRules rules = LayerRules::read(RulesTable, violations);
    const LinkGraph graph = LinkGraph::read(BuildLinkGraph, violations);
    // Stops here if either file failed to load, because an empty graph would let the later checks
    // pass vacuously.
    ASSERT_TRUE(violations.empty()) << Listing(violations);
    // A known rules library must be present, showing that the graph was read from a full build.
    ASSERT_TRUE(graph.links().contains("client_masterdata_rules"));
    // chainTo must follow at least one real link; if it found none, CheckForbiddenLinks would
    // report nothing regardless of the graph.
    EXPECT_FALSE(graph.chainTo("client_core", "Qt6::Widgets").empty()) << "the graph follows no link";
    const std::vector<Violation> forbidden = CheckForbiddenLinks(graph, rules, "cmake/layers.txt");
    EXPECT_TRUE(forbidden.empty()) << Listing(forbidden);
}

TEST(LayeringTest, ForbiddenLinkNamesItsChainAndARuleThatMatchesNothing)
{
    std::vector<Violation> violations;
    const LayerRules rules = LayerRules::parse("layer all a/\n"
                                               "nolink *_rules Qt6::Widgets\n"
                                               "nolink gone_* Qt6::Widgets\n",
                                               "rules.txt", violations);
    // The graph is built to reach each branch of the check. core_rules links Qt6::Core through a
    // LINK_ONLY wrapper. lists_rules reaches Qt6::Widgets only through two other targets.
    // clean_rules matches *_rules but never reaches Qt6::Widgets. forms links Qt6::Widgets
    // directly, but its name does not match the pattern.
    const LinkGraph graph = LinkGraph::parse("lists_rules: core_rules report_template\n"
                                             "core_rules: $<LINK_ONLY:Qt6::Core>\n"
                                             "report_template: report\n"
                                             "report: Qt6::Gui Qt6::Widgets\n"
                                             "clean_rules: core_rules\n"
                                             "forms: lists_rules Qt6::Widgets\n");
    EXPECT_EQ(graph.chainTo("core_rules", "Qt6::Core"), (std::vector<std::string>{"core_rules", "Qt6::Core"}));
    const std::vector<Violation> forbidden = CheckForbiddenLinks(graph, rules, "rules.txt");
    ASSERT_EQ(forbidden.size(), 2u) << Listing(forbidden);
    // The text reads "file:line: subject: rule name: message", with the rule's own location
    // repeated at the end.
    EXPECT_EQ(forbidden[0].text(), "rules.txt:2: lists_rules -> report_template -> report -> Qt6::Widgets: forbidden "
                                   "link: targets named *_rules link none of Qt6::Widgets, directly or through "
                                   "others (rules.txt:2)");
    EXPECT_EQ(forbidden[1].subject, "gone_*");
    EXPECT_EQ(forbidden[1].line, 3);
}

// The rule against circles of folders holds in every part of the tree, not only where circles
// were found before: a top folder left out of "acyclic" could grow one unseen.
TEST(LayeringTest, EveryTopFolderIsKeptFreeOfIncludeCircles)
{
    std::vector<Violation> violations;
    const LayerRules rules = LayerRules::read(RulesTable, violations);
    ASSERT_TRUE(violations.empty()) << Listing(violations);
    const std::set<std::string> folders = rules.topFolders();
    for (const char *layer : {"platform", "foundation", "server", "client"})
        EXPECT_TRUE(folders.contains(layer)) << layer;
    // foldersJoined gives a step only inside the table's acyclic prefixes, so two sibling
    // subfolders of any top folder must be joined.
    for (const std::string &folder : folders)
        EXPECT_TRUE(rules.foldersJoined(folder + "/one/A.h", folder + "/two/B.h")) << folder;
}

// The clean fixture tree with one case's file laid over it, in a temporary folder.
fs::path FixtureTree(const TempFolder &folder, const std::string &caseName)
{
    // The temporary folder's path converted to a filesystem path; the fixture tree is built right
    // at it.
    const fs::path tree = folder.path().toStdString();
    // The clean tree is the base that every case starts from.
    fs::copy(Fixtures / "clean", tree, fs::copy_options::recursive);
    if (caseName != "clean")
        fs::copy(Fixtures / caseName, tree, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return tree;
}

// The TempFolder lives only in this function, so CheckLayering runs and returns its report while
// the folder is still in scope. The report names files relative to the tree, as in
// "foundation/utils/Text.cpp:3", so it stays readable after the folder goes out of scope.
LayeringReport CheckFixture(const std::string &caseName)
{
    TempFolder folder;
    return CheckLayering(FixtureTree(folder, caseName), RulesTable);
}

TEST(LayeringTest, CleanFixtureTreePlacesEveryTargetAndNoTestTarget)
{
    const LayeringReport report = CheckFixture("clean");
    EXPECT_TRUE(report.violations.empty()) << Listing(report.violations);
    // The map must match exactly, so layers that place no target, such as "tools" and "bench",
    // must be absent. Names within a layer compare in byte order, which puts capitalised program
    // names first.
    const std::map<std::string, std::vector<std::string>> expected{
        {"platform", {"platform_core"}},
        {"foundation", {"foundation_controls", "foundation_controls_core", "foundation_utils"}},
        {"server", {"DravenorSvr", "server_data"}},
        {"client",
         {"DravenorClient", "client_app", "client_core", "client_core_admin", "client_finance", "client_masterdata",
          "client_orders"}}};
    EXPECT_EQ(report.targetsByLayer, expected);
}

TEST(LayeringTest, ErrorLineNamesFileLineIncludeAndRule)
{
    const LayeringReport report = CheckFixture("upward-include");
    ASSERT_EQ(report.violations.size(), 1u) << Listing(report.violations);
    // The subject of an include violation is the include line as written, and the location is the
    // including file and line.
    EXPECT_EQ(report.violations[0].text(),
              "foundation/utils/Text.cpp:3: #include \"client/core/Core.h\": include across layers: "
              "foundation_utils of layer foundation may not include client_core of layer client");
}

TEST(LayeringTest, IncludeCircleNamesItsFoldersAndEveryStep)
{
    const LayeringReport report = CheckFixture("include-circle");
    ASSERT_EQ(report.violations.size(), 1u) << Listing(report.violations);
    // The location is the include that closes the circle. The message lists every include in the
    // circle in order, each with its file and line.
    EXPECT_EQ(report.violations[0].text(),
              "client/orders/workorders/Moves.h:3: client/orders/delivery -> client/orders/prints -> "
              "client/orders/workorders -> client/orders/delivery: include circle: folders of one parent may not "
              "include each other in a circle (client/orders/delivery/Delivery.cpp:2 includes "
              "\"client/orders/prints/Prints.h\", client/orders/prints/Prints.cpp:2 includes "
              "\"client/orders/workorders/Moves.h\", client/orders/workorders/Moves.h:3 includes "
              "\"client/orders/delivery/DeliveryRules.h\"); move what they share down to a folder that they all "
              "include");
}

// One expected finding, with the location written as "file:line" so that it can be compared in one
// piece; the defaulted == compares all three fields.
struct ExpectedViolation
{
    LayerRule rule;
    std::string location;
    std::string subject;

    bool operator==(const ExpectedViolation &) const = default;
};

// Prints a mismatch readably, with the rule's name in place of its enum value.
void PrintTo(const ExpectedViolation &violation, std::ostream *out)
{
    *out << LayerRuleName(violation.rule) << " at " << violation.location << ": " << violation.subject;
}

struct FixtureCase
{
    const char *name;
    std::vector<ExpectedViolation> expected;
};

void PrintTo(const FixtureCase &fixture, std::ostream *out)
{
    *out << fixture.name;
}

class FixtureTreeTest : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(FixtureTreeTest, FindsExactlyTheBrokenRules)
{
    // Each violation is turned into file:line form in report order. The vector comparison is
    // order-sensitive, so expected lists must follow the order in which the checks report.
    const LayeringReport report = CheckFixture(GetParam().name);
    std::vector<ExpectedViolation> found;
    for (const Violation &violation : report.violations)
        found.push_back({violation.rule, violation.file + ":" + std::to_string(violation.line), violation.subject});
    EXPECT_EQ(found, GetParam().expected) << Listing(report.violations);
}

INSTANTIATE_TEST_SUITE_P(
    FixtureTrees, FixtureTreeTest,
    ::testing::Values(
        FixtureCase{"clean", {}},
        FixtureCase{"upward-include",
                    {{LayerRule::IncludeAcrossLayers, "foundation/utils/Text.cpp:3",
                      "#include \"client/core/Core.h\""}}},
        FixtureCase{"include-of-unlinked-library",
                    {{LayerRule::IncludeOutsideDepends, "server/data/Data.cpp:2",
                      "#include \"foundation/controls/Edit.h\""}}},
        FixtureCase{"include-of-nested-library",
                    {{LayerRule::IncludeOutsideDepends, "client/core/Core.cpp:2", "#include \"admin/Admin.h\""},
                     {LayerRule::IncludeCircle, "client/core/admin/Admin.h:3",
                      "client/core -> client/core/admin -> client/core"}}},
        FixtureCase{"include-of-sibling-target",
                    {{LayerRule::IncludeOutsideDepends, "foundation/controls/Keys.h:4",
                      "#include \"foundation/controls/Edit.h\""}}},
        FixtureCase{"include-of-other-family-screen",
                    {{LayerRule::IncludeOfOtherFamily, "client/orders/reception/Reception.cpp:2",
                      "#include \"client/orders/delivery/Delivery.h\""}}},
        FixtureCase{"include-circle",
                    {{LayerRule::IncludeCircle, "client/orders/workorders/Moves.h:3",
                      "client/orders/delivery -> client/orders/prints -> client/orders/workorders -> "
                      "client/orders/delivery"}}},
        FixtureCase{"server-include-circle",
                    {{LayerRule::IncludeCircle, "server/data/pages/Pages.h:3",
                      "server/data/keys -> server/data/pages -> server/data/keys"}}},
        // A source counts with the header it includes first, whatever their names: the store of a
        // service that the claims call back.
        FixtureCase{"file-circle",
                    {{LayerRule::FileCircle, "server/data/Store.cpp:3",
                      "server/data/Claims -> server/data/Service -> server/data/Claims"}}},
        FixtureCase{"include-of-test-file",
                    {{LayerRule::IncludeOutsideLibraries, "foundation/utils/Text.cpp:2",
                      "#include \"tests/Helper.h\""}}},
        FixtureCase{"upward-edge",
                    {{LayerRule::EdgeAgainstOrder, "client/core/CMakeLists.txt:3", "client_core -> client_orders"},
                     {LayerRule::Cycle, "client/core/CMakeLists.txt:3",
                      "client_orders -> client_masterdata -> client_core -> client_orders"}}},
        FixtureCase{"foundation-links-server",
                    {{LayerRule::EdgeUpward, "foundation/controls/CMakeLists.txt:3",
                      "foundation_controls -> server_data"}}},
        FixtureCase{"server-links-client",
                    {{LayerRule::EdgeApart, "server/data/CMakeLists.txt:3", "server_data -> client_core"}}},
        FixtureCase{"server-program-links-client",
                    {{LayerRule::EdgeApart, "server/CMakeLists.txt:2", "DravenorSvr -> client_app"}}},
        FixtureCase{"orders-link-admin",
                    {{LayerRule::EdgeRestricted, "client/orders/CMakeLists.txt:3",
                      "client_orders -> client_core_admin"}}},
        FixtureCase{"cycle",
                    {{LayerRule::Cycle, "foundation/utils/CMakeLists.txt:2",
                      "foundation_controls -> foundation_controls_core -> foundation_utils -> foundation_controls"}}},
        FixtureCase{"bench-on-top", {}},
        FixtureCase{"unplaced-top-folder", {{LayerRule::UnplacedFolder, "extras/:0", "extras/"}}},
        FixtureCase{"unlisted-client-library",
                    {{LayerRule::Unplaced, "client/stock/CMakeLists.txt:1", "client_stock"}}},
        FixtureCase{"file-of-no-target-in-shared-folder",
                    {{LayerRule::TreeStructure, "foundation/controls/Stray.h:1", "foundation/controls/Stray.h"}}},
        FixtureCase{"loose-source-file", {{LayerRule::TreeStructure, "platform/Loose.h:1", "platform/Loose.h"}}}),
    [](const ::testing::TestParamInfo<FixtureCase> &info) {
        // gtest names may hold only letters, digits and underscores, so the dashes in fixture
        // folder names become underscores.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
