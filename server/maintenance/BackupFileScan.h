#pragma once

#include "server/maintenance/BackupFormat.h"
#include "server/maintenance/BackupKey.h"
#include "server/maintenance/BackupSetHeader.h"

#include <QList>
#include <QString>

// Reading a backup file set by set, damaged or not.
namespace BackupSetFile {

struct BackupFile {
    quint32 databaseId = 0;
    QList<BackupSetHeader> sets;         // the whole sets, each verified with the key
    QList<BackupSetFault> faults;        // the sets passed over: damaged, missing or built on one
    qint64 wholeLength = FileHeaderSize; // where the next set starts
};

// The sets of the file. A damaged set is passed over with the sets that build on it: the next
// whole set is searched for after it, and the positions between are faults. A finished set that
// the file ends inside is a fault too; only a write that never finished is left out silently.
// Throws BackupFileError for a file that is no backup file of this version, UnverifiedBackupError
// for one whose sets cannot be verified or whose set at its place the key does not verify.
BackupFile readBackupFile(const QString &fileName, const BackupKey &key);

// The file as a whole, for writing a set into it: any fault makes it damaged.
BackupFile readWholeBackupFile(const QString &fileName, const BackupKey &key);

} // namespace BackupSetFile
