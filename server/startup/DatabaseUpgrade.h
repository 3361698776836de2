#pragma once

#include "platform/core/Errors.h"

#include <QString>

#include <functional>
#include <optional>

// The database's version record (Settings row 1) brought to the server's own version. Older
// versions are only relabelled: no step changes tables, rows or procedures. Apart from the
// steps, every start adds the usage triggers that a database made before them lacks and widens
// what it numbers too narrowly (AddMissingSchemaObjects).

// The version that follows a stored one on the way to the server's; every text that is not a
// known older version goes straight to the server's.
QString NextDatabaseVersion(const QString &version);

// Opens the database file on a connection of its own (never creating it) and, in one transaction,
// adds the missing triggers and indexes (AddMissingSchemaObjects), reads row 1 (a missing row is
// inserted with the server's version) and, when it holds another text, walks the steps and writes
// the server's version. Answers the version written, or nothing when the record was up to date;
// beforeSteps runs once the steps are known to be needed. Throws when the file cannot be opened,
// is no database of this system, or the triggers or the row cannot be read or written.
//
// The room the steps may need on the database's disk is planned from the file before it is
// opened (a copy in the log of every page of the schema they may rewrite, as much again in the
// file, and the whole MiB by which the file grows). When the steps changed anything, that room is
// checked before they are committed; with less free, nothing is committed and the file is left
// byte for byte as it was.
// The start could not bring the database up to date for want of room on its disk. Its text
// (English, then Arabic on the next line) says what the start was doing, how much room it needs
// and that the database is whole: nothing of it was changed.
class DatabaseRoomError : public AppError
{
public:
    using AppError::AppError;
};

// Throws DatabaseRoomError when its disk has less free room than the steps may need.
std::optional<QString> BringDatabaseVersionUpToDate(const QString &databaseFile,
                                                    const std::function<void()> &beforeSteps = {});
