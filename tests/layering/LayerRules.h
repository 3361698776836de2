#pragma once

#include "tests/layering/Violation.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The layering rules table, a text file of one directive a line ('#' starts a comment):
//   layer NAME MEMBER...      a layer, lowest first; a member is a folder prefix ending in "/" or a
//                             target name, and a target name wins over any prefix
//   order LAYER TARGET...     the next rank of the layer's listed order, lowest first; targets of
//                             one rank never link each other. A layer without order lines orders
//                             its targets by their DEPENDS alone.
//   apart LAYER LAYER         no target of one of the two layers links or includes the other
//   only TARGET LINKER...     the target is linked by these targets alone
//   families PREFIX...        every folder right below a prefix ending in "/" is a family of screens
//   screens CLASS...          the classes a screen class derives from, directly or through others
//   acyclic PREFIX...         below a prefix ending in "/", the folders of one parent never include
//                             each other in a circle: the files right in the parent count as one
//                             folder, each subfolder with all below it as another
//   acyclicfiles PREFIX...    below a prefix ending in "/", the files of one folder never include
//                             each other in a circle: a header counts together with the sources
//                             that include it first (its own sources, whatever their names)
//   outside FOLDER...         top folders ending in "/" that hold no layer: they are not read, and
//                             every other top folder of the tree must be a layer's
//   uses LAYER PREFIX...      the layer's files may include the files below these prefixes of the
//                             folders outside the layers
//   nolink PATTERN LIBRARY... the targets whose names match the pattern (a shell pattern: "*" for any text)
//                             link none of the libraries, directly or through others
// A file of one family never includes another family's screen header: a header that declares a
// screen class.
class LayerRules
{
public:
    // Reads the table from a file; what is unreadable or malformed becomes a violation at its line.
    static LayerRules read(const std::filesystem::path &file, std::vector<Violation> &violations);
    static LayerRules parse(std::string_view text, const std::string &fileName, std::vector<Violation> &violations);

    size_t layerCount() const { return m_layers.size(); }
    const std::string &layerName(size_t layer) const { return m_layers[layer].name; }

    // The layer of a target defined in a folder (relative to the tree's root), if any.
    std::optional<size_t> layerOf(const std::string &target, const std::string &folder) const;

    // The first folders of every prefix: the parts of the tree the layers cover.
    std::set<std::string> topFolders() const;
    // The top folders that hold no layer (without their "/").
    const std::set<std::string> &outsideFolders() const { return m_outsideFolders; }
    // Whether a file of the layer may include a file that lies outside the layers.
    bool usesOutside(size_t layer, const std::string &file) const;

    // Libraries that the targets of a name pattern never link, stated at a line of the table.
    struct NoLink {
        std::string pattern;
        std::vector<std::string> libraries;
        int line = 0;

        bool matches(const std::string &target) const;
    };
    const std::vector<NoLink> &noLinks() const { return m_noLinks; }

    bool apart(size_t first, size_t second) const;
    bool hasOrder(size_t layer) const { return !m_layers[layer].ranks.empty(); }

    // The rank of a target in its layer's listed order, if it is listed.
    std::optional<size_t> rankInOrder(size_t layer, const std::string &target) const;

    // The only targets that may link the target, or nullptr when any may.
    const std::set<std::string> *restrictedLinkers(const std::string &target) const;

    // The family folder that holds a file ("client/orders/lists"), if any.
    std::optional<std::string> familyOf(const std::string &file) const;
    const std::set<std::string> &screenBases() const { return m_screenBases; }

    // Where an include from one file to another joins two folders of one parent below an acyclic
    // prefix: the parent ("client/orders") and the two folders ("client/orders/delivery",
    // "client/orders/prints"; the parent itself for a file right in it), or nothing for files of
    // one folder or outside the prefixes.
    struct FolderStep {
        std::string parent;
        std::string from;
        std::string to;
    };
    std::optional<FolderStep> foldersJoined(const std::string &includer, const std::string &included) const;

    // Whether the files of the folder ("server/remote") may not include each other in a circle.
    bool filesAcyclicIn(const std::string &folder) const;

private:
    struct Layer
    {
        std::string name;
        std::vector<std::string> folderPrefixes;
        std::set<std::string> targets;
        std::map<std::string, size_t> ranks;
        size_t rankCount = 0;
    };

    class Parser;

    std::optional<size_t> findLayer(std::string_view name) const;

    std::vector<Layer> m_layers;
    std::set<std::pair<size_t, size_t>> m_apart;
    std::map<std::string, std::set<std::string>> m_onlyLinkers;
    std::vector<std::string> m_familyPrefixes;
    std::set<std::string> m_screenBases;
    std::vector<std::string> m_acyclicPrefixes;
    std::vector<std::string> m_acyclicFilePrefixes;
    std::set<std::string> m_outsideFolders;
    std::map<size_t, std::vector<std::string>> m_usedOutside;
    std::vector<NoLink> m_noLinks;
};
