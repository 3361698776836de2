#pragma once

// What a statement whose text came from a client may do. Refused: ATTACH and DETACH, every
// schema change (tables, indexes, views, triggers, virtual tables, temporary ones included),
// ALTER, REINDEX, ANALYZE, VACUUM, and PRAGMAs that set a value or act on the file (a client
// may still read a setting or list a table's columns and indexes). The password column
// secUsers.User_pass reads as NULL and cannot be written; rows cannot be inserted into
// secUsers at all, since the engine authorises an INSERT per table, not per column.
// Extension loading is off on every connection.
namespace db::clientpolicy {

inline constexpr const char *ProtectedTable = "secUsers";
inline constexpr const char *ProtectedColumn = "User_pass";

// The authorizer's answer (SQLITE_OK, SQLITE_IGNORE or SQLITE_DENY) for one action.
int authorize(int action, const char *arg1, const char *arg2);

// VACUUM reaches no authorizer callback, so its text is recognised instead: the first word
// after blanks and comments.
bool isVacuum(const char *sql);

} // namespace db::clientpolicy
