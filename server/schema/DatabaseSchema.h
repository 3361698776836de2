#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
}

// The tables without which a file is no database of this system.
const QStringList &RequiredTables();

// The schema script: every table with its indexes and triggers, then the seed rows.
QString SchemaScript();

// Adds what a database made before them lacks of the triggers that refuse deleting a reference
// row in use, of the later indexes, of the keys' marks (KeyMarks, a mark starting at the
// largest key stored) and of the stored bounds (StoredBounds.h), and widens Order_History.TransID
// of an earlier database to 32 bits in its declaration, no row copied, in one transaction.
// Throws DbError.
void AddMissingSchemaObjects(db::Connection &connection);

// True when the database holds every required table; names compare trimmed and ignoring case.
bool HasRequiredTables(db::Connection &connection);

// Writes further rows of a new database inside the transaction that creates it.
using DatabaseFiller = std::function<void(db::Connection &)>;

// Builds a new database file at path with the whole schema, the seed rows and what fill writes,
// in one transaction on a temporary file of the same folder that is renamed into place once
// complete. Refuses an existing file. On any failure nothing is left behind and the error
// (AppError, or what fill threw) passes on.
void createDatabase(const QString &path, const DatabaseFiller &fill = {});
