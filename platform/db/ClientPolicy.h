#pragma once

#include <QByteArray>
#include <QSet>

// What a statement whose text came from a client may do. Refused: ATTACH and DETACH, every
// schema change (tables, indexes, views, triggers, virtual tables, temporary ones included),
// ALTER, REINDEX, ANALYZE, VACUUM, and PRAGMAs that set a value or act on the file (a client
// may still read a setting or list a table's columns and indexes). The password column
// secUsers.User_pass reads as NULL and cannot be written; rows cannot be inserted into
// secUsers at all, since the engine authorises an INSERT per table, not per column.
// Extension loading is off on every connection. Only the SQL functions that the system's own
// texts use may be called (allowedFunctions()), and a statement that writes may not answer rows
// (RETURNING), since the engine hands the returned columns out past the password rule.
//
// Bounds: a client statement is stopped when it runs longer than StatementMilliseconds, a value
// it makes may not exceed ValueBytes, a result row ResultColumns columns, and the rows it answers
// AnswerBytes in all.
namespace db::clientpolicy {

inline constexpr const char *ProtectedTable = "secUsers";
inline constexpr const char *ProtectedColumn = "User_pass";

inline constexpr int StatementMilliseconds = 5000;
inline constexpr int ValueBytes = 1024 * 1024;
inline constexpr int ResultColumns = 500;
inline constexpr qint64 AnswerBytes = 16 * 1024 * 1024;

// The SQL functions a client statement may call, in lower case.
const QSet<QByteArray> &allowedFunctions();

// The authorizer's answer (SQLITE_OK, SQLITE_IGNORE or SQLITE_DENY) for one action.
int authorize(int action, const char *arg1, const char *arg2);

// Whether the text uses REPLACE as a conflict resolution (REPLACE INTO, INSERT OR REPLACE,
// UPDATE OR REPLACE), not as the function replace(). Such a statement deletes the rows in its
// way without firing their delete triggers, so it may not write a watched table.
bool usesReplace(const char *sql);

// VACUUM reaches no authorizer callback, so its text is recognised instead: the first word
// after blanks and comments.
bool isVacuum(const char *sql);

} // namespace db::clientpolicy
