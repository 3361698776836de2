#pragma once

#include <QString>

// The monthly backup files "<yyyy><mm>.bak" of the backup folder. Deletion works only on
// those files, directly inside the folder it is given: no caller-supplied path can reach
// another file.

enum class BackupDeletion {
    KeepNewest = 0,  // keep the copyCount newest months, delete the older ones
    FromMonthOn = 1, // delete the given month and every later one
};

// Deletes monthly backup files of the folder. deletionType is a BackupDeletion value; any
// other value deletes nothing. month is a "yyyymm" text for FromMonthOn. Answers 0 when
// everything went well, otherwise a non-zero error code (the last failure's errno).
int DeleteBackupFiles(const QString &backupFolder, int deletionType, const QString &month, int copyCount);

// Deletes one file of the backup folder, named without any folder. Answers 0 on success;
// a name with a folder part, "..", a missing file or a failed deletion answers non-zero.
int DeleteBackupFile(const QString &backupFolder, const QString &fileName);

// The folder of the files "<backupPath><yyyymm>.bak": backupPath up to its last separator,
// empty (the working folder) when it has none.
QString BackupFolderOf(const QString &backupPath);

// Keeps the keepCount newest monthly files "<backupPath><yyyymm>.<extension>" (extension in
// any letter case) and deletes the older ones. backupPath is used as typed: without a trailing
// separator its last part is the start of the file names. Only regular files are deleted,
// never links or folders; a count below 1 keeps one file. A failed deletion does not stop the
// others. Answers 0, or the last failure's errno.
int PruneMonthlyFiles(const QString &backupPath, const QString &extension, int keepCount);
