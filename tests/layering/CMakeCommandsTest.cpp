/*
 * Table-driven tests of ParseCMakeCommands. Each ScriptCase pairs a script with the Describe text
 * expected from the parse, which checks the names, the arguments and the line each starts on.
 */
#include "tests/layering/CMakeCommands.h"

#include <gtest/gtest.h>

namespace {

// "name@line(argument@line ...)" for each command, one after another.
std::string Describe(const std::vector<CMakeCommand> &commands)
{
    // CallOverLines shows the form, for example "dravenor_add_library@1(a@1 SOURCES@2 ...)", with
    // no separator between commands.
    std::string text;
    for (const CMakeCommand &command : commands) {
        text += command.name + "@" + std::to_string(command.line) + "(";
        for (size_t index = 0; index < command.arguments.size(); ++index) {
            const CMakeArgument &argument = command.arguments[index];
            text += (index ? " " : "") + argument.text + "@" + std::to_string(argument.line);
        }
        text += ")";
    }
    return text;
}

struct ScriptCase
{
    const char *name;
    const char *script;
    const char *commands;
};

// Makes gtest show a case by its name instead of its bytes.
void PrintTo(const ScriptCase &script, std::ostream *out)
{
    *out << script.name;
}

class CMakeCommandsTest : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(CMakeCommandsTest, ReadsCommandsWithTheirLines)
{
    EXPECT_EQ(Describe(ParseCMakeCommands(GetParam().script)), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    CMakeScripts, CMakeCommandsTest,
    ::testing::Values(
        ScriptCase{"CallOverLines", "dravenor_add_library(a\n  SOURCES x.cpp # x.h\n  DEPENDS b\n    c)\n",
                   "dravenor_add_library@1(a@1 SOURCES@2 x.cpp@2 DEPENDS@3 b@3 c@4)"},
        ScriptCase{"UpperCaseName", "ADD_EXECUTABLE(App main.cpp)", "add_executable@1(App@1 main.cpp@1)"},
        ScriptCase{"QuotedAndBracketArguments", "set(x \"a \\\"b\\\"\n c\" [==[d ]] e]==] f)",
                   "set@1(x@1 a \"b\"\n c@1 d ]] e@2 f@2)"},
        ScriptCase{"BracketComment", "#[[ dravenor_add_library(hidden)\n]] # add_library(hidden)\nadd_library(shown)",
                   "add_library@3(shown@3)"},
        ScriptCase{"NestedParentheses", "if((A) AND B)\nfoo(x)", "if@1(A@1 AND@1 B@1)foo@2(x@2)"},
        ScriptCase{"UnfinishedCall", "target_link_libraries(a PRIVATE b", "target_link_libraries@1(a@1 PRIVATE@1 b@1)"},
        ScriptCase{"NoCall", "not a call\n\"(\"", ""}),
    [](const ::testing::TestParamInfo<ScriptCase> &info) { return std::string(info.param.name); });

} // namespace
