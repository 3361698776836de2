// BackUpRestoreSQLServer: the monthly backup sets of the SQLite database file and their restore.
#pragma once

#include "server/maintenance/BackupSetHeader.h"

#include <QDateTime>
#include <QString>

#include <functional>

class Tx11AdoConnection;
class UnusableBackupFileError;

// Answered by the server container just before a restore replaces the database file: true
// once it takes no more calls, the running ones have ended and every session's connection to
// the database is closed; false while a session still uses the database.
using MaySwapDatabase = std::function<bool()>;

// Whose sets a restore takes: those of the live database only, or, when the user has chosen to
// replace it by another database (a new installation taking an earlier server's backups), those
// of the chosen set's database.
enum class RestoreSource { ThisDatabase, AnotherDatabase };

// The backup sets of the database and their restore (file format: docs/backup-sets.md).
class BackUpRestoreSQLServer
{
public:
    // The "database server's date": the local clock unless a test sets another.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // Set when a set was refused because the database failed the set's check.
    bool FoundDamage = false;

    // Makes the day's backup into "<BackupPath><yyyy><mm>.bak": the month's first set full, the
    // later ones differential. True when a backup was made or one was already made today;
    // LastBackupDate (an integer date) then holds today.
    bool BackUpSQLDataBase(const QString &DDName, const QString &BackupPath, Tx11AdoConnection &DBConn,
                           int &LastBackupDate);
    // Writes one set into the file, with the progress window. A failure leaves the file's
    // earlier sets as they were; it is logged and answers false. A database that fails the set's
    // check (DatabaseCheck.h) is noted as damaged (DatabaseDamage.h), one that passes as sound.
    bool SQLServerDBBackup(const QString &DBName, const QString &BackupFileName, BackupSetType BackUpType,
                           Tx11AdoConnection &DBConn);
    // Keeps the MaxCount newest monthly files of the pattern's extension ("*.bak", "*.zip").
    static void DeleteLocalExtraBackupFiles(int MaxCount, const QString &BackupPath, const QString &SearchCri);

    // Replaces the database file DDName by the state of the set at BackUpPos of the file, which
    // must still be of the listed BackUpType (the number of its BackupSetType). The state is built
    // and checked beside the database first; the live file is replaced in one rename only when all
    // went well and maySwap agrees, after DBConn is closed. On failure the live database is as
    // it was, DBConn is open again, and failure holds the reason. On success DBConn stays closed.
    // The set must be of the live database unless source allows another's.
    bool RestoreSQLDataBase(const QString &DDName, const QString &BackupFileName, Tx11AdoConnection &DBConn,
                            int BackUpType, int BackUpPos, const MaySwapDatabase &maySwap, QString *failure = nullptr,
                            RestoreSource source = RestoreSource::ThisDatabase);

    // "<BackupPath><yyyy><mm>.bak" of the date.
    static QString MonthFileName(const QString &BackupPath, const QDate &date);

private:
    // The month's file cannot take a set: another database's, damaged, or sealed with another key
    // (keyMade: the key file had to be made anew). Asks first where someone can answer, then
    // moves the file aside as ".old", never deleting it; false when the answer was No.
    bool keepUnusableFileAside(const QString &BackupFileName, const UnusableBackupFileError &error, bool keyMade);
    bool writeFreshFullSet(const QString &DDName, const QString &BackupFileName, Tx11AdoConnection &DBConn);
};
