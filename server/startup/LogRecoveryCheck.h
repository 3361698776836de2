#pragma once

#include <QString>

// The database's write-ahead log after a start that finds it not closed cleanly (the server was
// killed, the machine lost power). SQLite then recovers what the log holds up to its first frame
// that does not read back whole, and a log cut short or changed by a damaged disk loses commits
// without a word; worse, pages that a checkpoint had already copied from the lost part stay in
// the file beside older ones, and an index no longer matches its table.
//
// The check reads the log and its index (SharedWalIndex.h: a killed server leaves it in the
// system's shared memory, a power cut takes it) before SQLite touches them: when the index names
// more committed frames than the log still holds, commits are lost. Then it opens the file
// and checks all of it (PRAGMA integrity_check, DatabaseCheck.h); a pass is the day's check of
// the database. A database that fails is not served: its files are moved into a folder beside it
// and the check throws AppError with a text that says so and points to the restore; the caller
// reports it (log and standard error).
void CheckDatabaseAfterUncleanEnd(const QString &file);
