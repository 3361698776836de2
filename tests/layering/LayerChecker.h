#pragma once

#include "tests/layering/Violation.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// What a layering check found: the broken rules, and what it looked at so that a check that saw
// nothing cannot pass unnoticed.
struct LayeringReport
{
    std::vector<Violation> violations;
    std::map<std::string, std::vector<std::string>> targetsByLayer;
    int projectIncludes = 0;
};

// Checks a source tree against a rules table (see LayerRules.h): every link edge between the
// targets of the CMakeLists.txt files below the layers' folders goes down the layers, follows
// listed orders and restrictions and forms no cycle; every quoted include that names a project
// file names one of the including library or of a library it links, directly or through others,
// no file of a family folder includes another family's screen header, below the acyclic
// prefixes no folders of one parent include each other in a circle, and below the acyclicfiles
// prefixes no files of one folder do.
LayeringReport CheckLayering(const std::filesystem::path &root, const std::filesystem::path &rulesFile);
