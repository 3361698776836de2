/*
 * Reads every CMakeLists.txt among the tree's files into targets, then resolves the stated sources
 * and links in a second pass. addCommands files each command's sources and link items under the
 * command's first argument, and addTarget records definitions. read then attaches sources only to
 * names that some call defined, and keeps an edge only when both ends are defined, once per pair.
 * ownershipOf walks upward through m_targetsOfFolder and reachableFrom walks m_linked, so both
 * need the maps that read fills.
 */
#include "tests/layering/BuildTree.h"

#include "tests/layering/CMakeCommands.h"
#include "tests/layering/TreeFiles.h"

#include <algorithm>

namespace {

// An IMPORTED or ALIAS anywhere among the arguments means add_library or add_executable builds
// nothing here, so no target is added for the call.
bool DefinesNoTargetOfItsOwn(const CMakeCommand &command)
{
    return std::any_of(command.arguments.begin(), command.arguments.end(), [](const CMakeArgument &argument) {
        return argument.text == "IMPORTED" || argument.text == "ALIAS";
    });
}

// The arguments of a dravenor_add_library call that follow one of its keywords.
std::vector<CMakeArgument> SectionOf(const CMakeCommand &command, const std::string &keyword)
{
    // Starts after the target name, and requires a non-empty argument list. Each SOURCES or
    // DEPENDS switches collection on when it is the wanted keyword and off otherwise. For (a
    // SOURCES x.cpp DEPENDS b c) and "DEPENDS" this gives b and c. Repeated sections of the wanted
    // keyword are joined, and words such as PRIVATE are kept as items.
    std::vector<CMakeArgument> section;
    bool inSection = false;
    for (auto argument = command.arguments.begin() + 1; argument != command.arguments.end(); ++argument) {
        if (argument->text == "SOURCES" || argument->text == "DEPENDS")
            inSection = argument->text == keyword;
        else if (inSection)
            section.push_back(*argument);
    }
    return section;
}

// Needs at least one argument, which addCommands ensures. For target_link_libraries(a PRIVATE b)
// this yields PRIVATE and b; read drops PRIVATE later unless some call defines a target by that
// name.
std::vector<CMakeArgument> AllButTheFirst(const CMakeCommand &command)
{
    return {command.arguments.begin() + 1, command.arguments.end()};
}

} // namespace

// Sources and edges wait until every file is read, because a call may name a target that a later
// file defines.
BuildTree BuildTree::read(const std::filesystem::path &root, const std::vector<std::string> &treeFiles,
                          std::vector<Violation> &violations)
{
    BuildTree tree;
    std::vector<BuildEdge> statedEdges;
    std::vector<StatedSource> statedSources;
    for (const std::string &file : treeFiles) {
        if (std::filesystem::path(file).filename() == "CMakeLists.txt")
            tree.addCommands(root, file, statedEdges, statedSources, violations);
    }
    for (const StatedSource &source : statedSources) {
        // Sources stated for a name that no call defined are dropped here.
        if (const auto target = tree.m_targets.find(source.target); target != tree.m_targets.end())
            target->second.sources.insert(source.file);
    }
    for (const BuildEdge &edge : statedEdges) {
        // Imported libraries and variables end here, since no call defined them as targets.
        if (!tree.m_targets.contains(edge.from) || !tree.m_targets.contains(edge.to))
            continue;
        auto &linked = tree.m_linked[edge.from];
        // A pair stated again keeps only its first place, in the order of the files and then of
        // their commands.
        if (std::find(linked.begin(), linked.end(), edge.to) != linked.end())
            continue;
        linked.push_back(edge.to);
        tree.m_edges.push_back(edge);
    }
    return tree;
}

void BuildTree::addCommands(const std::filesystem::path &root, const std::string &file,
                            std::vector<BuildEdge> &statedEdges, std::vector<StatedSource> &statedSources,
                            std::vector<Violation> &violations)
{
    const auto script = ReadTextFile(root / file);
    if (!script) {
        violations.push_back({LayerRule::TreeStructure, file, 1, file, "cannot be read"});
        return;
    }
    const std::string folder = FolderOf(file);
    for (const CMakeCommand &command : ParseCMakeCommands(*script)) {
        if (command.arguments.empty())
            continue;
        const CMakeArgument &name = command.arguments.front();
        std::vector<CMakeArgument> sources;
        std::vector<CMakeArgument> linked;
        if (command.name == "dravenor_add_library") {
            addTarget({name.text, folder, file, name.line, {}}, violations);
            sources = SectionOf(command, "SOURCES");
            linked = SectionOf(command, "DEPENDS");
        } else if ((command.name == "add_library" || command.name == "add_executable")
                   && !DefinesNoTargetOfItsOwn(command)) {
            addTarget({name.text, folder, file, name.line, {}}, violations);
            sources = AllButTheFirst(command);
        } else if (command.name == "target_sources") {
            sources = AllButTheFirst(command);
        } else if (command.name == "target_link_libraries") {
            linked = AllButTheFirst(command);
        }
        for (const CMakeArgument &source : sources) {
            // Sources are taken relative to the CMakeLists.txt folder and normalised: in folder
            // "server/a", "../b/x.cpp" becomes "server/b/x.cpp". The generic form gives forward
            // slashes, as ownershipOf compares them.
            const auto path = (std::filesystem::path(folder) / source.text).lexically_normal();
            // Recorded under the first argument for every kind of command, so keywords such as
            // PRIVATE in target_sources become sources that match no file.
            statedSources.push_back({name.text, path.generic_string()});
        }
        for (const CMakeArgument &target : linked)
            statedEdges.push_back({name.text, target.text, file, target.line});
    }
}

void BuildTree::addTarget(BuildTarget target, std::vector<Violation> &violations)
{
    // The first definition of a name stays; each later one is reported and points back to the
    // first.
    if (const auto known = m_targets.find(target.name); known != m_targets.end()) {
        violations.push_back({LayerRule::TreeStructure, target.file, target.line, target.name,
                              "target defined twice (first in " + known->second.file + ":"
                                  + std::to_string(known->second.line) + ")"});
        return;
    }
    // Keeps names in definition order, which ownershipOf uses to break ties.
    m_targetsOfFolder[target.folder].push_back(target.name);
    m_targets.emplace(target.name, std::move(target));
}

FileOwnership BuildTree::ownershipOf(const std::string &relativeFile) const
{
    // Climbs from the file's folder one level at a time, and returns no owner and no candidates
    // once even the empty folder has no targets.
    for (std::string folder = FolderOf(relativeFile);; folder = FolderOf(folder)) {
        if (const auto holders = m_targetsOfFolder.find(folder); holders != m_targetsOfFolder.end()) {
            const std::vector<std::string> &names = holders->second;
            // A folder with one target owns every file at or below it, whether or not the call
            // names the file; with several, the first whose sources name it wins.
            if (names.size() == 1)
                return {&m_targets.at(names.front()), {}};
            for (const std::string &name : names) {
                if (m_targets.at(name).sources.contains(relativeFile))
                    return {&m_targets.at(name), {}};
            }
            // The nearest folder with targets decides, and folders further up are not tried.
            return {nullptr, names};
        }
        if (folder.empty())
            return {};
    }
}

std::set<std::string> BuildTree::reachableFrom(const std::string &target) const
{
    std::set<std::string> reached;
    // Iterative depth-first search. The start appears in the result only when a cycle leads back
    // to it, and insert's result stops repeat visits.
    std::vector<std::string> pending{target};
    while (!pending.empty()) {
        const std::string current = pending.back();
        pending.pop_back();
        const auto linked = m_linked.find(current);
        if (linked == m_linked.end())
            continue;
        for (const std::string &next : linked->second) {
            if (reached.insert(next).second)
                pending.push_back(next);
        }
    }
    return reached;
}
