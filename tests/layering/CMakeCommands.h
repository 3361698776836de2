#pragma once

#include <string>
#include <string_view>
#include <vector>

// One argument of a CMake command with the line it starts on; quotes and brackets removed.
struct CMakeArgument
{
    std::string text;
    int line = 0;
};

// One command invocation of a CMake script; the name is in lower case, as CMake compares it.
struct CMakeCommand
{
    std::string name;
    int line = 0;
    std::vector<CMakeArgument> arguments;
};

// The command invocations of a script, in order. Calls may span lines; line and bracket comments
// are skipped. Malformed text never throws: an unfinished call at the end is kept as far as it goes.
std::vector<CMakeCommand> ParseCMakeCommands(std::string_view script);
