#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <chrono>

struct sqlite3;

// What a statement whose text came from a client may do. Refused: ATTACH and DETACH, every
// schema change (tables, indexes, views, triggers, virtual tables, temporary ones included),
// ALTER, REINDEX, ANALYZE, VACUUM, and PRAGMAs that set a value or act on the file (a client
// may still read a setting or list a table's columns and indexes). The password column
// secUsers.User_pass reads as NULL and cannot be written; rows cannot be inserted into
// secUsers at all, since the engine authorises an INSERT per table, not per column.
// Extension loading is off on every connection. Only the SQL functions that the system's own
// texts use may be called (allowedFunctions()), and a statement that writes may not answer rows
// (RETURNING), since the engine hands the returned columns out past the password rule. A
// statement reads tables and views, not the engine's table functions (isTableFunction()): a
// PRAGMA's value is read with the PRAGMA itself.
// Transaction control (BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT, RELEASE, and the conflict
// resolution OR ROLLBACK) is the server's: a client text that opened or ended a transaction could
// keep the write lock past its call, or end the transaction that other writes share.
//
// Bounds: a client statement's text holds at most StatementTextCharacters; preparing it may take
// PrepareMilliseconds and PrepareMemoryBytes (PreparationBudget.h). A client statement is stopped
// when it runs longer than statementMilliseconds(), or at the allocation that would make the
// engine hold more than StatementMemoryBytes for it, or more than AllStatementsMemoryBytes for all
// client statements together (StatementMemory.h); a value it makes may not exceed ValueBytes, a
// result row ResultColumns columns, and the rows it answers AnswerBytes of the server's memory in
// all while a reader holds them (AnswerRowBytes, AnswerValueBytes, AnswerBlockBytes). A call that writes in a
// batch holds the database's write turn TurnMilliseconds at most, its client's texts, their
// preparing and the server's own statements together: every writer in line waits for whatever
// runs in the turn.
namespace db::clientpolicy {

inline constexpr const char *ProtectedTable = "secUsers";
inline constexpr const char *ProtectedColumn = "User_pass";

// The screens' longest text is a report's query of 2,569 characters (the customer's orders); a
// search with every filter typed adds some hundreds. A longer text is refused before it is
// prepared, and before a provider keeps it.
inline constexpr qsizetype StatementTextCharacters = 64 * 1024;
// Preparing a screen's text takes well under a millisecond, a connection's first one a few
// while it reads the schema. Counted in the preparing thread's processor time: on a busy machine
// a thread waits for a processor longer than that.
inline constexpr int PrepareMilliseconds = 200;
inline constexpr qint64 PrepareMemoryBytes = 32 * 1024 * 1024;
inline constexpr int StatementMilliseconds = 5000;
// The bound of time that client statements run under: StatementMilliseconds unless the server's
// settings chose another before its sessions began.
int statementMilliseconds();
void setStatementMilliseconds(int milliseconds);
// A stop of the server ends the client statements still running at its deadline, whatever their
// own bound: their calls have had their time, and the stop waits for the threads that run them.
// The time point's maximum lets them run again.
void endClientStatementsBy(std::chrono::steady_clock::time_point deadline);
std::chrono::steady_clock::time_point clientStatementsEnd();
// What the engine may hold for one client statement, its own steps' allocations: its sorts,
// temporary tables and statement journals are kept in memory (ConnectionFactory.h), so this bounds
// them too.
inline constexpr qint64 StatementMemoryBytes = 128 * 1024 * 1024;
// What the engine may hold for all client statements of all sessions together: eight sessions
// of one user at their own bound would take a gigabyte. The server's own statements are not
// counted, so they are never the ones refused.
inline constexpr qint64 AllStatementsMemoryBytes = 512 * 1024 * 1024;
inline constexpr int TurnMilliseconds = 200;
// The bound of a call's write turn: TurnMilliseconds unless the server's settings chose another
// before its sessions began.
int turnMilliseconds();
void setTurnMilliseconds(int milliseconds);
inline constexpr int ValueBytes = 1024 * 1024;
inline constexpr int ResultColumns = 500;
inline constexpr qint64 AnswerBytes = 16 * 1024 * 1024;
// What a reader that keeps an answer's rows holds for each (Qt's lists and variants): the row's
// list, each value's variant, and the block of a text (two bytes for each of its UTF-8 bytes, as
// UTF-16 holds it) or of a blob. An empty text costs its variant: a million rows of one are 88 MB.
inline constexpr qint64 AnswerRowBytes = 64;
inline constexpr qint64 AnswerValueBytes = 32;
inline constexpr qint64 AnswerBlockBytes = 40;

// The SQL functions a client statement may call, in lower case.
const QSet<QByteArray> &allowedFunctions();

// The authorizer's answer (SQLITE_OK, SQLITE_IGNORE or SQLITE_DENY) for one action.
int authorize(int action, const char *arg1, const char *arg2);

// Reads, once for the process, the names of the engine's virtual table modules from a connection
// it has just opened: every connection of the process has the same.
void noteTableFunctions(sqlite3 *handle);
// Whether a name that a statement reads as a table is one of the engine's table functions (its
// eponymous virtual tables: the pragma_ ones, json_each, dbstat, sqlite_stmt, ...). Refused to a
// client: sqlite_stmt lists the texts of the statements that other sessions left prepared on the
// connection, dbstat the file's pages; and a table function is reported to the authorizer as a
// write of sqlite_master the first time a connection meets it, and as a read only after that.
bool isTableFunction(const char *name);

// The reason to give for a refused action when the engine's own ("not authorized") would not
// tell the user what to change; empty for the others. arg1 is the authorizer's.
QString refusalText(int action, const char *arg1);
QString TransactionControlText();
// The refusal of a client's text longer than StatementTextCharacters.
QString StatementTextTooLongText(qsizetype characters);
// The refusal of an answer that would pass AnswerBytes.
QString AnswerTooLargeText();
// The refusal of a client's write of a password (passwords are set by the password method alone).
QString PasswordsByTheirMethodText();

// Whether the text uses ROLLBACK as a word (OR ROLLBACK, ON CONFLICT ROLLBACK), outside literals,
// quoted names and comments: such a conflict rolls back the whole transaction the statement is in.
bool usesRollback(const char *sql);

// Whether the text uses REPLACE as a conflict resolution (REPLACE INTO, INSERT OR REPLACE,
// UPDATE OR REPLACE), not as the function replace(). Such a statement deletes the rows in its
// way without firing their delete triggers, so it may not write a watched table.
bool usesReplace(const char *sql);

// VACUUM reaches no authorizer callback, so its text is recognised instead: the first word
// after blanks and comments.
bool isVacuum(const char *sql);

} // namespace db::clientpolicy
