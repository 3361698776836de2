/*
 * Serves SQL printf() and format() by running the engine's own printf() on a private in-memory
 * connection of the calling thread, after rewriting the call so that %c repeats cannot ask for far
 * more than the caller's length limit. printfFunction looks at the statement's bounds and reads
 * the caller's SQLITE_LIMIT_LENGTH. It has boundRepeats scan the format as the engine reads it. It
 * then hands the rewritten format and substitute counts to EnginePrintf::answer, which binds them
 * in place of the originals and copies back the result or the error.
 */
#include "platform/db/PrintfFunction.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FunctionBound.h"

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>

namespace db {
namespace {

// A format whose repeats of %c are asked for no further than just past the bound, and the
// arguments that give such a repeat its count through '*', with the count they give instead.
struct BoundedFormat {
    std::string format;
    std::map<int, int> counts; // index among the arguments after the format -> count
    // Whether the format text itself was rewritten, so that answer() binds it instead of the
    // caller's first argument.
    bool changed = false;
};

// The engine's reading of a format: flags, width (digits or '*'), precision ('.' and digits or
// '*'), "l" or "ll", then the conversion. Each '*' and each conversion but "%%" and "%n" takes the
// next argument; an unknown conversion ends the text.
BoundedFormat boundRepeats(const char *format, int arguments, sqlite3_value **argv, int longest)
{
    // Conversions that consume an argument; "%%" and "%n" take none, and any other letter ends the
    // engine's reading of the format.
    static const std::string Taking = "dsgzqQwcouxXfeEGipr";
    BoundedFormat bounded;
    std::string &out = bounded.format;
    int next = 0; // the next argument a conversion takes, counted as the engine does
    const std::string text(format);
    std::size_t at = 0;
    // Once the arguments run out, the index stays at arguments, which the precision code reads as
    // a missing argument.
    const auto takeArgument = [&] {
        const int taken = next;
        if (next < arguments)
            ++next;
        return taken;
    };
    while (at < text.size()) {
        const char c = text[at];
        out += c;
        ++at;
        if (c != '%')
            continue;
        // A lone '%' at the end is copied as it stands.
        if (at == text.size())
            break;
        int precision = -1;
        std::size_t precisionDigits = std::string::npos; // where the precision's digits begin in out
        int precisionArgument = -1;
        bool done = false;
        while (!done && at < text.size()) {
            const char f = text[at];
            if (f == '-' || f == '+' || f == ' ' || f == '#' || f == '!' || f == '0' || f == ',') {
                out += f;
                ++at;
            } else if (f == 'l') {
                out += f;
                ++at;
                if (at < text.size() && text[at] == 'l') {
                    out += 'l';
                    ++at;
                }
                done = true;
            } else if (f >= '1' && f <= '9') {
                while (at < text.size() && text[at] >= '0' && text[at] <= '9')
                    out += text[at++];
                done = at == text.size() || (text[at] != '.' && text[at] != 'l');
            } else if (f == '*') {
                takeArgument();
                out += f;
                ++at;
                done = at == text.size() || (text[at] != '.' && text[at] != 'l');
            } else if (f == '.') {
                out += f;
                ++at;
                if (at < text.size() && text[at] == '*') {
                    const int argument = takeArgument();
                    if (argument < arguments) {
                        precisionArgument = argument;
                        // The count keeps the argument's low 32 bits as a signed value and uses
                        // its magnitude: 5000000000 gives 705032704, -7 gives 7, and -2147483648,
                        // which has no positive counterpart, gives -1 and is left unbounded.
                        auto count =
                            static_cast<std::int32_t>(static_cast<std::uint32_t>(sqlite3_value_int64(argv[argument])));
                        precision = count >= 0 ? count : count >= -2147483647 ? -count : -1;
                    } else {
                        // A missing precision argument counts as zero, so it never needs bounding.
                        precision = 0;
                    }
                    out += '*';
                    ++at;
                } else {
                    std::uint32_t digits = 0;
                    precisionDigits = out.size();
                    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                        digits = digits * 10 + std::uint32_t(text[at] - '0');
                        out += text[at++];
                    }
                    // The digits wrap in 32 bits and the top bit is dropped, so the precision is
                    // never negative.
                    precision = static_cast<int>(digits & 0x7fffffffU);
                }
                done = at == text.size() || text[at] != 'l';
            } else {
                done = true;
            }
        }
        if (at == text.size())
            break;
        const char conversion = text[at];
        // Only %c repeats are bounded, to longest + 1, which still exceeds the length limit, so
        // the call still fails as too big. For example, "%.5000000c" under a limit of 1000000
        // becomes "%.1000001c", and with "%.*c" the count argument is bound as 1000001 instead.
        if (conversion == 'c' && precision > longest) {
            bounded.changed = true;
            if (precisionArgument >= 0) {
                bounded.counts[precisionArgument] = longest + 1;
            } else if (precisionDigits != std::string::npos) {
                out.erase(precisionDigits, std::string::npos);
                out += std::to_string(longest + 1);
            }
        }
        if (Taking.find(conversion) != std::string::npos)
            takeArgument();
        else if (conversion != '%' && conversion != 'n') {
            // Nothing after an unknown conversion is scanned for arguments, so the remainder is
            // copied unchanged.
            out.append(text, at, std::string::npos); // the engine ends its text here
            return bounded;
        }
        out += conversion;
        ++at;
    }
    return bounded;
}

// The engine's own printf() on a connection of this thread alone, one statement per number of
// arguments.
class EnginePrintf
{
public:
    static EnginePrintf &ofThisThread()
    {
        // There is one instance per thread, so its connection and statements are only used by the
        // thread that made them, without locking.
        thread_local EnginePrintf engine;
        return engine;
    }

    ~EnginePrintf()
    {
        // Statements are finalized before the close, which does not complete while any remain.
        for (const auto &[arguments, statement] : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close(m_handle);
    }

    EnginePrintf(const EnginePrintf &) = delete;
    EnginePrintf &operator=(const EnginePrintf &) = delete;

    // Sets the call's result to what the engine's printf() answers for these arguments, under the
    // caller's bound on a value's length.
    void answer(sqlite3_context *context, int arguments, sqlite3_value **argv, const BoundedFormat &bounded,
                int longest)
    {
        sqlite3_stmt *statement = statementOf(arguments);
        if (!statement) {
            sqlite3_result_error_nomem(context);
            return;
        }
        // Any value the caller holds is bound; the printing has the caller's bound.
        sqlite3_limit(m_handle, SQLITE_LIMIT_LENGTH, 0x7fffffff);
        int rc = SQLITE_OK;
        for (int argument = 0; argument < arguments && rc == SQLITE_OK; ++argument) {
            // Argument 0 is the format; counts are keyed by index after the format, hence argument
            // - 1.
            if (argument == 0 && bounded.changed)
                rc = sqlite3_bind_text(statement, 1, bounded.format.data(), int(bounded.format.size()),
                                       SQLITE_TRANSIENT);
            else if (const auto count = bounded.counts.find(argument - 1); count != bounded.counts.end())
                rc = sqlite3_bind_int(statement, argument + 1, count->second);
            else
                rc = sqlite3_bind_value(statement, argument + 1, argv[argument]);
        }
        // The printing then fails as too big past the caller's own limit, as it would on the
        // caller's connection.
        sqlite3_limit(m_handle, SQLITE_LIMIT_LENGTH, longest);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW)
                sqlite3_result_value(context, sqlite3_column_value(statement, 0));
        }
        if (rc == SQLITE_NOMEM)
            sqlite3_result_error_nomem(context);
        else if (rc == SQLITE_TOOBIG)
            sqlite3_result_error_toobig(context);
        else if (rc != SQLITE_ROW)
            sqlite3_result_error(context, sqlite3_errmsg(m_handle), -1);
        // Resetting and clearing leave the cached statement ready for the next call and drop the
        // bound values.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

private:
    EnginePrintf() = default;

    sqlite3_stmt *statementOf(int arguments)
    {
        if (const auto found = m_statements.find(arguments); found != m_statements.end())
            return found->second;
        // The connection opens on first need; a failed open may still leave a handle, which is
        // closed.
        if (!m_handle
            && sqlite3_open_v2(":memory:", &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                   != SQLITE_OK) {
            sqlite3_close(m_handle);
            m_handle = nullptr;
            return nullptr;
        }
        // Three arguments, for example, give "SELECT printf(?1,?2,?3)".
        std::string sql = "SELECT printf(";
        for (int argument = 1; argument <= arguments; ++argument)
            sql += (argument > 1 ? ",?" : "?") + std::to_string(argument);
        sql += ")";
        sqlite3_stmt *statement = nullptr;
        // A failed prepare is not cached, so answer() reports out of memory and the next call
        // tries again.
        if (sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return nullptr;
        m_statements.emplace(arguments, statement);
        return statement;
    }

    sqlite3 *m_handle = nullptr;
    std::map<int, sqlite3_stmt *> m_statements;
};

void printfFunction(sqlite3_context *context, int arguments, sqlite3_value **argv)
{
    FunctionBound bound(context);
    // A bound that passed before the call ends it as interrupted, with no printing.
    if (bound.passedNow())
        return;
    // Passing -1 reads the caller's length limit without changing it; at the largest value nothing
    // needs bounding.
    const int longest = sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1);
    const char *format = arguments > 0 ? reinterpret_cast<const char *>(sqlite3_value_text(argv[0])) : nullptr;
    // The format's arguments are passed from argv + 1, so their indices match what answer() looks
    // up.
    const BoundedFormat bounded =
        format && longest < 0x7fffffff ? boundRepeats(format, arguments - 1, argv + 1, longest) : BoundedFormat{};
    EnginePrintf::ofThisThread().answer(context, arguments, argv, bounded, longest);
}

} // namespace

// Both names share one function with any number of arguments; the connection is the user data
// FunctionBound reads, and a failed registration throws with the engine's message.
void registerPrintfFunctions(Connection &connection)
{
    sqlite3 *handle = connection.handle();
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const char *name : {"printf", "format"}) {
        const int rc =
            sqlite3_create_function_v2(handle, name, -1, flags, &connection, printfFunction, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(handle)), rc);
    }
}

} // namespace db
