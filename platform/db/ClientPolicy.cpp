#include "platform/db/ClientPolicy.h"

#include "platform/core/BothLanguages.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <mutex>

namespace db::clientpolicy {
namespace {

// When either side is null the result is false, so an action whose argument the engine leaves null
// never matches a protected name.
bool same(const char *a, const char *b)
{
    return a && b && sqlite3_stricmp(a, b) == 0;
}

bool isOneOf(const char *name, std::initializer_list<const char *> names)
{
    for (const char *candidate : names) {
        if (same(name, candidate))
            return true;
    }
    return false;
}

// PRAGMAs that take a table or index name and only report on it.
bool isReportOnName(const char *pragma)
{
    return isOneOf(pragma, {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                            "foreign_key_list"});
}

// PRAGMAs that do something to the file even without a value.
bool isAction(const char *pragma)
{
    return isOneOf(pragma, {"optimize", "shrink_memory", "wal_checkpoint", "incremental_vacuum"});
}

bool isWordStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isWordPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// The position after the literal, quoted name or comment that starts at p, or p itself.
const char *skipQuotedOrComment(const char *p)
{
    // A quote ends at the next identical mark, so 'it''s' is read as two adjacent literals, 'it'
    // and 's', and no quote is left unmatched. An unclosed literal, name or comment runs to the
    // end of the text.
    const char *end = nullptr;
    if (*p == '\'' || *p == '"' || *p == '`') {
        end = std::strchr(p + 1, *p);
    } else if (*p == '[') {
        end = std::strchr(p + 1, ']');
    } else if (p[0] == '-' && p[1] == '-') {
        end = std::strchr(p, '\n');
    } else if (p[0] == '/' && p[1] == '*') {
        end = std::strstr(p + 2, "*/");
        return end ? end + 2 : p + std::strlen(p);
    } else {
        return p;
    }
    return end ? end + 1 : p + std::strlen(p);
}

// The first character after blanks and comments.
const char *skipBlanks(const char *p)
{
    for (;;) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (!(p[0] == '-' && p[1] == '-') && !(p[0] == '/' && p[1] == '*'))
            return p;
        p = skipQuotedOrComment(p);
    }
}

// Whether the text holds the word outside literals, quoted names and comments; accepts tells
// whether a found word counts, from the text after it.
template <typename Accepts>
bool holdsWord(const char *sql, const char *word, Accepts accepts)
{
    const size_t length = std::strlen(word);
    const char *p = sql;
    while (*p) {
        const char *next = skipQuotedOrComment(p);
        if (next != p) {
            p = next;
        } else if (isWordStart(*p)) {
            const char *end = p;
            while (isWordPart(*end))
                ++end;
            // The length check makes this a whole-word match: replacement or rollbacks does not
            // count as replace or rollback.
            if (size_t(end - p) == length && sqlite3_strnicmp(p, word, int(length)) == 0 && accepts(end))
                return true;
            p = end;
        } else {
            ++p;
        }
    }
    return false;
}

int authorizePragma(const char *pragma, const char *argument)
{
    if (argument)
        return isReportOnName(pragma) ? SQLITE_OK : SQLITE_DENY;
    return isAction(pragma) ? SQLITE_DENY : SQLITE_OK;
}

// The engine's virtual table modules, in lower case, once noteTableFunctions() has read them.
QSet<QByteArray> &tableModules()
{
    static QSet<QByteArray> names;
    return names;
}

} // namespace

void noteTableFunctions(sqlite3 *handle)
{
    static std::once_flag noted;
    std::call_once(noted, [handle] {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT name FROM pragma_module_list", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                tableModules().insert(
                    QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))).toLower());
        }
        sqlite3_finalize(statement);
    });
}

bool isTableFunction(const char *name)
{
    return name && (sqlite3_strnicmp(name, "pragma_", 7) == 0 || tableModules().contains(QByteArray(name).toLower()));
}

// authorize lowers the name before the lookup, so each entry here must be written in lower case.
const QSet<QByteArray> &allowedFunctions()
{
    static const QSet<QByteArray> names = {
        // aggregates and window functions
        "avg", "count", "group_concat", "max", "min", "sum", "total", "row_number", "rank", "dense_rank",
        // text, the collation's like() among them
        "char", "coalesce", "format", "glob", "ifnull", "iif", "instr", "length", "like", "lower", "ltrim", "nullif",
        "printf", "replace", "rtrim", "substr", "substring", "trim", "unicode", "upper",
        // numbers
        "abs", "round", "typeof",
        // dates and times
        "date", "datetime", "julianday", "strftime", "time",
        // the laboratory's functions
        "datedayname", "datedayno", "dayname", "inttodatestr", "sp_inttotimestr", "sp_minindextotimestr",
    };
    return names;
}

int authorize(int action, const char *arg1, const char *arg2)
{
    switch (action) {
    case SQLITE_READ:
        if (isTableFunction(arg1))
            return SQLITE_DENY;
        // SQLITE_IGNORE on a read makes the engine return NULL for that column instead of failing
        // the statement, so SELECT * still runs but never shows the protected column's values.
        return same(arg1, ProtectedTable) && same(arg2, ProtectedColumn) ? SQLITE_IGNORE : SQLITE_OK;
    case SQLITE_UPDATE:
        return same(arg1, ProtectedTable) && same(arg2, ProtectedColumn) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
        return same(arg1, ProtectedTable) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        return authorizePragma(arg1, arg2);
    case SQLITE_FUNCTION:
        return arg2 && allowedFunctions().contains(QByteArray(arg2).toLower()) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
        // Transaction control, savepoints, attaching and every schema change are refused. Anything
        // not listed here, such as SELECT, DELETE or reads of unprotected columns, passes.
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

// Counts REPLACE INTO and INSERT OR REPLACE, where the word is followed, after blanks and
// comments, by anything other than an opening parenthesis.
bool usesReplace(const char *sql)
{
    // replace( is the function of that name.
    return holdsWord(sql, "replace", [](const char *after) { return *skipBlanks(after) != '('; });
}

// Every rollback word outside literals, quoted names and comments counts, an ON CONFLICT ROLLBACK
// clause as well as a ROLLBACK statement.
bool usesRollback(const char *sql)
{
    return holdsWord(sql, "rollback", [](const char *) { return true; });
}

QString refusalText(int action, const char *arg1)
{
    if (action == SQLITE_TRANSACTION || action == SQLITE_SAVEPOINT)
        return TransactionControlText();
    if (action == SQLITE_READ && isTableFunction(arg1))
        return InBothLanguages(QStringLiteral("A statement sent to the server may not read the table function %1: it "
                                              "reads tables and views only (a PRAGMA's value is read with the PRAGMA "
                                              "itself)."),
                               QStringLiteral(
                                   "لا يجوز لعبارة مرسلة إلى الخادم أن تقرأ دالة الجدول %1: فهي تقرأ الجداول "
                                   "وطرق العرض فقط (وتُقرأ قيمة PRAGMA بعبارة PRAGMA نفسها)."))
            .arg(QString::fromUtf8(arg1));
    return QString();
}

QString PasswordsByTheirMethodText()
{
    return InBothLanguages(QStringLiteral("Passwords are changed only through the password method."),
                           QStringLiteral("لا تُغير كلمات المرور إلا بطريقة كلمة المرور."));
}

QString TransactionControlText()
{
    return InBothLanguages(QStringLiteral("A statement sent to the server may not begin, commit or roll back a "
                                          "transaction (BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT, RELEASE): each call "
                                          "of the server is one transaction of its own."),
                           QStringLiteral("لا يجوز لعبارة مرسلة إلى الخادم أن تبدأ معاملة أو تثبتها أو تتراجع عنها "
                                          "(BEGIN، COMMIT، END، ROLLBACK، SAVEPOINT، RELEASE): كل استدعاء للخادم "
                                          "معاملة واحدة قائمة بذاتها."));
}

bool isVacuum(const char *sql)
{
    const char *p = skipBlanks(sql);
    // The word must stand alone after leading blanks and comments: VACUUM; and vacuum into match,
    // while vacuum_x and vacuum2 do not.
    return sqlite3_strnicmp(p, "vacuum", 6) == 0 && !std::isalnum(static_cast<unsigned char>(p[6]))
        && p[6] != '_';
}

namespace {
// Each setting is one value, read and written on its own with relaxed ordering and no lock.
std::atomic<int> statementBound = StatementMilliseconds;
std::atomic<int> turnBound = TurnMilliseconds;
// Kept as a steady_clock tick count. Starting at time_point::max means client statements have no
// end until endClientStatementsBy sets one.
std::atomic<std::chrono::steady_clock::rep> clientStatementsEndTicks = std::chrono::steady_clock::time_point::max()
                                                                            .time_since_epoch()
                                                                            .count();
} // namespace

void endClientStatementsBy(std::chrono::steady_clock::time_point deadline)
{
    clientStatementsEndTicks.store(deadline.time_since_epoch().count(), std::memory_order_relaxed);
}

std::chrono::steady_clock::time_point clientStatementsEnd()
{
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(clientStatementsEndTicks.load(std::memory_order_relaxed)));
}

int statementMilliseconds()
{
    return statementBound.load(std::memory_order_relaxed);
}

void setStatementMilliseconds(int milliseconds)
{
    statementBound.store(milliseconds, std::memory_order_relaxed);
}

int turnMilliseconds()
{
    return turnBound.load(std::memory_order_relaxed);
}

void setTurnMilliseconds(int milliseconds)
{
    turnBound.store(milliseconds, std::memory_order_relaxed);
}

QString StatementTextTooLongText(qsizetype characters)
{
    // QString::arg replaces every occurrence of the lowest-numbered marker, so each call fills its
    // marker in both language halves: %1 takes the count and %2 the bound.
    return InBothLanguages(QStringLiteral("The statement's text holds %1 characters, more than the %2 that a statement "
                                          "may hold."),
                           QStringLiteral("يحمل نص العبارة %1 حرفاً، أكثر من %2 حرفاً وهو أقصى ما تحمله العبارة."))
        .arg(characters)
        .arg(StatementTextCharacters);
}

QString AnswerTooLargeText()
{
    constexpr qint64 MiB = 1024 * 1024;
    // AnswerBytes / MiB is integer division, so the bound shown is rounded down to whole MiB.
    return InBothLanguages(QStringLiteral(
                               "The answer would take more than %1 MiB of the server's memory; ask for fewer "
                               "rows or columns."),
                           QStringLiteral("ستستهلك الإجابة أكثر من %1 ميغابايت من ذاكرة الخادم؛ اطلب صفوفاً أو أعمدة "
                                          "أقل."))
        .arg(AnswerBytes / MiB);
}

} // namespace db::clientpolicy
