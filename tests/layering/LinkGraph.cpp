/*
 * Loads the link graph into a map from each target to the items it links, finds link chains by
 * breadth-first search, and checks the table's "nolink" rules against the graph. The data flows
 * from read or parse, through links and chainTo, into CheckForbiddenLinks. CheckForbiddenLinks
 * reports a violation for each matching target and forbidden library that the target reaches, and
 * one for each rule whose pattern matches no target.
 */
#include "tests/layering/LinkGraph.h"

#include "tests/layering/TreeFiles.h"

#include <deque>
#include <set>
#include <sstream>

namespace {

// A link item without the wrapper that keeps a static library's private links to the linker.
std::string LinkedName(std::string item)
{
    // "$<LINK_ONLY:Qt6::Core>" becomes "Qt6::Core". An item lacking the closing '>' is kept as it
    // stands.
    constexpr std::string_view linkOnly = "$<LINK_ONLY:";
    if (item.starts_with(linkOnly) && item.ends_with('>'))
        return item.substr(linkOnly.size(), item.size() - linkOnly.size() - 1);
    return item;
}

// The separator goes only between names, so an empty list gives "" and a single name gives that
// name alone.
std::string Joined(const std::vector<std::string> &names, const std::string &separator)
{
    std::string joined;
    for (const std::string &name : names)
        joined += (joined.empty() ? "" : separator) + name;
    return joined;
}

} // namespace

LinkGraph LinkGraph::read(const std::filesystem::path &file, std::vector<Violation> &violations)
{
    const auto text = ReadTextFile(file);
    if (!text) {
        violations.push_back({LayerRule::ForbiddenLink, file.generic_string(), 0, "link graph",
                              "cannot be read: configure the build with CMake, which writes it"});
        return {};
    }
    return parse(*text);
}

LinkGraph LinkGraph::parse(std::string_view text)
{
    LinkGraph graph;
    for (const std::string_view line : SplitLines(text)) {
        // Only lines with ": ", or ending in a bare ':' for a target that links nothing, are read;
        // all other lines are skipped.
        const size_t colon = line.find(": ");
        if (colon == std::string_view::npos && !line.ends_with(':'))
            continue;
        const std::string target(line.substr(0, line.find(':')));
        // operator[] creates the entry even when no items follow, so a target linking nothing
        // still appears in links() and can match a rule. A repeated target's items are appended to
        // the earlier ones.
        std::vector<std::string> &linked = graph.m_links[target];
        // Skips the name and its colon; the rest splits on whitespace into items.
        std::istringstream items{std::string(line.substr(target.size() + 1))};
        for (std::string item; items >> item;)
            linked.push_back(LinkedName(item));
    }
    return graph;
}

std::vector<std::string> LinkGraph::chainTo(const std::string &target, const std::string &library) const
{
    // Each reached name maps to the name it was reached from. The start maps to "", which ends the
    // walk back below.
    std::map<std::string, std::string> reachedFrom{{target, std::string()}};
    std::deque<std::string> pending{target};
    while (!pending.empty()) {
        const std::string current = pending.front();
        pending.pop_front();
        const auto linked = m_links.find(current);
        // Items that are not targets themselves, such as Qt6::Core, link nothing and end their
        // branch.
        if (linked == m_links.end())
            continue;
        for (const std::string &next : linked->second) {
            // A name is taken only the first time it is reached. This keeps cycles from looping
            // and keeps the first, shortest route.
            if (!reachedFrom.emplace(next, current).second)
                continue;
            // The library is recognised when it is first reached, not when it is dequeued.
            // Breadth-first order makes the chain a shortest one.
            if (next == library) {
                std::vector<std::string> chain{next};
                // Walks back through reachedFrom and prepends each step. From lists_rules, the
                // path report → Qt6::Widgets gives lists_rules → report_template → report →
                // Qt6::Widgets.
                for (std::string step = current; !step.empty(); step = reachedFrom.at(step))
                    chain.insert(chain.begin(), step);
                return chain;
            }
            pending.push_back(next);
        }
    }
    return {};
}

std::vector<Violation> CheckForbiddenLinks(const LinkGraph &graph, const LayerRules &rules,
                                           const std::string &rulesFile)
{
    std::vector<Violation> violations;
    for (const LayerRules::NoLink &rule : rules.noLinks()) {
        // Built once per rule and attached to each finding, ending with the rule's own file and
        // line.
        const std::string ruleText = "targets named " + rule.pattern + " link none of " + Joined(rule.libraries, ", ")
                                     + ", directly or through others (" + rulesFile + ":" + std::to_string(rule.line)
                                     + ")";
        bool matched = false;
        // Targets come in the map's sorted order, so findings for one rule are ordered by target
        // name.
        for (const auto &[target, linked] : graph.links()) {
            if (!rule.matches(target))
                continue;
            matched = true;
            for (const std::string &library : rule.libraries) {
                // Each forbidden library is checked separately, so one target can yield several
                // findings under a single rule.
                if (const auto chain = graph.chainTo(target, library); !chain.empty())
                    violations.push_back(
                        {LayerRule::ForbiddenLink, rulesFile, rule.line, Joined(chain, " -> "), ruleText});
            }
        }
        // A pattern that matches no target is reported, so a rule that has drifted from the target
        // names does not pass silently.
        if (!matched)
            violations.push_back({LayerRule::ForbiddenLink, rulesFile, rule.line, rule.pattern,
                                  "no target of the link graph matches the pattern: " + ruleText});
    }
    return violations;
}
