#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The regular files below the given top folders of a tree, relative to its root with forward
// slashes, in sorted order. Hidden folders and the folders of generated sources are left out.
std::vector<std::string> ListTreeFiles(const std::filesystem::path &root, const std::set<std::string> &topFolders);

// The folders right below the root, without hidden folders and build folders (those holding a
// CMakeCache.txt), sorted.
std::vector<std::string> TopFoldersOf(const std::filesystem::path &root);

// A C++ header or source written by hand: not one that moc, uic or rcc generate.
bool IsHandWrittenSource(const std::string &relativeFile);

// The whole text of a file, or nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path &file);

// The folder part of a relative path ("" for a file at the root).
std::string FolderOf(const std::string &relativeFile);

// The lines of a text without their line ends; line n is at index n - 1.
std::vector<std::string_view> SplitLines(std::string_view text);
