// Backs up and restores a 200 MB database through the backup sets and prints each step against
// a plain copy of the file (copied and flushed to disk) taken in the same run: the sets must cost
// about what copying the bytes costs. A differential set is set against the full set. Five runs
// after a warm-up run; each ratio is the median of the runs' ratios.
// Usage: backup_bench [folder]   (a temporary folder by default)
#include "bench/support/BenchFigures.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackUpRestoreSQLServer.h"
#include "server/maintenance/BackupSets.h"
#include "server/schema/LabFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace BenchFigures;

namespace {

constexpr int RowCount = 100000; // of 2000 bytes each: about 200 MB
constexpr int Runs = 5;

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
void copyToDisk(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::copy(from, to);
    QFile copy(to);
    copy.open(QIODevice::ReadWrite);
    ::fsync(copy.handle());
}

// A step of a run, timed from disks caught up, so that no step pays for writing what an earlier
// one left in the cache.
std::function<void(bool)> timedStep(Series &times, std::function<void()> step)
{
    return [&times, step](bool record) {
        ::sync();
        const double ms = Milliseconds(step);
        if (record)
            times.push_back(ms);
    };
}

QString Ms(const Series &times)
{
    return QStringLiteral("%1 ms").arg(Median(times), 0, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString database = folder.filePath(QStringLiteral("Bench.db"));
    const QString copyFile = folder.filePath(QStringLiteral("copy.db"));
    const QString backupFile = folder.filePath(QStringLiteral("202601.bak"));
    for (const QString &path : {database, backupFile})
        QFile::remove(path);

    makeDatabase(database);
    std::printf("database: %.1f MB\n", double(QFileInfo(database).size()) / (1 << 20));

    // The backup key goes beside a program file in the folder, where the restore looks for it.
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
    const BackupKey key = BackupKey::loadOrCreate(BackupKeyFileName());
    Tx11AdoConnection conn;
    conn.factory().addConnectionHook(registerLabFunctions);
    conn.Open(database);
    const auto append = [&](BackupSetType type) {
        return AppendBackupSet(*conn.connection(), backupFile, type, database, QDateTime::currentDateTime(), key);
    };
    BackUpRestoreSQLServer restore;
    const auto restoreSet = [&](const BackupSetHeader &set) {
        QString failure;
        const bool done = restore.RestoreSQLDataBase(
            database, backupFile, conn, int(set.type), set.position, [] { return true; }, &failure);
        if (!done) {
            std::printf("restore failed: %s\n", qPrintable(failure));
            std::exit(1);
        }
        conn.Open(database);
    };

    // Each run in the order the steps build on: a new full set, 1 % of the rows changed (2 % of
    // the pages), a differential set of them, the full set restored, then the differential one,
    // which leaves the changed database for the next run.
    Series copy, fullSet, differentialSet, fullRestore, differentialRestore;
    BackupSetHeader full;
    BackupSetHeader diff;
    RunInTurns(Runs,
               {
                   timedStep(copy, [&] { copyToDisk(database, copyFile); }),
                   timedStep(fullSet,
                             [&] {
                                 QFile::remove(backupFile);
                                 full = append(BackupSetType::Full);
                             }),
                   [&](bool) {
                       conn.connection()->execute(
                           QStringLiteral("UPDATE Probe SET Data = randomblob(2000) WHERE Id % 100 = 0"));
                   },
                   timedStep(differentialSet, [&] { diff = append(BackupSetType::Differential); }),
                   timedStep(fullRestore, [&] { restoreSet(full); }),
                   timedStep(differentialRestore, [&] { restoreSet(diff); }),
               },
               Turns::InOrder);
    QFile::remove(copyFile);

    std::printf("pages stored: full %u, differential %u of %u (%.1f %%)\n", full.storedPages, diff.storedPages,
                diff.pageCount, 100.0 * diff.storedPages / diff.pageCount);
    std::printf("restore of the differential set: %s, %s the copy\n", qPrintable(Ms(differentialRestore)),
                qPrintable(RatioText(RatioOf(differentialRestore, copy))));
    const QString plainCopy = Ms(copy) + QStringLiteral(" plain copy + fsync");
    PrintRow({.measure = QStringLiteral("full backup set, 200 MB database"),
              .ours = Ms(fullSet),
              .baseline = plainCopy,
              .ratio = RatioText(RatioOf(fullSet, copy)),
              .runs = Runs});
    PrintRow({.measure = QStringLiteral("differential set with 2 % of pages changed"),
              .ours = Ms(differentialSet),
              .baseline = Ms(fullSet) + QStringLiteral(" full set"),
              .ratio = RatioText(RatioOf(differentialSet, fullSet)),
              .runs = Runs});
    PrintRow({.measure = QStringLiteral("restore"),
              .ours = Ms(fullRestore),
              .baseline = plainCopy,
              .ratio = RatioText(RatioOf(fullRestore, copy)),
              .runs = Runs});
    return 0;
}
