/*
 * Turns the rules table text into a LayerRules and answers the checker's questions about it
 * afterwards. parse splits the text into lines, drops '#' comments and blank lines, and hands each
 * word list to a Parser. The Parser writes each directive into the rules object it holds by
 * reference. For each malformed operand it pushes a RulesTable violation tagged with the current
 * line, and then it carries on, so one read reports every bad line. Layers are kept in declaration
 * order and named by their index, so order, apart and uses lines must come after the layer they
 * name.
 */
#include "tests/layering/LayerRules.h"

#include "tests/layering/TreeFiles.h"

#include <algorithm>
#include <fnmatch.h>
#include <sstream>

namespace {

// Everything from the first '#' is dropped before splitting at whitespace, so "layer core core/ #
// base" gives three words and a comment-only line gives none; without a '#', find returns npos and
// substr keeps the whole line.
std::vector<std::string> Words(std::string_view line)
{
    std::vector<std::string> words;
    std::istringstream stream{std::string(line.substr(0, line.find('#')))};
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// A member ending in "/" is read as a folder prefix; anything else is a target name.
bool IsFolderPrefix(const std::string &member)
{
    return member.ends_with('/');
}

} // namespace

// Reads the directives one line at a time and reports what is malformed at its line.
class LayerRules::Parser
{
public:
    Parser(LayerRules &rules, const std::string &fileName, std::vector<Violation> &violations)
        : m_rules(rules), m_fileName(fileName), m_violations(violations)
    {
    }

    // words is never empty, because parse skips lines without words; m_line is set first so that
    // every fail raised by the add methods carries this line.
    void parseLine(const std::vector<std::string> &words, int line)
    {
        m_line = line;
        const std::string &directive = words.front();
        const std::vector<std::string> operands(words.begin() + 1, words.end());
        if (directive == "layer")
            addLayer(operands);
        else if (directive == "order")
            addRank(operands);
        else if (directive == "apart")
            addApart(operands);
        else if (directive == "only")
            addOnly(operands);
        else if (directive == "families")
            addFolderPrefixes(operands, m_rules.m_familyPrefixes, "a families prefix");
        else if (directive == "screens")
            m_rules.m_screenBases.insert(operands.begin(), operands.end());
        else if (directive == "acyclic")
            addFolderPrefixes(operands, m_rules.m_acyclicPrefixes, "an acyclic prefix");
        else if (directive == "acyclicfiles")
            addFolderPrefixes(operands, m_rules.m_acyclicFilePrefixes, "an acyclicfiles prefix");
        else if (directive == "outside")
            addOutside(operands);
        else if (directive == "uses")
            addUses(operands);
        else if (directive == "nolink")
            addNoLink(operands);
        else
            fail(directive, "unknown directive (layer, order, apart, only, families, screens, acyclic, acyclicfiles, "
                            "outside, uses or nolink)");
    }

private:
    void fail(const std::string &subject, const std::string &detail)
    {
        m_violations.push_back({LayerRule::RulesTable, m_fileName, m_line, subject, detail});
    }

    // Reports an unknown name itself, so callers only need to return on nullopt.
    std::optional<size_t> knownLayer(const std::string &name)
    {
        const auto layer = m_rules.findLayer(name);
        if (!layer)
            fail(name, "no layer of this name is declared above");
        return layer;
    }

    // The duplicate check on m_members spans every layer declared so far, so a member named twice,
    // even within one layer, is reported and kept only where it first appeared.
    void addLayer(const std::vector<std::string> &operands)
    {
        if (operands.size() < 2)
            return fail("layer", "needs a name and at least one folder prefix or target");
        if (m_rules.findLayer(operands[0]))
            return fail(operands[0], "layer declared twice");
        Layer layer{operands[0], {}, {}, {}, 0};
        for (auto member = operands.begin() + 1; member != operands.end(); ++member) {
            if (!m_members.insert(*member).second)
                fail(*member, "claimed by two layers");
            else if (IsFolderPrefix(*member))
                layer.folderPrefixes.push_back(*member);
            else
                layer.targets.insert(*member);
        }
        m_rules.m_layers.push_back(std::move(layer));
    }

    // Each order line is one rank shared by all its targets; rankCount then grows by one, so
    // "order core a b" followed by "order core c" gives a and b rank 0 and c rank 1. A target
    // listed again keeps its first rank.
    void addRank(const std::vector<std::string> &operands)
    {
        if (operands.size() < 2)
            return fail("order", "needs a layer and at least one target");
        const auto layerIndex = knownLayer(operands[0]);
        if (!layerIndex)
            return;
        Layer &layer = m_rules.m_layers[*layerIndex];
        for (auto target = operands.begin() + 1; target != operands.end(); ++target) {
            if (!layer.ranks.emplace(*target, layer.rankCount).second)
                fail(*target, "listed twice in the order of " + layer.name);
        }
        ++layer.rankCount;
    }

    void addApart(const std::vector<std::string> &operands)
    {
        if (operands.size() != 2 || operands[0] == operands[1])
            return fail("apart", "needs two different layers");
        // Both names are looked up before testing, so two unknown layers give two violations.
        const auto first = knownLayer(operands[0]);
        const auto second = knownLayer(operands[1]);
        // Stored as the (smaller, larger) pair so that "apart a b" and "apart b a" are one entry;
        // apart() normalises its query the same way.
        if (first && second)
            m_rules.m_apart.insert(std::minmax(*first, *second));
    }

    void addOnly(const std::vector<std::string> &operands)
    {
        if (operands.size() < 2)
            return fail("only", "needs a target and at least one target that may link it");
        // A second only line for the same target is rejected whole rather than merged.
        if (m_rules.m_onlyLinkers.contains(operands[0]))
            return fail(operands[0], "restricted twice");
        m_rules.m_onlyLinkers[operands[0]] = {operands.begin() + 1, operands.end()};
    }

    void addFolderPrefixes(const std::vector<std::string> &operands, std::vector<std::string> &prefixes,
                           const std::string &what)
    {
        for (const std::string &prefix : operands) {
            if (IsFolderPrefix(prefix))
                prefixes.push_back(prefix);
            else
                fail(prefix, what + " is a folder ending in \"/\"");
        }
    }

    // Accepts a single folder name with its trailing slash only: "tools/" passes, while "tools"
    // and "tools/gen/" fail. It is stored without the slash, as outsideFolders() returns it.
    void addOutside(const std::vector<std::string> &operands)
    {
        for (const std::string &folder : operands) {
            if (!IsFolderPrefix(folder) || folder.find('/') != folder.size() - 1)
                fail(folder, "an outside folder is a top folder ending in \"/\"");
            else
                m_rules.m_outsideFolders.insert(folder.substr(0, folder.size() - 1));
        }
    }

    // Prefixes without a trailing "/" are reported by addFolderPrefixes and dropped. Each kept
    // prefix's top folder must already be in m_outsideFolders, so the outside line has to come
    // earlier in the table.
    void addUses(const std::vector<std::string> &operands)
    {
        if (operands.size() < 2)
            return fail("uses", "needs a layer and at least one folder prefix outside the layers");
        const auto layer = knownLayer(operands[0]);
        if (!layer)
            return;
        std::vector<std::string> prefixes;
        addFolderPrefixes({operands.begin() + 1, operands.end()}, prefixes, "a used prefix");
        for (const std::string &prefix : prefixes) {
            if (!m_rules.m_outsideFolders.contains(prefix.substr(0, prefix.find('/'))))
                fail(prefix, "lies in no folder named outside the layers above");
            else
                m_rules.m_usedOutside[*layer].push_back(prefix);
        }
    }

    void addNoLink(const std::vector<std::string> &operands)
    {
        if (operands.size() < 2)
            return fail("nolink", "needs a target name pattern and at least one library");
        // The line is kept so that whatever is found against this rule later can point back to it.
        m_rules.m_noLinks.push_back({operands[0], {operands.begin() + 1, operands.end()}, m_line});
    }

    LayerRules &m_rules;
    const std::string &m_fileName;
    std::vector<Violation> &m_violations;
    // Every member claimed by any layer so far, shared across layer lines.
    std::set<std::string> m_members;
    int m_line = 0;
};

LayerRules LayerRules::read(const std::filesystem::path &file, std::vector<Violation> &violations)
{
    const auto text = ReadTextFile(file);
    if (!text) {
        violations.push_back({LayerRule::RulesTable, file.generic_string(), 0, "rules table", "cannot be read"});
        return {};
    }
    return parse(*text, file.generic_string(), violations);
}

LayerRules LayerRules::parse(std::string_view text, const std::string &fileName, std::vector<Violation> &violations)
{
    LayerRules rules;
    Parser parser(rules, fileName, violations);
    const std::vector<std::string_view> lines = SplitLines(text);
    for (size_t index = 0; index < lines.size(); ++index) {
        if (const auto words = Words(lines[index]); !words.empty())
            parser.parseLine(words, static_cast<int>(index) + 1);
    }
    if (rules.m_layers.empty())
        violations.push_back({LayerRule::RulesTable, fileName, 1, "rules table", "declares no layer"});
    return rules;
}

std::optional<size_t> LayerRules::findLayer(std::string_view name) const
{
    for (size_t layer = 0; layer < m_layers.size(); ++layer) {
        if (m_layers[layer].name == name)
            return layer;
    }
    return std::nullopt;
}

// A target listed by name in any layer wins at once; otherwise the longest matching folder prefix
// decides, and ties keep the earlier layer because of the strict >. Appending "/" lets prefix
// "core/" match folder "core" itself but not "corelib". With prefixes "client/" and
// "client/orders/", folder "client/orders/lists" goes to the second, since 14 > 7.
std::optional<size_t> LayerRules::layerOf(const std::string &target, const std::string &folder) const
{
    std::optional<size_t> best;
    size_t bestLength = 0;
    const std::string folderWithSlash = folder + "/";
    for (size_t layer = 0; layer < m_layers.size(); ++layer) {
        if (m_layers[layer].targets.contains(target))
            return layer;
        for (const std::string &prefix : m_layers[layer].folderPrefixes) {
            if (folderWithSlash.starts_with(prefix) && prefix.size() > bestLength) {
                best = layer;
                bestLength = prefix.size();
            }
        }
    }
    return best;
}

// Takes the text before the first "/" of each prefix, so "client/orders/" gives "client".
std::set<std::string> LayerRules::topFolders() const
{
    std::set<std::string> folders;
    for (const Layer &layer : m_layers) {
        for (const std::string &prefix : layer.folderPrefixes)
            folders.insert(prefix.substr(0, prefix.find('/')));
    }
    return folders;
}

bool LayerRules::usesOutside(size_t layer, const std::string &file) const
{
    // A plain prefix test on the file path; a layer without uses lines never uses anything
    // outside.
    const auto used = m_usedOutside.find(layer);
    return used != m_usedOutside.end()
           && std::any_of(used->second.begin(), used->second.end(),
                          [&](const std::string &prefix) { return file.starts_with(prefix); });
}

bool LayerRules::NoLink::matches(const std::string &target) const
{
    // With no flags, "*" also matches "/".
    return fnmatch(pattern.c_str(), target.c_str(), 0) == 0;
}

bool LayerRules::apart(size_t first, size_t second) const
{
    return m_apart.contains(std::minmax(first, second));
}

std::optional<size_t> LayerRules::rankInOrder(size_t layer, const std::string &target) const
{
    // Precondition: layer is below layerCount(), since the index is not checked.
    const auto &ranks = m_layers[layer].ranks;
    if (const auto found = ranks.find(target); found != ranks.end())
        return found->second;
    return std::nullopt;
}

const std::set<std::string> *LayerRules::restrictedLinkers(const std::string &target) const
{
    const auto restriction = m_onlyLinkers.find(target);
    return restriction == m_onlyLinkers.end() ? nullptr : &restriction->second;
}

// The family is the folder right below the first prefix that has one. With prefix
// "client/orders/", the file "client/orders/lists/view.h" gives "client/orders/lists", while
// "client/orders/main.cpp" has no slash after the prefix and falls through to later prefixes.
std::optional<std::string> LayerRules::familyOf(const std::string &file) const
{
    for (const std::string &prefix : m_familyPrefixes) {
        if (!file.starts_with(prefix))
            continue;
        const size_t slash = file.find('/', prefix.size());
        if (slash != std::string::npos)
            return file.substr(0, slash);
    }
    return std::nullopt;
}

bool LayerRules::filesAcyclicIn(const std::string &folder) const
{
    return std::any_of(m_acyclicFilePrefixes.begin(), m_acyclicFilePrefixes.end(),
                       [&](const std::string &prefix) { return (folder + "/").starts_with(prefix); });
}

// For "client/orders/delivery/a.cpp" including "client/orders/prints/sub/b.h", the shared start
// ends after "client/orders/", so common is 14. The step is then parent "client/orders" with
// folders "client/orders/delivery" and "client/orders/prints".
std::optional<LayerRules::FolderStep> LayerRules::foldersJoined(const std::string &includer,
                                                                const std::string &included) const
{
    const std::string from = FolderOf(includer) + "/";
    const std::string to = FolderOf(included) + "/";
    if (from == to)
        return std::nullopt;
    size_t common = 0; // the length of the parent folder with its slash
    // Only positions just after a shared slash count, so "print/" against "prints/" does not share
    // the partial name.
    for (size_t pos = 0; pos < from.size() && pos < to.size() && from[pos] == to[pos]; ++pos) {
        if (from[pos] == '/')
            common = pos + 1;
    }
    const std::string parent = from.substr(0, common);
    const bool covered = std::any_of(m_acyclicPrefixes.begin(), m_acyclicPrefixes.end(),
                                     [&](const std::string &prefix) { return parent.starts_with(prefix); });
    // Every acyclic prefix ends in "/", so a covered parent is never empty and common - 1 below
    // cannot wrap.
    if (!covered)
        return std::nullopt;
    const auto childOf = [&](const std::string &folder) {
        // A file lying right in the parent has from equal to the parent with its slash, so its
        // folder is the parent itself without the slash.
        return folder.substr(0, folder.size() == common ? common - 1 : folder.find('/', common));
    };
    return FolderStep{from.substr(0, common - 1), childOf(from), childOf(to)};
}
