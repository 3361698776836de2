/*
 * Scans a CMake script once, front to back. commands skips blanks, comments and stray characters
 * until an identifier starts. readInvocation then takes the name and, when a parenthesis follows,
 * hands the arguments to readArguments. Every step moves through advance, so m_line counts each
 * newline passed, and the commands and arguments record that line. peek yields '\0' past the end
 * and advance stops there, so malformed text never reads out of range.
 */
#include "tests/layering/CMakeCommands.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsIdentifierStart(char c)
{
    // The casts to unsigned char keep the <cctype> calls defined for bytes above 127.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Reads a script character by character, counting lines.
class CMakeScanner
{
public:
    explicit CMakeScanner(std::string_view text) : m_text(text) {}

    std::vector<CMakeCommand> commands()
    {
        std::vector<CMakeCommand> result;
        // An identifier not followed by '(' yields nothing, and a stray '(' outside a call is
        // skipped one character at a time, so "not a call" gives no command.
        while (!atEnd()) {
            if (std::isspace(static_cast<unsigned char>(peek())))
                advance();
            else if (peek() == '#')
                skipComment();
            else if (IsIdentifierStart(peek()))
                readInvocation(result);
            else
                advance();
        }
        return result;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // A lookahead past the end gives '\0', which matches no test in the scanner.
    char peek(size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }

    void advance(size_t count = 1)
    {
        // The line count rises as each newline is passed; a count reaching beyond the end stops
        // there.
        for (; count > 0 && !atEnd(); --count, ++m_pos) {
            if (m_text[m_pos] == '\n')
                ++m_line;
        }
    }

    // The number of '=' of a bracket opening "[==[" at the cursor, or -1 when there is none.
    int bracketLevel() const
    {
        // Does not move the cursor: "[==[" gives 2, "[[" gives 0, and "[=x" gives -1.
        if (peek() != '[')
            return -1;
        size_t equals = 0;
        while (peek(1 + equals) == '=')
            ++equals;
        return peek(1 + equals) == '[' ? static_cast<int>(equals) : -1;
    }

    // Skips a bracket opening of the given level and returns the text up to its closing.
    std::string readBracket(int level)
    {
        // Passes the '[', the level's '=' signs and the second '['.
        advance(static_cast<size_t>(level) + 2);
        const std::string closing = "]" + std::string(static_cast<size_t>(level), '=') + "]";
        const size_t end = m_text.find(closing, m_pos);
        // An unclosed bracket runs to the end of the text.
        const size_t stop = end == std::string_view::npos ? m_text.size() : end;
        std::string content(m_text.substr(m_pos, stop - m_pos));
        // Also passes the closing, and counts the newlines inside the content on the way.
        advance(stop - m_pos + (end == std::string_view::npos ? 0 : closing.size()));
        return content;
    }

    void skipComment()
    {
        // Passes the '#'. A bracket opening right after it makes a comment that may span lines;
        // otherwise the comment ends before the newline, which is left for the caller.
        advance();
        if (const int level = bracketLevel(); level >= 0) {
            readBracket(level);
            return;
        }
        while (!atEnd() && peek() != '\n')
            advance();
    }

    void readInvocation(std::vector<CMakeCommand> &result)
    {
        CMakeCommand command;
        command.line = m_line;
        while (IsIdentifierChar(peek())) {
            // Lower-cased, so "ADD_EXECUTABLE" and "add_executable" compare equal.
            command.name += static_cast<char>(std::tolower(static_cast<unsigned char>(peek())));
            advance();
        }
        // Only spaces and tabs may come between name and parenthesis; anything else ends the
        // invocation without a command.
        while (peek() == ' ' || peek() == '\t')
            advance();
        if (peek() != '(')
            return;
        advance();
        readArguments(command.arguments);
        result.push_back(std::move(command));
    }

    // Reads up to the parenthesis that closes the call; nested parentheses are not arguments.
    void readArguments(std::vector<CMakeArgument> &arguments)
    {
        // Inner parentheses change only the depth: in "if((A) AND B)" the depth goes 1, 2, 1, and
        // then 0 at the last ')'. An unfinished call ends with the text and keeps what was read.
        int depth = 1;
        while (!atEnd()) {
            const char c = peek();
            if (std::isspace(static_cast<unsigned char>(c))) {
                advance();
            } else if (c == '#') {
                skipComment();
            } else if (c == '(') {
                ++depth;
                advance();
            } else if (c == ')') {
                advance();
                if (--depth == 0)
                    return;
            } else if (c == '"') {
                arguments.push_back(readQuoted());
            } else if (const int level = bracketLevel(); level >= 0) {
                // The line is taken before readBracket, which moves past any newlines in the
                // content.
                const int line = m_line;
                arguments.push_back({readBracket(level), line});
            } else {
                arguments.push_back(readUnquoted());
            }
        }
    }

    CMakeArgument readQuoted()
    {
        CMakeArgument argument{{}, m_line};
        advance();
        // A backslash drops itself and keeps the next character as it is, so \" gives ". An
        // unterminated quote runs to the end.
        while (!atEnd() && peek() != '"') {
            if (peek() == '\\')
                advance();
            argument.text += peek();
            advance();
        }
        advance();
        return argument;
    }

    CMakeArgument readUnquoted()
    {
        CMakeArgument argument{{}, m_line};
        while (!atEnd()) {
            const char c = peek();
            // The stopping character stays for readArguments to handle.
            if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == '#' || c == '"')
                break;
            if (c == '\\')
                advance();
            argument.text += peek();
            advance();
        }
        return argument;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    // Lines count from 1.
    int m_line = 1;
};

} // namespace

std::vector<CMakeCommand> ParseCMakeCommands(std::string_view script)
{
    return CMakeScanner(script).commands();
}
