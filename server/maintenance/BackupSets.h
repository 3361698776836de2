#pragma once

#include "server/maintenance/BackupErrors.h"
#include "server/maintenance/BackupKey.h"
#include "server/maintenance/BackupSetHeader.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The monthly backup file: numbered sets of a database's pages, each full or differential
// against the latest full set before it in the same file. The layout is described in
// docs/backup-sets.md; the pieces of the code behind these calls: BackupFormat.h (the layout),
// BackupFileScan.h (reading a file, damaged or not), BackupFileIo.h (reads and writes),
// BackupMoment.h, SetPageWriter.h and FlushBehind.h (writing a set), SetPageReader.h and
// RestoreWriter.h (rebuilding a database from its sets).

// The database's identity, kept in its header (application_id) so that it travels with every
// copy of the file's pages. A database that has none is given a random one.
quint32 EnsureDatabaseIdentity(db::Connection &database);
quint32 DatabaseIdentity(db::Connection &database);

// The whole sets of the file, in order, each verified with the key. A set whose writing never
// finished (at the end of the file) is left out. Throws UnverifiedBackupError for a set that the
// key does not verify and BackupFileError for anything else that is wrong, a damaged set too.
QList<BackupSetHeader> ReadBackupSets(const QString &fileName, const BackupKey &key);

// What a file still offers: the whole sets, and the faults of the others. A damaged set loses
// itself and the differential sets that build on it; the sets after it are found again. A
// finished set that the file ends inside is a fault too. Throws as ReadBackupSets for a file that
// is no backup file at all, of another version, or whose readable sets the key does not verify.
struct BackupListing
{
    QList<BackupSetHeader> sets;
    QList<BackupSetFault> faults;
};
BackupListing ListBackupSets(const QString &fileName, const BackupKey &key);

// Reads the live database's pages once, at one moment (one read transaction of a connection of
// its own, so other connections keep reading and writing), checks that moment whole, its indexes
// against their tables too (DatabaseCheck.h), and appends it to the file as a new set. A differential set is written when
// asked and the file holds a full set of the same page size; it stores the pages whose hash
// differs from the full set's. Otherwise the set is full. A new file is created. On any failure
// the file is left exactly as it was. Throws ForeignBackupError when the file belongs to another
// database, UnusableBackupFileError when it is damaged or no backup file, DatabaseCheckError when
// the database fails its check, and BackupFileError for every other failure.
BackupSetHeader AppendBackupSet(db::Connection &live, const QString &fileName, BackupSetType wanted,
                                const QString &databaseName, const QDateTime &finishDate, const BackupKey &key);

// Writes the database as it was at the set's moment into target (created or replaced): the
// full set alone, or a differential set over its full set. The sets are checked against the key
// and the expected identity before anything is written, every page against its keyed hash as it
// is written. Throws BackupFileError (ForeignBackupError for another database's file,
// UnverifiedBackupError for a set the key does not verify); target is then removed.
BackupSetHeader BuildBackupState(const QString &fileName, int position, quint32 expectedDatabaseId,
                                 const QString &target, const BackupKey &key);
