// Writes the seeds of the backup-set fuzz target with the real backup code and the fuzz key:
// a file with one full set, one with a full set and two differential sets, and one whose last
// set was cut short.
//
//   make_backup_sets_seeds <folder>   (tests/fuzz/corpus/backup-sets)

#include "platform/db/Connection.h"
#include "server/maintenance/BackupSets.h"
#include "server/schema/LabFunctions.h"
#include "tests/fuzz/FuzzBackupKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

void change(db::Connection &database, int step)
{
    database.execute(QStringLiteral("INSERT INTO Probe (Name) VALUES (?1)"), {QStringLiteral("صنف %1").arg(step)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_backup_sets_seeds <folder>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    const BackupKey key = FuzzBackupKey();
    try {
        const QString path = work.filePath(QStringLiteral("Dravenor.db"));
        // Small pages keep the seeds small; the page size is set before the file turns to WAL.
        sqlite3 *fresh = nullptr;
        const bool made = sqlite3_open(path.toUtf8().constData(), &fresh) == SQLITE_OK
            && sqlite3_exec(fresh, "PRAGMA page_size = 512; CREATE TABLE Probe (Id INTEGER PRIMARY KEY, Name TEXT)",
                            nullptr, nullptr, nullptr)
                == SQLITE_OK;
        sqlite3_close(fresh);
        if (!made)
            throw AppError(QStringLiteral("Cannot make %1").arg(path));
        db::Connection database(path);
        registerLabFunctions(database);
        const QString file = work.filePath(QStringLiteral("202601.bak"));
        const QDateTime moment(QDate(2026, 1, 5), QTime(22, 0), Qt::UTC);
        const auto append = [&](BackupSetType type) {
            AppendBackupSet(database, file, type, QStringLiteral("Dravenor.db"), moment, key);
        };
        change(database, 1);
        append(BackupSetType::Full);
        QFile::remove(target.filePath(QStringLiteral("full.bak")));
        QFile::copy(file, target.filePath(QStringLiteral("full.bak")));
        for (int step = 2; step <= 3; ++step) {
            change(database, step);
            append(BackupSetType::Differential);
        }
        QFile::remove(target.filePath(QStringLiteral("full-diffs.bak")));
        QFile::copy(file, target.filePath(QStringLiteral("full-diffs.bak")));

        const qint64 whole = QFileInfo(file).size();
        change(database, 4);
        append(BackupSetType::Differential);
        QFile torn(file);
        if (!torn.open(QIODevice::ReadWrite) || !torn.resize(whole + (torn.size() - whole) / 2))
            throw AppError(QStringLiteral("Cannot cut %1").arg(file));
        torn.close();
        QFile::remove(target.filePath(QStringLiteral("torn.bak")));
        QFile::copy(file, target.filePath(QStringLiteral("torn.bak")));
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
