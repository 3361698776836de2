#include "platform/core/ProcessorTime.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

#include "tests/platform/db/StatementPatience.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The server's own instr, replace, trim, ltrim, rtrim, glob and printf give the engine's answers, and
// those whose search the engine's own ran for seconds answer in time linear in their texts.
namespace {

using namespace std::chrono_literals;

// An argument as it is bound: its storage class and bytes.
struct Argument {
    enum Kind { Null, Text, Blob, Integer } kind = Text;
    std::string bytes;
};

std::string Shown(const std::vector<Argument> &arguments)
{
    static const char *const kinds[] = {"null", "text", "blob", "integer"};
    std::string shown;
    for (const Argument &argument : arguments) {
        shown += std::string(kinds[argument.kind]) + " x'";
        for (const unsigned char byte : argument.bytes) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", byte);
            shown += hex;
        }
        shown += "' ";
    }
    return shown;
}

// What a call answered on a connection: the storage class and bytes of its value, or its error.
std::string Answer(sqlite3 *handle, const std::string &call, const std::vector<Argument> &arguments)
{
    const std::string sql = "SELECT typeof(r), CAST(r AS BLOB) FROM (SELECT " + call + " AS r)";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return std::string("not prepared: ") + sqlite3_errmsg(handle);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const Argument &argument = arguments[i];
        const int index = int(i) + 1;
        switch (argument.kind) {
        case Argument::Null:
            sqlite3_bind_null(statement, index);
            break;
        case Argument::Text:
            sqlite3_bind_text(statement, index, argument.bytes.data(), int(argument.bytes.size()), SQLITE_TRANSIENT);
            break;
        case Argument::Blob:
            sqlite3_bind_blob(statement, index, argument.bytes.data(), int(argument.bytes.size()), SQLITE_TRANSIENT);
            break;
        case Argument::Integer:
            sqlite3_bind_int64(statement, index, std::stoll(argument.bytes));
            break;
        }
    }
    std::string answer;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        answer = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)) + std::string(": ");
        answer.append(static_cast<const char *>(sqlite3_column_blob(statement, 1)) ?: "",
                      size_t(sqlite3_column_bytes(statement, 1)));
    } else {
        answer = std::string("error: ") + sqlite3_errmsg(handle);
    }
    sqlite3_finalize(statement);
    return answer;
}

// Arguments made of pieces that meet every branch of the functions: wildcards and set marks,
// characters of one to four bytes, bytes that are not UTF-8 (a byte that continues a character
// alone, a first byte alone, an overlong form), and NUL. The arguments after the first are mostly
// made from it, so that searches find, sets hold and patterns match.
class ArgumentMaker
{
public:
    std::vector<Argument> next(int count)
    {
        std::vector<std::string> pieces;
        const int length = pick(9);
        for (int i = 0; i < length; ++i)
            pieces.push_back(pick(40) == 0 ? std::string(1, '\0') : piece());
        std::vector<Argument> arguments{argument(joined(pieces))};
        for (int a = 1; a < count; ++a)
            arguments.push_back(argument(pick(3) == 0 ? joined(randomPieces()) : madeFrom(pieces)));
        return arguments;
    }

private:
    std::string piece()
    {
        static const char *const pieces[] = {"a",
                                             "b",
                                             "A",
                                             "*",
                                             "?",
                                             "[",
                                             "]",
                                             "^",
                                             "-",
                                             " ",
                                             "é",
                                             "ب",
                                             "\x80",
                                             "\xC3",
                                             "\xA9",
                                             "\xF0\x9F\x98\x80",
                                             "\xE0\x80\x80",
                                             "\xEF\xBF\xBD",
                                             "ab",
                                             "aab"};
        return pieces[pick(int(std::size(pieces)))];
    }

    std::vector<std::string> randomPieces()
    {
        std::vector<std::string> pieces(size_t(pick(5)));
        for (std::string &one : pieces)
            one = piece();
        return pieces;
    }

    static std::string joined(const std::vector<std::string> &pieces)
    {
        std::string text;
        for (const std::string &one : pieces)
            text += one;
        return text;
    }

    // A stretch of the text's pieces, a few bytes of it, or a pattern that may match it.
    std::string madeFrom(const std::vector<std::string> &pieces)
    {
        const std::string text = joined(pieces);
        switch (pick(3)) {
        case 0: {
            const size_t from = size_t(pick(int(text.size()) + 1));
            return text.substr(from, size_t(pick(int(text.size() - from) + 1)));
        }
        case 1: {
            const size_t from = size_t(pick(int(pieces.size()) + 1));
            const size_t to = from + size_t(pick(int(pieces.size() - from) + 1));
            return joined(std::vector<std::string>(pieces.begin() + long(from), pieces.begin() + long(to)));
        }
        default: {
            std::string pattern;
            for (const std::string &one : pieces) {
                switch (pick(10)) {
                case 0:
                    pattern += "?";
                    break;
                case 1:
                    pattern += "*";
                    break;
                case 2:
                    pattern += "*" + one;
                    break;
                case 3:
                    pattern += "[" + one + piece() + "]";
                    break;
                case 4:
                    pattern += "[^" + piece() + "]";
                    break;
                case 5:
                    pattern += "[" + piece() + "-" + piece() + "]";
                    break;
                default:
                    pattern += one;
                }
            }
            return pattern;
        }
        }
    }

    Argument argument(std::string bytes)
    {
        const int kind = pick(20);
        if (kind == 0)
            return {Argument::Null, {}};
        if (kind == 1)
            return {Argument::Integer, std::to_string(pick(200) - 20)};
        return {kind <= 4 ? Argument::Blob : Argument::Text, std::move(bytes)};
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }

    std::mt19937 m_random{81};
};

class TextFunctionsTest : public ::testing::Test
{
protected:
    TextFunctionsTest()
    {
        sqlite3 *raw = nullptr;
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        engine.reset(raw);
    }

    struct Closer {
        void operator()(sqlite3 *handle) const { sqlite3_close(handle); }
    };

    TempFolder folder;
    QString path = folder.filePath(QStringLiteral("t.db"));
    db::Connection server{path, {.create = true}};
    // A connection with the engine's own functions.
    std::unique_ptr<sqlite3, Closer> engine;
};

// Thousands of calls of each function on texts, blobs, numbers and NULL, well-formed or not,
// answer on the server's connection exactly as on one with the engine's own functions.
TEST_F(TextFunctionsTest, AnswerAsTheEnginesOwn)
{
    struct Function {
        const char *call;
        int arguments;
    };
    // The text comes first; glob() takes its pattern first.
    const Function functions[] = {
        {"instr(?1, ?2)", 2}, {"replace(?1, ?2, ?3)", 3}, {"trim(?1)", 1},  {"trim(?1, ?2)", 2}, {"ltrim(?1, ?2)", 2},
        {"rtrim(?1, ?2)", 2}, {"ltrim(?1)", 1},           {"rtrim(?1)", 1}, {"glob(?2, ?1)", 2}, {"?1 GLOB ?2", 2},
    };
    ArgumentMaker maker;
    for (const Function &function : functions) {
        SCOPED_TRACE(function.call);
        int mismatches = 0;
        for (int i = 0; i < 4000 && mismatches < 5; ++i) {
            const std::vector<Argument> arguments = maker.next(function.arguments);
            const std::string expected = Answer(engine.get(), function.call, arguments);
            const std::string answered = Answer(server.handle(), function.call, arguments);
            if (answered != expected) {
                ++mismatches;
                ADD_FAILURE() << Shown(arguments) << "answered \"" << answered << "\", the engine \"" << expected
                              << "\"";
            }
        }
    }
}

// Sets of glob(): ranges (of one character, and empty ones), inverted sets, "]" and "-" as
// members, and a set never closed.
TEST_F(TextFunctionsTest, GlobSetsAnswerAsTheEnginesOwn)
{
    const char *const patterns[] = {"[a-c]*",   "*[^a-c]", "[]a]?",        "[^]]*", "[a-]*", "[-a]", "[c-a]",
                                    "*[a-c-e]", "[é-ب]",   "*[",           "[ab",   "*[]",   "[^]",  "[*]b",
                                    "?*?",      "[[]",     "*[a-c]*[x-z]", "[a-a]", "[^b-b]"};
    const char *const texts[] = {"", "a", "b", "d", "]", "-", "e", "ab", "xbz", "é", "ة", "[", "*b", "a]", "zz", "c"};
    for (const char *pattern : patterns) {
        for (const char *text : texts) {
            const std::vector<Argument> arguments{{Argument::Text, pattern}, {Argument::Text, text}};
            EXPECT_EQ(Answer(server.handle(), "glob(?1, ?2)", arguments),
                      Answer(engine.get(), "glob(?1, ?2)", arguments))
                << pattern << " over " << text;
        }
    }
}

// printf() and format() of repeats of %c past the bound on a value's length, which the server asks
// for just past it, and of every other form, answer as the engine's own under the same bound:
// flags, widths and precisions of digits and of '*' (negative ones, ones past 2^31 or 2^32, ones
// with no argument left), "l" and "ll", "%%", "%n" and a conversion the engine does not know.
TEST_F(TextFunctionsTest, PrintfAnswersAsTheEnginesOwn)
{
    constexpr int Longest = 1000;
    sqlite3_limit(server.handle(), SQLITE_LIMIT_LENGTH, Longest);
    sqlite3_limit(engine.get(), SQLITE_LIMIT_LENGTH, Longest);
    struct Case {
        const char *call;
        std::vector<Argument> arguments;
    };
    const auto text = [](const char *bytes) { return Argument{Argument::Text, bytes}; };
    const auto number = [](long long value) { return Argument{Argument::Integer, std::to_string(value)}; };
    const Case cases[] = {
        {"printf(?1, ?2, ?3)", {text("%.*c"), number(999), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%.*c"), number(1000), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%.*c"), number(3000), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%.*c"), number(-3000), text("é")}},
        {"printf(?1, ?2, ?3)", {text("%.*c"), number(4294970296LL), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%.*c"), number(-2147483648LL), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%.*c"), number(4294967297LL), text("x")}},
        {"printf(?1, ?2, ?3)", {text("ab%.*cd"), text("5000"), text("xyz")}},
        {"printf(?1, ?2, ?3)", {text("%.5000c|%s"), text("x"), text("y")}},
        {"printf(?1, ?2)", {text("%.4294967297c"), text("x")}},
        {"printf(?1, ?2)", {text("%.2147486648c"), text("x")}},
        {"format(?1, ?2, ?3, ?4)", {text("%-*.*c"), number(-20), number(1500), text("x")}},
        {"printf(?1, ?2, ?3, ?4)", {text("%*.*c"), number(10), number(5), text("x")}},
        {"printf(?1, ?2, ?3, ?4, ?5)", {text("%d %.*c %s"), number(7), number(3000), text("x"), text("end")}},
        {"printf(?1, ?2, ?3, ?4)", {text("%5.2000lc%lld"), text("x"), number(12), number(1)}},
        {"printf(?1, ?2, ?3, ?4)", {text("%%%n%.*c%d"), number(3000), text("x"), number(4)}},
        {"printf(?1, ?2, ?3)", {text("%y%.*c"), number(3000), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%T%.*c"), number(3000), text("x")}},
        {"printf(?1, ?2)", {text("%.*c"), number(3000)}},
        {"printf(?1)", {text("%.*c")}},
        {"printf(?1, ?2, ?3)", {text("%0+ #!,.*c"), number(3000), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%.*c%"), number(3000), text("x")}},
        {"printf(?1, ?2, ?3)", {text("%05.2f %s"), text("3.14159"), text("x")}},
        {"printf(?1, ?2)", {text("%q %Q %w"), text("it's")}},
        {"printf(?1, ?2)", {text("%.*c"), number(3000)}},
        {"printf(?1, ?2)", {Argument{Argument::Null, {}}, text("x")}},
        {"printf(?1, ?2)", {Argument{Argument::Blob, "%.*c"}, number(3000)}},
        {"printf()", {}},
        {"format(?1)", {text("plain")}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Answer(server.handle(), c.call, c.arguments), Answer(engine.get(), c.call, c.arguments))
            << c.call << " " << Shown(c.arguments);
    }
}

// What a client statement answered, or its refusal.
QString ClientAnswer(db::Connection &connection, const QString &sql)
{
    try {
        db::Statement statement = connection.prepare(sql, db::Origin::Client);
        return statement.next() ? statement.toText(0) : QStringLiteral("<no row>");
    } catch (const db::DbError &error) {
        return error.message();
    }
}

// instr(), replace() and trim() of the longest texts a client may make, which the engine's own
// ran for 12 s, 12 s and minutes in one step, answer in time linear in them; and printf() of a %c
// repeated 2^31 times, which ran 12 s, answers NULL as the engine's own at once.
TEST_F(TextFunctionsTest, InstrReplaceTrimAndPrintfOfTheLongestTextsAnswerInLinearTime)
{
    // Their time is bounded below by the processor's, not by a statement's bound of the clock.
    const StatementPatience patience;
    const std::chrono::nanoseconds start = ThreadProcessorTime();
    EXPECT_EQ(ClientAnswer(server, QStringLiteral("SELECT instr(printf('%.*c', 1000000, 'a'), "
                                                  "printf('%.*c', 500000, 'a') || 'b')")),
              QStringLiteral("0"));
    EXPECT_EQ(ClientAnswer(server, QStringLiteral("SELECT length(replace(printf('%.*c', 1000000, 'a'), "
                                                  "printf('%.*c', 500000, 'a') || 'b', 'x'))")),
              QStringLiteral("1000000"));
    EXPECT_EQ(ClientAnswer(server, QStringLiteral("SELECT length(replace(printf('%.*c', 1000000, 'a'), 'aa', 'b'))")),
              QStringLiteral("500000"));
    EXPECT_EQ(ClientAnswer(server, QStringLiteral("SELECT length(trim(printf('%.*c', 1000000, 'a'), "
                                                  "replace(printf('%.*c', 500000, 'a'), 'a', 'b') || 'a'))")),
              QStringLiteral("0"));
    EXPECT_EQ(ClientAnswer(server, QStringLiteral("SELECT printf('%.*c', 2147483647, 'a') IS NULL")),
              QStringLiteral("1"));
    const std::chrono::nanoseconds took = ThreadProcessorTime() - start;
    std::printf("[  figure  ] instr, replace and trim of 500,000 characters over 1,000,000 and printf of 2^31 "
                "characters, five calls: %lld ms of processor time\n",
                qlonglong(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    // Some milliseconds of work, also under the sanitizers; the engine's own took 12 s and more.
    EXPECT_LT(took, 5s);
}

} // namespace
