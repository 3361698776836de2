#pragma once

#include "tests/layering/LayerRules.h"
#include "tests/layering/Violation.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What every target of a configured build links, as CMake itself resolved it: the file that
// dravenor_write_link_graph (cmake/Dravenor.cmake) writes into the build folder, one line a
// target, "name: item item ...". Unlike the CMakeLists.txt texts it holds what variables and
// imported targets stand for.
class LinkGraph
{
public:
    // The graph of a file; a file that cannot be read becomes a violation.
    static LinkGraph read(const std::filesystem::path &file, std::vector<Violation> &violations);
    static LinkGraph parse(std::string_view text);

    const std::map<std::string, std::vector<std::string>> &links() const { return m_links; }

    // The shortest chain from a target through the targets it links to the library
    // ("client_masterdata_rules", "platform_report", "Qt6::Widgets"); empty when it does not link it.
    std::vector<std::string> chainTo(const std::string &target, const std::string &library) const;

private:
    std::map<std::string, std::vector<std::string>> m_links;
};

// The "nolink" rules against the graph: a violation for each target that links a library its
// rule forbids, naming the chain, and for a rule whose pattern matches no target.
std::vector<Violation> CheckForbiddenLinks(const LinkGraph &graph, const LayerRules &rules,
                                           const std::string &rulesFile);
