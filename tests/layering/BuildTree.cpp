#include "tests/layering/BuildTree.h"

#include "tests/layering/CMakeCommands.h"
#include "tests/layering/TreeFiles.h"

#include <algorithm>

namespace {

bool DefinesNoTargetOfItsOwn(const CMakeCommand &command)
{
    return std::any_of(command.arguments.begin(), command.arguments.end(), [](const CMakeArgument &argument) {
        return argument.text == "IMPORTED" || argument.text == "ALIAS";
    });
}

// The arguments of a dravenor_add_library call that follow its DEPENDS keyword.
std::vector<CMakeArgument> DependsOf(const CMakeCommand &command)
{
    std::vector<CMakeArgument> depends;
    bool inDepends = false;
    for (auto argument = command.arguments.begin() + 1; argument != command.arguments.end(); ++argument) {
        if (argument->text == "SOURCES" || argument->text == "DEPENDS")
            inDepends = argument->text == "DEPENDS";
        else if (inDepends)
            depends.push_back(*argument);
    }
    return depends;
}

} // namespace

BuildTree BuildTree::read(const std::filesystem::path &root, const std::vector<std::string> &treeFiles,
                          std::vector<Violation> &violations)
{
    BuildTree tree;
    std::vector<BuildEdge> statedEdges;
    for (const std::string &file : treeFiles) {
        if (std::filesystem::path(file).filename() == "CMakeLists.txt")
            tree.addCommands(root, file, statedEdges, violations);
    }
    for (const BuildEdge &edge : statedEdges) {
        if (!tree.m_targets.contains(edge.from) || !tree.m_targets.contains(edge.to))
            continue;
        auto &linked = tree.m_linked[edge.from];
        if (std::find(linked.begin(), linked.end(), edge.to) != linked.end())
            continue;
        linked.push_back(edge.to);
        tree.m_edges.push_back(edge);
    }
    return tree;
}

void BuildTree::addCommands(const std::filesystem::path &root, const std::string &file,
                            std::vector<BuildEdge> &statedEdges, std::vector<Violation> &violations)
{
    const auto script = ReadTextFile(root / file);
    if (!script) {
        violations.push_back({LayerRule::TreeStructure, file, 1, file, "cannot be read"});
        return;
    }
    for (const CMakeCommand &command : ParseCMakeCommands(*script)) {
        if (command.arguments.empty())
            continue;
        const CMakeArgument &name = command.arguments.front();
        std::vector<CMakeArgument> linked;
        if (command.name == "dravenor_add_library") {
            addTarget({name.text, FolderOf(file), file, name.line}, violations);
            linked = DependsOf(command);
        } else if ((command.name == "add_library" || command.name == "add_executable")
                   && !DefinesNoTargetOfItsOwn(command)) {
            addTarget({name.text, FolderOf(file), file, name.line}, violations);
        } else if (command.name == "target_link_libraries") {
            linked.assign(command.arguments.begin() + 1, command.arguments.end());
        }
        for (const CMakeArgument &target : linked)
            statedEdges.push_back({name.text, target.text, file, target.line});
    }
}

void BuildTree::addTarget(const BuildTarget &target, std::vector<Violation> &violations)
{
    if (const auto known = m_targets.find(target.name); known != m_targets.end()) {
        violations.push_back({LayerRule::TreeStructure, target.file, target.line, target.name,
                              "target defined twice (first in " + known->second.file + ":"
                                  + std::to_string(known->second.line) + ")"});
        return;
    }
    if (const auto holder = m_targetOfFolder.find(target.folder); holder != m_targetOfFolder.end()) {
        violations.push_back({LayerRule::TreeStructure, target.file, target.line, target.name,
                              "the folder already holds " + holder->second
                                  + "; its files can belong to one target only"});
        return;
    }
    m_targets.emplace(target.name, target);
    m_targetOfFolder.emplace(target.folder, target.name);
}

const BuildTarget *BuildTree::ownerOf(const std::string &relativeFile) const
{
    for (std::string folder = FolderOf(relativeFile);; folder = FolderOf(folder)) {
        if (const auto holder = m_targetOfFolder.find(folder); holder != m_targetOfFolder.end())
            return &m_targets.at(holder->second);
        if (folder.empty())
            return nullptr;
    }
}

std::set<std::string> BuildTree::reachableFrom(const std::string &target) const
{
    std::set<std::string> reached;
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
