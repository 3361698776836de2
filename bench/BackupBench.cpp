// Backs up and restores a 200 MB database through the backup sets and prints each step against
// a plain copy of the file (copied and flushed to disk) taken in the same run: the sets must cost
// about what copying the bytes costs. A differential set is set against the full set. Five runs
// after a warm-up run; each ratio is the median of the runs' ratios.
// Usage: backup_bench [--busy[=N]] [folder]   (a temporary folder by default)
// --busy keeps N processes spinning beside the bench (by default one per processor but one).
#include "bench/support/BenchFigures.h"
#include "bench/support/BusyMachine.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackUpRestoreSQLServer.h"
#include "server/maintenance/BackupSets.h"
#include "server/schema/DatabaseSchema.h"
#include "server/schema/LabFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace BenchFigures;

namespace {

constexpr int RowCount = 100000; // of 2000 bytes each: about 200 MB
constexpr int Runs = 5;

// A database of the server (its schema and seed rows, which the restore relies on) with a
// table of 200 MB beside them.
void makeDatabase(const QString &path)
{
    createDatabase(path, [](db::Connection &connection) {
        connection.executeScript(QStringLiteral(
            "CREATE TABLE Probe (Id INTEGER PRIMARY KEY, Name VARCHAR(50) COLLATE ARABIC_CI_AI, Data BLOB);"
            "CREATE INDEX ProbeName ON Probe (Name);"));
        connection.execute(
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
                           "INSERT INTO Probe (Name, Data) SELECT 'صنف ' || x, randomblob(2000) FROM n"),
            {RowCount});
    });
}

[[noreturn]] void fail(const char *what, const QString &path)
{
    std::printf("%s %s failed: %s\n", what, qPrintable(path), std::strerror(errno));
    std::exit(1);
}

// What a restore must do at the least: the bytes copied into a new file, as cp does (in the
// kernel, no buffer of its own), then the file and its folder flushed to disk, so that the copy
// lasts. The copy before is removed outside the time, as are the backup file before a new full
// set and the database that a restore replaced, which it frees after its own time.
void copyToDisk(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (in < 0 || out < 0)
        fail("open", to);
    struct stat source {};
    ::fstat(in, &source);
    for (off_t left = source.st_size; left > 0;) {
        const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        if (copied <= 0)
            fail("copy to", to);
        left -= copied;
    }
    if (::fsync(out) != 0)
        fail("fsync", to);
    ::close(out);
    ::close(in);
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || ::fsync(folder) != 0)
        fail("fsync of the folder of", to);
    ::close(folder);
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
    QStringList arguments = app.arguments().mid(1);
    const int busyProcesses = BusyMachine::TakeOption(arguments);
    QTemporaryDir temporary;
    const QDir folder(arguments.isEmpty() ? temporary.path() : arguments.first());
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
    };
    // The server ends after a restore; here the connection opens the restored database again,
    // outside the restore's time, once the database replaced is gone: no step pays for freeing
    // it.
    const auto reopen = [&](bool) {
        const QString replaced = database + QStringLiteral(".replaced");
        for (int wait = 0; wait < 1000 && QFileInfo::exists(replaced); ++wait)
            QThread::msleep(10);
        conn.Open(database);
    };

    // Each run in the order the steps build on: a new full set, 1 % of the rows changed (2 % of
    // the pages), a differential set of them, the full set restored, then the differential one,
    // which leaves the changed database for the next run.
    const BusyMachine busy(busyProcesses);
    Series copy, fullSet, differentialSet, fullRestore, differentialRestore;
    BackupSetHeader full;
    BackupSetHeader diff;
    RunInTurns(Runs,
               {
                   [&](bool) { QFile::remove(copyFile); },
                   timedStep(copy, [&] { copyToDisk(database, copyFile); }),
                   [&](bool) { QFile::remove(backupFile); },
                   timedStep(fullSet, [&] { full = append(BackupSetType::Full); }),
                   [&](bool) {
                       conn.connection()->execute(
                           QStringLiteral("UPDATE Probe SET Data = randomblob(2000) WHERE Id % 100 = 0"));
                   },
                   timedStep(differentialSet, [&] { diff = append(BackupSetType::Differential); }),
                   timedStep(fullRestore, [&] { restoreSet(full); }),
                   reopen,
                   timedStep(differentialRestore, [&] { restoreSet(diff); }),
                   reopen,
               },
               Turns::InOrder);
    QFile::remove(copyFile);

    std::printf("pages stored: full %u, differential %u of %u (%.1f %%)\n", full.storedPages, diff.storedPages,
                diff.pageCount, 100.0 * diff.storedPages / diff.pageCount);
    std::printf("restore of the differential set: %s, %s the copy\n", qPrintable(Ms(differentialRestore)),
                qPrintable(RatioText(RatioOf(differentialRestore, copy))));
    const QString plainCopy = Ms(copy) + QStringLiteral(" plain copy + fsync");
    const QString onMachine =
        busy.processes() > 0 ? QStringLiteral(", busy machine (%1 spinning processes)").arg(busy.processes()) : QString();
    PrintRow({.measure = QStringLiteral("full backup set, 200 MB database") + onMachine,
              .ours = Ms(fullSet),
              .baseline = plainCopy,
              .ratio = RatioText(RatioOf(fullSet, copy)),
              .runs = Runs});
    PrintRow({.measure = QStringLiteral("differential set with 2 % of pages changed") + onMachine,
              .ours = Ms(differentialSet),
              .baseline = Ms(fullSet) + QStringLiteral(" full set"),
              .ratio = RatioText(RatioOf(differentialSet, fullSet)),
              .runs = Runs});
    PrintRow({.measure = QStringLiteral("restore") + onMachine,
              .ours = Ms(fullRestore),
              .baseline = plainCopy,
              .ratio = RatioText(RatioOf(fullRestore, copy)),
              .runs = Runs});
    return 0;
}
