#pragma once

#include "platform/db/Connection.h"
#include "server/data/SettingsTable.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackupKey.h"
#include "server/maintenance/ScheduledBackup.h"
#include "tests/server/support/BackupOptionsAccess.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QString>

// A real database of the whole schema plus a table "Probe" (collated index, blobs) with the
// server's connection on it, and a backup folder beside it.
class BackupFixture
{
public:
    BackupFixture();

    QString databasePath() const { return folder.filePath(QStringLiteral("Dravenor.db")); }
    QString backupPath() const { return folder.filePath(QStringLiteral("BackUp/")); }

    // Inserts, updates and deletes Probe rows so that a number of pages change.
    void change(int step);
    // Every table's rows, in order, as text.
    QString contents();
    static QString contentsOf(db::Connection &connection);

    // The server's backup key (beside the program file, in the fixture's folder).
    static BackupKey key() { return BackupKey::loadOrCreate(BackupKeyFileName()); }

    // Rows 3 to 6 of the Settings table: the backup options.
    void setOptions(bool doBackup, const QString &path, int count, int lastDate = 0);

    TempFolder folder;
    Tx11AdoConnection conn;
    SettingsTable table{conn};
    // Loads and saves the backup options as the server's settings routines do.
    ServerSettingsAccess settings = BackupOptionsAccess(table);
};

// A second database with the same schema in the same folder tree.
QString MakeOtherDatabase(const TempFolder &folder, const QString &name);

inline QDateTime At(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(22, 0));
}
