#pragma once

#include <string>

// The rules a source tree's layering can break.
enum class LayerRule {
    IncludeAcrossLayers,     // an include reaches a higher layer or one kept apart
    IncludeOutsideDepends,   // an include names a library that is not among the DEPENDS
    IncludeOutsideLibraries, // an include names a project file that no library holds
    IncludeOfOtherFamily,    // a family's file includes another family's screen header
    IncludeCircle,           // folders of one parent include each other in a circle
    FileCircle,              // files of one folder include each other in a circle
    EdgeUpward,              // a DEPENDS edge climbs to a higher layer
    EdgeApart,               // a DEPENDS edge joins two layers that never meet
    EdgeAgainstOrder,        // a DEPENDS edge goes against a layer's listed order
    EdgeRestricted,          // a target is linked by one that may not link it
    Cycle,                   // DEPENDS edges form a cycle
    Unplaced,                // a target has no place in the rules table
    UnplacedFolder,          // a top folder of the tree is neither a layer's nor named outside them
    ForbiddenLink,           // a target links a library it may not, directly or through others
    TreeStructure,           // a target name or folder used twice, a source file outside every library
    RulesTable,              // the rules table cannot be read or is malformed
};

// The short name of a rule, as error lines show it.
const char *LayerRuleName(LayerRule rule);

// One broken rule at one place: a file of the tree (relative to its root, or the rules table's
// path) and a line, what was found there and why it breaks the rule.
struct Violation
{
    LayerRule rule;
    std::string file;
    int line = 0;
    std::string subject;
    std::string detail;

    // "file:line: subject: rule name: detail", one line.
    std::string text() const;
};
