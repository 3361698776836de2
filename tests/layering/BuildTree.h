#pragma once

#include "tests/layering/Violation.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// A library or executable defined in a CMakeLists.txt of the tree.
struct BuildTarget
{
    std::string name;
    std::string folder; // relative to the tree's root, with forward slashes
    std::string file;
    int line = 0;
    std::set<std::string> sources; // the files its call names, relative to the root
};

// A project target linking another: a DEPENDS entry or a target_link_libraries item.
struct BuildEdge
{
    std::string from;
    std::string to;
    std::string file;
    int line = 0;
};

// The target a file belongs to: the one of the nearest folder at or above the file's own folder
// that defines targets or, where that folder defines several, the one whose sources name the file.
// Without an owner, the candidates are that folder's targets (none when no folder above defines one).
struct FileOwnership
{
    const BuildTarget *owner = nullptr;
    std::vector<std::string> candidates;
};

// The targets and link edges of the CMakeLists.txt files below some top folders of a tree.
// Libraries come from dravenor_add_library and add_library, executables from add_executable;
// edges from DEPENDS and target_link_libraries. Names that no call defines (Qt6::Widgets,
// ICU::uc, variables) are not project targets and make no edge.
class BuildTree
{
public:
    // Reads the CMakeLists.txt files among the tree's files (relative paths, as ListTreeFiles gives).
    static BuildTree read(const std::filesystem::path &root, const std::vector<std::string> &treeFiles,
                          std::vector<Violation> &violations);

    const std::map<std::string, BuildTarget> &targets() const { return m_targets; }

    // Every edge between project targets once, at the place it is first stated.
    const std::vector<BuildEdge> &edges() const { return m_edges; }

    FileOwnership ownershipOf(const std::string &relativeFile) const;

    // The targets a target links, directly or through others.
    std::set<std::string> reachableFrom(const std::string &target) const;

private:
    struct StatedSource
    {
        std::string target;
        std::string file;
    };

    void addCommands(const std::filesystem::path &root, const std::string &file, std::vector<BuildEdge> &statedEdges,
                     std::vector<StatedSource> &statedSources, std::vector<Violation> &violations);
    void addTarget(BuildTarget target, std::vector<Violation> &violations);

    std::map<std::string, BuildTarget> m_targets;
    std::map<std::string, std::vector<std::string>> m_targetsOfFolder;
    std::vector<BuildEdge> m_edges;
    std::map<std::string, std::vector<std::string>> m_linked;
};
