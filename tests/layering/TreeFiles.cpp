/*
 * Walks a source tree and reads its files for the layering checks. It lists the files below chosen
 * top folders and finds the top folders themselves. It also tells which files are hand-written C++
 * sources, reads a file whole and splits text into lines. Filesystem calls take a std::error_code,
 * so a failure ends or skips a walk instead of throwing.
 */
#include "tests/layering/TreeFiles.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool IsSkippedFolder(const std::string &name)
{
    // Hidden folders and the "_autogen" folders in which CMake places generated sources.
    return name.starts_with('.') || name.ends_with("_autogen");
}

} // namespace

std::vector<std::string> ListTreeFiles(const fs::path &root, const std::set<std::string> &topFolders)
{
    std::vector<std::string> files;
    for (const std::string &top : topFolders) {
        std::error_code error;
        // A top folder that is absent or is not a folder adds no files.
        if (!fs::is_directory(root / top, error))
            continue;
        fs::recursive_directory_iterator walk(root / top, error), end;
        // The walk ends at its first error, leaving the files found so far.
        for (; !error && walk != end; walk.increment(error)) {
            const std::string name = walk->path().filename().string();
            // Only a folder's contents are skipped this way; a plain file with a leading dot is
            // still listed by the branch below.
            if (walk->is_directory(error) && IsSkippedFolder(name))
                walk.disable_recursion_pending();
            else if (walk->is_regular_file(error))
                files.push_back(walk->path().lexically_relative(root).generic_string());
        }
    }
    // Directory order is unspecified, so sorting keeps the output and the order of findings
    // stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> TopFoldersOf(const fs::path &root)
{
    std::vector<std::string> folders;
    std::error_code error;
    for (fs::directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // A folder holding CMakeCache.txt is a build folder inside the tree and is not taken as a
        // top folder.
        if (entry->is_directory(error) && !name.starts_with('.')
            && !fs::exists(entry->path() / "CMakeCache.txt", error))
            folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

bool IsHandWrittenSource(const std::string &relativeFile)
{
    static constexpr std::array extensions{".h", ".hh", ".hpp", ".cpp", ".cc", ".cxx"};
    static constexpr std::array generatedPrefixes{"moc_", "ui_", "qrc_"};
    const fs::path path(relativeFile);
    const std::string name = path.filename().string();
    const std::string extension = path.extension().string();
    // The extension must match exactly and case-sensitively. A name starting with a generator
    // prefix, such as "moc_A.cpp", is excluded even when the file is written by hand.
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end()
        && std::none_of(generatedPrefixes.begin(), generatedPrefixes.end(),
                        [&name](const char *prefix) { return name.starts_with(prefix); });
}

std::optional<std::string> ReadTextFile(const fs::path &file)
{
    // Binary mode keeps "\r\n" as it is; SplitLines strips the '\r'. An empty file gives "" rather
    // than nothing.
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string FolderOf(const std::string &relativeFile)
{
    // "a/b/C.h" gives "a/b", and "C.h" gives "".
    return fs::path(relativeFile).parent_path().generic_string();
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        // With no further '\n', find returns npos and min clamps it to the text's end.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // The views point into text, which must outlive them. "a\n\nb" gives "a", "", "b". A final
        // "\n" adds no empty line, because the loop stops once start reaches the size.
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
