/*
 * CheckLayering reads the rules table and runs one LayeringCheck over the tree only when the table
 * gave no violations. run keeps a fixed order. Targets are placed in layers before edges and
 * includes are judged, because both read m_layerOf. Screen headers are found before checkIncludes
 * uses them. The circle search comes last, because checkIncludes fills the folder and file graphs
 * it walks. Every finding is appended to the report, and no finding stops the run.
 */
#include "tests/layering/LayerChecker.h"

#include "tests/layering/BuildTree.h"
#include "tests/layering/LayerRules.h"
#include "tests/layering/TreeFiles.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct QuotedInclude
{
    std::string path;
    int line = 0;
};

size_t SkipBlanks(std::string_view text, size_t pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos;
}

// The path of an '#include "path"' directive on the line, if it is one.
std::optional<std::string> QuotedIncludeOf(std::string_view line)
{
    // Accepts blanks around '#' and after "include", as in "  #  include  \"a/b.h\"";
    // angle-bracket includes and anything not followed by a quote give nothing.
    size_t pos = SkipBlanks(line, 0);
    if (pos >= line.size() || line[pos] != '#')
        return std::nullopt;
    pos = SkipBlanks(line, pos + 1);
    constexpr std::string_view keyword = "include";
    if (line.substr(pos, keyword.size()) != keyword)
        return std::nullopt;
    pos = SkipBlanks(line, pos + keyword.size());
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    const size_t end = line.find('"', pos + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(line.substr(pos + 1, end - pos - 1));
}

std::vector<QuotedInclude> QuotedIncludes(std::string_view text)
{
    std::vector<QuotedInclude> includes;
    const std::vector<std::string_view> lines = SplitLines(text);
    // Lines are numbered from 1.
    for (size_t index = 0; index < lines.size(); ++index) {
        if (auto path = QuotedIncludeOf(lines[index]))
            includes.push_back({std::move(*path), static_cast<int>(index) + 1});
    }
    return includes;
}

// The project file a quoted include names, relative to the root: looked up beside the including
// file first and then from the root, as the compiler does with the root on the include path.
std::optional<std::string> IncludedProjectFile(const fs::path &root, const std::string &includer,
                                               const std::string &includePath)
{
    // An absolute path is never taken as a project file.
    if (fs::path(includePath).is_absolute())
        return std::nullopt;
    // For includer "server/a/x.cpp" and "b.h", tries "server/a/b.h" and then "b.h", keeping the
    // first that exists.
    for (const fs::path &candidate : {fs::path(FolderOf(includer)) / includePath, fs::path(includePath)}) {
        const fs::path normal = candidate.lexically_normal();
        // Paths that leave the root through ".." are skipped.
        if (normal.empty() || *normal.begin() == "..")
            continue;
        std::error_code error;
        // The error_code overload makes a failed check count as not found instead of throwing.
        if (fs::is_regular_file(root / normal, error))
            return normal.generic_string();
    }
    return std::nullopt;
}

// The classes a header declares with their base classes: "class Name : public Base, ...".
std::map<std::string, std::vector<std::string>> DeclaredClasses(const std::string &text)
{
    // Only declarations with a base list match. "class X final : public Y<T>, Z {" gives X with Y
    // and Z: each comma-split part yields its last word before optional template arguments.
    static const std::regex declaration(R"(\bclass\s+(\w+)\s*(?:final\s*)?:([^{;]*)\{)");
    static const std::regex baseName(R"((\w+)\s*(?:<[^>]*>)?\s*$)");
    std::map<std::string, std::vector<std::string>> classes;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), declaration); match != std::sregex_iterator();
         ++match) {
        // A name declared twice in one text gathers the bases of both matches.
        std::vector<std::string> &bases = classes[(*match)[1].str()];
        std::stringstream list((*match)[2].str());
        for (std::string base; std::getline(list, base, ',');) {
            if (std::smatch name; std::regex_search(base, name, baseName))
                bases.push_back(name[1].str());
        }
    }
    return classes;
}

// One check of one tree; the rules table has been read without fault.
class LayeringCheck
{
public:
    // Holds references, so the root, rules and report must outlive the check.
    LayeringCheck(const fs::path &root, const LayerRules &rules, LayeringReport &report)
        : m_root(root), m_rules(rules), m_report(report)
    {
    }

    void run()
    {
        checkTopFolders();
        const std::vector<std::string> files = ListTreeFiles(m_root, m_rules.topFolders());
        m_tree = BuildTree::read(m_root, files, m_report.violations);
        placeTargets();
        for (const BuildEdge &edge : m_tree.edges())
            checkEdge(edge);
        findCycles();
        findScreenHeaders(files);
        for (const std::string &file : files) {
            if (IsHandWrittenSource(file))
                checkIncludes(file);
        }
        findFolderCircles();
    }

private:
    void fail(LayerRule rule, const std::string &file, int line, const std::string &subject, const std::string &detail)
    {
        m_report.violations.push_back({rule, file, line, subject, detail});
    }

    // Every top folder of the tree is a layer's or named outside the layers, so that none goes unread
    // by mistake.
    void checkTopFolders()
    {
        const std::set<std::string> layered = m_rules.topFolders();
        for (const std::string &folder : TopFoldersOf(m_root)) {
            if (!layered.contains(folder) && !m_rules.outsideFolders().contains(folder))
                fail(LayerRule::UnplacedFolder, folder + "/", 0, folder + "/",
                     "no layer of the rules table holds it and no \"outside\" line names it: give it a layer (its "
                     "files are then checked) or name it outside the layers");
        }
    }

    void placeTargets()
    {
        // A target that fails placement never enters m_layerOf; edges touching it are skipped, and
        // includes of its files get only the DEPENDS check.
        for (const auto &[name, target] : m_tree.targets()) {
            const auto layer = m_rules.layerOf(name, target.folder);
            if (!layer) {
                fail(LayerRule::Unplaced, target.file, target.line, name,
                     "no layer of the rules table holds its folder or its name");
            } else if (m_rules.hasOrder(*layer) && !m_rules.rankInOrder(*layer, name)) {
                fail(LayerRule::Unplaced, target.file, target.line, name,
                     "not in the listed order of layer " + m_rules.layerName(*layer));
            } else {
                m_layerOf.emplace(name, *layer);
                m_report.targetsByLayer[m_rules.layerName(*layer)].push_back(name);
            }
        }
    }

    void checkEdge(const BuildEdge &edge)
    {
        // An edge with an unplaced end is left alone, since placement already reported that end.
        if (!m_layerOf.contains(edge.from) || !m_layerOf.contains(edge.to))
            return;
        const size_t from = m_layerOf.at(edge.from);
        const size_t to = m_layerOf.at(edge.to);
        const auto failEdge = [&](LayerRule rule, const std::string &detail) {
            fail(rule, edge.file, edge.line, edge.from + " -> " + edge.to, detail);
        };
        // Layer indexes rise upward, so 1 linking 2 is upward. The checks run in sequence and
        // report at most one violation per edge.
        if (m_rules.apart(from, to)) {
            failEdge(LayerRule::EdgeApart,
                     "layers " + m_rules.layerName(from) + " and " + m_rules.layerName(to) + " never meet");
        } else if (to > from) {
            failEdge(LayerRule::EdgeUpward,
                     "layer " + m_rules.layerName(from) + " may not link the higher layer " + m_rules.layerName(to));
        } else if (to == from && m_rules.hasOrder(from)
                   && *m_rules.rankInOrder(to, edge.to) >= *m_rules.rankInOrder(from, edge.from)) {
            failEdge(LayerRule::EdgeAgainstOrder,
                     edge.from + " may link only targets listed before it in the order of layer "
                         + m_rules.layerName(from));
        } else if (const auto *linkers = m_rules.restrictedLinkers(edge.to);
                   linkers && !linkers->contains(edge.from)) {
            failEdge(LayerRule::EdgeRestricted, edge.to + " may be linked only by " + JoinNames(*linkers));
        }
    }

    // Joins the names in the set's sorted order, separated by ", ".
    static std::string JoinNames(const std::set<std::string> &names)
    {
        std::string joined;
        for (const std::string &name : names)
            joined += (joined.empty() ? "" : ", ") + name;
        return joined;
    }

    // Depth-first search; an edge back to a target on the current path closes a cycle.
    void findCycles()
    {
        // The pointers point into m_tree's edges, which stay unchanged during the search.
        std::map<std::string, std::vector<const BuildEdge *>> outgoing;
        for (const BuildEdge &edge : m_tree.edges())
            outgoing[edge.from].push_back(&edge);
        // An absent target is unvisited, true means on the current path, false means finished.
        std::map<std::string, bool> onPath; // false once a target's search is finished
        std::vector<std::string> path;
        const auto visit = [&](const auto &self, const std::string &target) -> void {
            onPath[target] = true;
            path.push_back(target);
            for (const BuildEdge *edge : outgoing[target]) {
                const auto seen = onPath.find(edge->to);
                // Finished targets are not searched again, so each target is visited once.
                if (seen == onPath.end())
                    self(self, edge->to);
                else if (seen->second)
                    reportCycle(path, *edge);
            }
            path.pop_back();
            onPath[target] = false;
        };
        // Starts from each unvisited target in name order, so parts of the graph not reachable
        // from the others are searched too.
        for (const auto &[name, target] : m_tree.targets()) {
            if (!onPath.contains(name))
                visit(visit, name);
        }
    }

    void reportCycle(const std::vector<std::string> &path, const BuildEdge &closing)
    {
        std::string cycle;
        // Begins at the closing target's place on the path: path a, b, c with closing edge c -> a
        // gives "a -> b -> c -> a", reported where c links a.
        for (auto step = std::find(path.begin(), path.end(), closing.to); step != path.end(); ++step)
            cycle += *step + " -> ";
        fail(LayerRule::Cycle, closing.file, closing.line, cycle + closing.to,
             "targets may not link each other in a circle");
    }

    // Why a file has no owner: no target above it, or several in its folder and none naming it.
    static std::string WithoutOwner(const FileOwnership &ownership)
    {
        if (ownership.candidates.empty())
            return "outside every library's folder";
        return "in the folder of " + JoinNames({ownership.candidates.begin(), ownership.candidates.end()})
            + ", named in the sources of none";
    }

    void checkIncludes(const std::string &file)
    {
        // A file without an owner is reported once and its includes are not checked.
        const FileOwnership ownership = m_tree.ownershipOf(file);
        if (!ownership.owner) {
            fail(LayerRule::TreeStructure, file, 1, file, "source file " + WithoutOwner(ownership));
            return;
        }
        const auto text = ReadTextFile(m_root / file);
        if (!text) {
            fail(LayerRule::TreeStructure, file, 1, file, "cannot be read");
            return;
        }
        const std::vector<QuotedInclude> includes = QuotedIncludes(*text);
        const std::string unit = unitOf(file, includes);
        for (const QuotedInclude &include : includes) {
            if (const auto included = IncludedProjectFile(m_root, file, include.path)) {
                // Only includes that resolve to an existing project file are counted and checked;
                // the rest are ignored.
                ++m_report.projectIncludes;
                checkInclude(file, include, *ownership.owner, *included);
                checkFamilies(file, include, *included);
                recordFolderStep(file, include, *included);
                recordFileStep(unit, file, include, *included);
            }
        }
    }

    // The unit a file counts in among the files of its folder: a header, or a source whose first
    // include is a header of its folder (its own header, whatever the names), is that header's;
    // any other source is its own. Each without its extension.
    std::string unitOf(const std::string &file, const std::vector<QuotedInclude> &includes) const
    {
        const auto withoutExtension = [](const std::string &path) { return path.substr(0, path.rfind('.')); };
        // For example, a "core/Parser.cpp" whose first include is "core/ParserImpl.h" counts as
        // "core/ParserImpl"; headers, and sources whose first include lies elsewhere, count as
        // themselves.
        if (!file.ends_with(".h") && !includes.empty()) {
            const auto own = IncludedProjectFile(m_root, file, includes.front().path);
            if (own && own->ends_with(".h") && FolderOf(*own) == FolderOf(file))
                return withoutExtension(*own);
        }
        return withoutExtension(file);
    }

    // The headers of family folders that declare a class derived, directly or through others,
    // from a screen base.
    void findScreenHeaders(const std::vector<std::string> &files)
    {
        std::map<std::string, std::vector<std::string>> basesOf;
        std::map<std::string, std::string> headerOf;
        for (const std::string &file : files) {
            if (!file.ends_with(".h") || !IsHandWrittenSource(file))
                continue;
            if (const auto text = ReadTextFile(m_root / file)) {
                for (auto &[name, bases] : DeclaredClasses(*text)) {
                    // A class name declared in two headers keeps the bases and header of the one
                    // read last.
                    basesOf[name] = std::move(bases);
                    headerOf[name] = file;
                }
            }
        }
        std::map<std::string, bool> known;
        const auto isScreen = [&](const auto &self, const std::string &name, int depth) -> bool {
            // A listed screen base counts even when no header declares it.
            if (m_rules.screenBases().contains(name))
                return true;
            // The depth cap ends a search that goes deeper than 32 bases, such as one that loops
            // through the declarations; unknown names count as no screen.
            if (depth > 32 || !basesOf.contains(name))
                return false;
            if (const auto found = known.find(name); found != known.end())
                return found->second;
            bool screen = false;
            for (const std::string &base : basesOf.at(name))
                screen = screen || self(self, base, depth + 1);
            // Remembers each result, so a class shared by several derived classes is resolved
            // once.
            return known[name] = screen;
        };
        for (const auto &[name, header] : headerOf) {
            // Only headers that lie in a family folder are kept.
            if (m_rules.familyOf(header) && isScreen(isScreen, name, 0))
                m_screenHeaders.insert(header);
        }
    }

    void checkFamilies(const std::string &file, const QuotedInclude &include, const std::string &included)
    {
        // Only includes of screen headers matter, and only between two files in different
        // families.
        if (!m_screenHeaders.contains(included))
            return;
        const auto from = m_rules.familyOf(file);
        const auto to = m_rules.familyOf(included);
        if (from && to && *from != *to) {
            fail(LayerRule::IncludeOfOtherFamily, file, include.line, "#include \"" + include.path + "\"",
                 "the family " + *from + " opens the screens of " + *to + " by their keys (client/core/ScreenOpeners.h)");
        }
    }

    void checkInclude(const std::string &file, const QuotedInclude &include, const BuildTarget &owner,
                      const std::string &included)
    {
        const std::string subject = "#include \"" + include.path + "\"";
        const FileOwnership ownership = m_tree.ownershipOf(included);
        const BuildTarget *target = ownership.owner;
        if (!target) {
            // An included file without an owner passes only when the includer's layer may use it
            // outside the libraries.
            if (const auto layer = m_layerOf.find(owner.name);
                layer != m_layerOf.end() && m_rules.usesOutside(layer->second, included))
                return;
            fail(LayerRule::IncludeOutsideLibraries, file, include.line, subject,
                 included + " is " + WithoutOwner(ownership));
            return;
        }
        // A file may include its own target's files and those of any target its links reach,
        // directly or through others.
        if (target->name == owner.name || reachableFrom(owner.name).contains(target->name))
            return;
        if (m_layerOf.contains(owner.name) && m_layerOf.contains(target->name)) {
            const size_t from = m_layerOf.at(owner.name);
            const size_t to = m_layerOf.at(target->name);
            // Upward or apart layers give IncludeAcrossLayers. A downward include, or one where
            // either target has no layer, falls through to the missing-DEPENDS report.
            if (to > from || m_rules.apart(from, to)) {
                fail(LayerRule::IncludeAcrossLayers, file, include.line, subject,
                     owner.name + " of layer " + m_rules.layerName(from) + " may not include "
                         + target->name + " of layer " + m_rules.layerName(to));
                return;
            }
        }
        fail(LayerRule::IncludeOutsideDepends, file, include.line, subject,
             target->name + " is not among the DEPENDS of " + owner.name + ", directly or through others");
    }

    const std::set<std::string> &reachableFrom(const std::string &target)
    {
        auto known = m_reachable.find(target);
        // Computes each target's reachable set once; std::map keeps the returned reference valid
        // as other entries are added.
        if (known == m_reachable.end())
            known = m_reachable.emplace(target, m_tree.reachableFrom(target)).first;
        return known->second;
    }

    // The first include that leads from one folder to another of the same parent, or from one
    // file of a folder to another.
    struct FolderStepPlace {
        std::string file;
        int line = 0;
        std::string includePath;
    };
    using FolderGraph = std::map<std::string, std::map<std::string, FolderStepPlace>>;

    void recordFolderStep(const std::string &file, const QuotedInclude &include, const std::string &included)
    {
        if (const auto step = m_rules.foldersJoined(file, included))
            m_folderGraphs[step->parent][step->from].try_emplace(step->to,
                                                                 FolderStepPlace{file, include.line, include.path});
    }

    void recordFileStep(const std::string &unit, const std::string &file, const QuotedInclude &include,
                        const std::string &included)
    {
        const std::string folder = FolderOf(file);
        // The included file loses its extension, so including "x.h" from a file whose unit is "x"
        // adds no step.
        const std::string to = included.substr(0, included.rfind('.'));
        if (FolderOf(included) == folder && to != unit && m_rules.filesAcyclicIn(folder))
            m_fileGraphs[folder][unit].try_emplace(to, FolderStepPlace{file, include.line, include.path});
    }

    void findFolderCircles()
    {
        for (const auto &[parent, graph] : m_folderGraphs)
            findCircles(graph, LayerRule::IncludeCircle, "folders of one parent may not include each other in a circle",
                        "move what they share down to a folder that they all include");
        for (const auto &[folder, graph] : m_fileGraphs)
            findCircles(graph, LayerRule::FileCircle, "files of one folder may not include each other in a circle",
                        "move what they share into a file that they all include");
    }

    // Depth-first search through the graph; an include back to a node on the current path closes
    // a circle.
    void findCircles(const FolderGraph &graph, LayerRule rule, const std::string &why, const std::string &remedy)
    {
        // The same three-state search as findCycles; nodes that only receive includes have no
        // entry in the graph and end at once.
        std::map<std::string, bool> onPath; // false once a node's search is finished
        std::vector<std::string> path;
        const auto visit = [&](const auto &self, const std::string &node) -> void {
            onPath[node] = true;
            path.push_back(node);
            if (const auto steps = graph.find(node); steps != graph.end()) {
                for (const auto &[next, place] : steps->second) {
                    const auto seen = onPath.find(next);
                    if (seen == onPath.end())
                        self(self, next);
                    else if (seen->second)
                        reportCircle(graph, path, next, rule, why, remedy);
                }
            }
            path.pop_back();
            onPath[node] = false;
        };
        for (const auto &[node, steps] : graph) {
            if (!onPath.contains(node))
                visit(visit, node);
        }
    }

    void reportCircle(const FolderGraph &graph, const std::vector<std::string> &path, const std::string &closing,
                      LayerRule rule, const std::string &why, const std::string &remedy)
    {
        // Path a, b, c closing at a gives a, b, c, a. Each neighbouring pair was entered through a
        // step of the graph, so every at() call finds its place.
        std::vector<std::string> circle(std::find(path.begin(), path.end(), closing), path.end());
        circle.push_back(closing);
        std::string subject;
        std::string steps;
        for (size_t index = 0; index + 1 < circle.size(); ++index) {
            const FolderStepPlace &place = graph.at(circle[index]).at(circle[index + 1]);
            subject += circle[index] + " -> ";
            steps += (steps.empty() ? "" : ", ") + place.file + ":" + std::to_string(place.line) + " includes \""
                     + place.includePath + "\"";
        }
        const FolderStepPlace &last = graph.at(circle[circle.size() - 2]).at(closing);
        // Reported at the last step, the include that closes the circle.
        fail(rule, last.file, last.line, subject + closing, why + " (" + steps + "); " + remedy);
    }

    const fs::path &m_root;
    const LayerRules &m_rules;
    LayeringReport &m_report;
    BuildTree m_tree;
    std::map<std::string, size_t> m_layerOf;
    std::map<std::string, std::set<std::string>> m_reachable;
    std::set<std::string> m_screenHeaders;
    std::map<std::string, FolderGraph> m_folderGraphs;
    // Per folder under an acyclicfiles prefix: the includes between its units.
    std::map<std::string, FolderGraph> m_fileGraphs;
};

} // namespace

LayeringReport CheckLayering(const fs::path &root, const fs::path &rulesFile)
{
    LayeringReport report;
    const LayerRules rules = LayerRules::read(rulesFile, report.violations);
    // A faulty rules table stops the check, so the report then holds only the table's own
    // violations.
    if (report.violations.empty())
        LayeringCheck(root, rules, report).run();
    return report;
}
