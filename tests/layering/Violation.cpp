/*
 * Turns a broken layering rule into one error line. LayerRuleName maps each LayerRule to its short
 * name, and Violation::text joins the file, line, subject, that name and the detail with ": "
 * between them.
 */
#include "tests/layering/Violation.h"

const char *LayerRuleName(LayerRule rule)
{
    switch (rule) {
    case LayerRule::IncludeAcrossLayers:
        return "include across layers";
    case LayerRule::IncludeOutsideDepends:
        return "include outside the DEPENDS";
    case LayerRule::IncludeOutsideLibraries:
        return "include outside the libraries";
    case LayerRule::IncludeOfOtherFamily:
        return "include of another family's screen";
    case LayerRule::IncludeCircle:
        return "include circle";
    case LayerRule::FileCircle:
        return "file circle";
    case LayerRule::EdgeUpward:
        return "upward DEPENDS";
    case LayerRule::EdgeApart:
        return "layers kept apart";
    case LayerRule::EdgeAgainstOrder:
        return "against the listed order";
    case LayerRule::EdgeRestricted:
        return "restricted target";
    case LayerRule::Cycle:
        return "DEPENDS cycle";
    case LayerRule::Unplaced:
        return "target without a layer";
    case LayerRule::UnplacedFolder:
        return "top folder without a place";
    case LayerRule::ForbiddenLink:
        return "forbidden link";
    case LayerRule::TreeStructure:
        return "tree structure";
    case LayerRule::RulesTable:
        return "rules table";
    }
    // Reached only for a value outside the sixteen listed enumerators, such as one cast from an
    // integer, because every listed case returns above.
    return "unknown rule";
}

std::string Violation::text() const
{
    return file + ":" + std::to_string(line) + ": " + subject + ": " + LayerRuleName(rule) + ": " + detail;
}
