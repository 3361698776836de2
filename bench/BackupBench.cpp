// Backs up and restores a 200 MB database through the backup sets and prints each step against
// a plain copy of the file: the sets must cost about what copying the bytes costs.
// Usage: backup_bench [folder]   (a temporary folder by default)
#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackUpRestoreSQLServer.h"
#include "server/maintenance/BackupSets.h"
#include "server/schema/LabFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int RowCount = 100000; // of 2000 bytes each: about 200 MB

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

void makeDatabase(const QString &path)
{
    db::Connection connection(path, {.create = true});
    connection.executeScript(QStringLiteral(
        "CREATE TABLE Probe (Id INTEGER PRIMARY KEY, Name VARCHAR(50) COLLATE ARABIC_CI_AI, Data BLOB);"
        "CREATE INDEX ProbeName ON Probe (Name);"));
    connection.execute(QStringLiteral("BEGIN"));
    connection.execute(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
                                      "INSERT INTO Probe (Name, Data) SELECT 'صنف ' || x, randomblob(2000) FROM n"),
                       {RowCount});
    connection.execute(QStringLiteral("COMMIT"));
}

// A copy of the file made to last: written and flushed to disk.
double timedCopy(const QString &from, const QString &to)
{
    QFile::remove(to);
    QElapsedTimer timer;
    timer.start();
    QFile::copy(from, to);
    QFile copy(to);
    copy.open(QIODevice::ReadWrite);
    ::fsync(copy.handle());
    return secondsSince(timer);
}

void print(const char *step, double seconds, double copySeconds)
{
    std::printf("%-34s %8.3f s   %5.2f x copy\n", step, seconds, seconds / copySeconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString database = QDir(folder).filePath(QStringLiteral("Bench.db"));
    const QString backupFile = QDir(folder).filePath(QStringLiteral("202601.bak"));
    for (const QString &path : {database, backupFile})
        QFile::remove(path);

    makeDatabase(database);
    std::printf("database: %.1f MB\n", double(QFileInfo(database).size()) / (1 << 20));
    const double copySeconds = timedCopy(database, QDir(folder).filePath(QStringLiteral("copy.db")));
    print("plain file copy", copySeconds, copySeconds);

    // The backup key goes beside a program file in the folder, where the restore looks for it.
    InitProgramPaths(QDir(folder).filePath(QStringLiteral("DravenorSvr")));
    const BackupKey key = BackupKey::loadOrCreate(BackupKeyFileName());
    Tx11AdoConnection conn;
    conn.factory().addConnectionHook(registerLabFunctions);
    conn.Open(database);
    QElapsedTimer timer;
    timer.start();
    const BackupSetHeader full =
        AppendBackupSet(*conn.connection(), backupFile, BackupSetType::Full, database, QDateTime::currentDateTime(), key);
    print("full set", secondsSince(timer), copySeconds);

    conn.connection()->execute(QStringLiteral("UPDATE Probe SET Data = randomblob(2000) WHERE Id % 100 = 0"));
    timer.restart();
    const BackupSetHeader diff = AppendBackupSet(*conn.connection(), backupFile, BackupSetType::Differential,
                                                 database, QDateTime::currentDateTime(), key);
    print("differential set (1% of rows)", secondsSince(timer), copySeconds);
    std::printf("  pages stored: full %u, differential %u of %u\n", full.storedPages, diff.storedPages, diff.pageCount);

    BackUpRestoreSQLServer restore;
    for (const BackupSetHeader &set : {full, diff}) {
        timer.restart();
        QString failure;
        const bool done = restore.RestoreSQLDataBase(database, backupFile, conn, int(set.type), set.position,
                                                     [] { return true; }, &failure);
        print(set.type == BackupSetType::Full ? "restore of the full set" : "restore of the differential set",
              secondsSince(timer), copySeconds);
        if (!done) {
            std::printf("  failed: %s\n", qPrintable(failure));
            return 1;
        }
        conn.Open(database);
    }
    return 0;
}
