// Backs up and restores a 200 MB database through the backup sets and prints each step against
// a plain copy of the file (copied and flushed to disk): the sets must cost about what copying the
// bytes costs. A differential set is set against the full set.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

constexpr int RowCount = 100000; // of 2000 bytes each: about 200 MB
constexpr int Runs = 3;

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

// The best of a few runs: the machine is shared. Each run starts with the disks caught up, so that
// no run pays for writing what an earlier step left in the cache.
template <typename Step>
double best(Step step)
{
    double result = 1e9;
    for (int run = 0; run < Runs; ++run) {
        ::sync();
        result = std::min(result, step());
    }
    return result;
}

void row(const char *measure, double seconds, double baselineSeconds, const char *baseline)
{
    std::printf("| %s | %.0f ms | %.0f ms %s | %.2fx |\n", measure, seconds * 1000, baselineSeconds * 1000, baseline,
                seconds / baselineSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString database = folder.filePath(QStringLiteral("Bench.db"));
    const QString backupFile = folder.filePath(QStringLiteral("202601.bak"));
    for (const QString &path : {database, backupFile})
        QFile::remove(path);

    makeDatabase(database);
    std::printf("database: %.1f MB\n", double(QFileInfo(database).size()) / (1 << 20));
    const double copySeconds = best([&] { return timedCopy(database, folder.filePath(QStringLiteral("copy.db"))); });
    QFile::remove(folder.filePath(QStringLiteral("copy.db")));

    // The backup key goes beside a program file in the folder, where the restore looks for it.
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
    const BackupKey key = BackupKey::loadOrCreate(BackupKeyFileName());
    Tx11AdoConnection conn;
    conn.factory().addConnectionHook(registerLabFunctions);
    conn.Open(database);
    const auto append = [&](BackupSetType type) {
        return AppendBackupSet(*conn.connection(), backupFile, type, database, QDateTime::currentDateTime(), key);
    };
    QElapsedTimer timer;
    BackupSetHeader full;
    const double fullSeconds = best([&] {
        QFile::remove(backupFile);
        timer.start();
        full = append(BackupSetType::Full);
        return secondsSince(timer);
    });
    row("full backup set, 200 MB database", fullSeconds, copySeconds, "plain copy + fsync");

    conn.connection()->execute(QStringLiteral("UPDATE Probe SET Data = randomblob(2000) WHERE Id % 100 = 0"));
    const QByteArray withFullSet = [&] {
        QFile file(backupFile);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    BackupSetHeader diff;
    const double diffSeconds = best([&] {
        QFile file(backupFile);
        file.open(QIODevice::ReadWrite);
        file.resize(withFullSet.size());
        file.close();
        timer.start();
        diff = append(BackupSetType::Differential);
        return secondsSince(timer);
    });
    std::printf("pages stored: full %u, differential %u of %u (%.1f %%)\n", full.storedPages, diff.storedPages,
                diff.pageCount, 100.0 * diff.storedPages / diff.pageCount);
    row("differential set with 2 % of pages changed", diffSeconds, fullSeconds, "full set");

    BackUpRestoreSQLServer restore;
    const auto timedRestore = [&](const BackupSetHeader &set) {
        QString failure;
        timer.start();
        const bool done = restore.RestoreSQLDataBase(database, backupFile, conn, int(set.type), set.position,
                                                     [] { return true; }, &failure);
        const double seconds = secondsSince(timer);
        if (!done) {
            std::printf("restore failed: %s\n", qPrintable(failure));
            std::exit(1);
        }
        conn.Open(database);
        return seconds;
    };
    row("restore", best([&] { return timedRestore(full); }), copySeconds, "plain copy + fsync");
    const double diffRestoreSeconds = best([&] { return timedRestore(diff); });
    std::printf("restore of the differential set: %.0f ms (%.2fx the copy)\n", diffRestoreSeconds * 1000,
                diffRestoreSeconds / copySeconds);
    return 0;
}
