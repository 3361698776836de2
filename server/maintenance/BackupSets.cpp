/*
 * Writes, lists and restores the sets of a backup file. AppendBackupSet first reads the existing
 * file as a whole and opens the moment readers. It then writes an unfinished header and copies
 * pages through SetPageWriter while checkMoment runs on the other reader. After syncing the
 * payload it rewrites the header as finished. Any throw truncates the file back to its earlier
 * length, or removes it if it was new. BuildBackupState reads the file while tolerating faults,
 * finds the chosen set and its full set, and replays them into a RestoredFile, which is discarded
 * on any error. The database's application_id ties each file to one database.
 */
#include "server/maintenance/BackupSets.h"

#include "platform/core/DurableFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "server/maintenance/BackupFileIo.h"
#include "server/maintenance/BackupFileScan.h"
#include "server/maintenance/BackupFormat.h"
#include "server/maintenance/BackupMoment.h"
#include "server/maintenance/FlushBehind.h"
#include "server/maintenance/RestoreWriter.h"
#include "server/maintenance/SetPageReader.h"
#include "server/maintenance/SetPageWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <future>
#include <optional>

using namespace BackupSetFile;

quint32 DatabaseIdentity(db::Connection &database)
{
    // application_id is a signed 32-bit value, and the cast keeps its bits: -1 reads as
    // 4294967295.
    return quint32(database.scalar(QStringLiteral("PRAGMA application_id")).toLongLong());
}

quint32 EnsureDatabaseIdentity(db::Connection &database)
{
    // 0 means the database has no identity yet.
    if (const quint32 id = DatabaseIdentity(database))
        return id;
    quint32 id = 0;
    // The loop draws again until the identity is non-zero, since 0 would read as none.
    while (id == 0)
        id = QRandomGenerator::system()->generate();
    database.execute(QStringLiteral("PRAGMA application_id = %1").arg(qint32(id)));
    return id;
}

QList<BackupSetHeader> ReadBackupSets(const QString &fileName, const BackupKey &key)
{
    // Any fault in the file makes this throw, whereas ListBackupSets reports faults beside the
    // whole sets.
    return readWholeBackupFile(fileName, key).sets;
}

BackupListing ListBackupSets(const QString &fileName, const BackupKey &key)
{
    BackupFile backup = readBackupFile(fileName, key);
    return {std::move(backup.sets), std::move(backup.faults)};
}

BackupSetHeader AppendBackupSet(db::Connection &live, const QString &fileName, BackupSetType wanted,
                                const QString &databaseName, const QDateTime &finishDate, const BackupKey &key)
{
    quint32 id = 0;
    try {
        id = EnsureDatabaseIdentity(live);
    } catch (const db::DbError &error) {
        throw BackupFileError(QStringLiteral("Cannot read the database's identity: %1").arg(error.what()));
    }
    const bool newFile = !QFileInfo::exists(fileName);
    BackupFile existing;
    if (!newFile) {
        try {
            // readWholeBackupFile throws on any fault, so sets holds every set and count + 1 is
            // the next position. UnusableBackupFileError passes through unchanged, and any other
            // BackupFileError is wrapped as one.
            existing = readWholeBackupFile(fileName, key);
        } catch (const UnusableBackupFileError &) {
            throw;
        } catch (const BackupFileError &error) {
            throw UnusableBackupFileError(error.message());
        }
        if (existing.databaseId != id)
            throw ForeignBackupError(QStringLiteral("The backup file %1 belongs to another database.").arg(fileName));
    }

    QFile out(fileName);
    // NewOnly fails if the file appeared after the exists check. Both a new and an existing file
    // are limited to their owner.
    if (!out.open(newFile ? QIODevice::ReadWrite | QIODevice::NewOnly : QIODevice::ReadWrite, OwnerOnly)
        || !out.setPermissions(OwnerOnly))
        throw BackupFileError(QStringLiteral("Cannot write the backup file %1").arg(fileError(out)));
    try {
        MomentReaders moment(live);
        const quint32 pageSize = moment.pageSize;
        // A set that would not restore is not worth writing; the check runs beside the copy.
        auto check = std::async(std::launch::async, [&moment] { checkMoment(moment.checker); });

        const BackupSetHeader *base = lastFullSet(existing.sets);
        // A differential is written only when one is asked for, a full set exists and the page
        // size has not changed; otherwise the set is full.
        if (wanted != BackupSetType::Differential || !base || base->pageSize != pageSize)
            base = nullptr;
        std::optional<SetPageWriter::Base> baseManifest;
        if (base)
            baseManifest = SetPageWriter::Base{base->payloadOffset, readManifest(out, *base)};

        BackupSetHeader set;
        set.position = int(existing.sets.size()) + 1;
        set.type = base ? BackupSetType::Differential : BackupSetType::Full;
        set.finishDate = finishDate;
        set.databaseName = databaseName;
        set.databaseId = id;
        set.basePosition = base ? base->position : 0;
        set.pageSize = pageSize;

        if (newFile) {
            writeAll(out, encodeFileHeader(id));
        } else if (!out.resize(existing.wholeLength) || !out.seek(existing.wholeLength)) {
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
        }
        const qint64 setOffset = out.pos();
        writeAll(out, encodeSetHeader(set, false, key));
        // Flushing first makes pos() count every byte written so far.
        if (!out.flush())
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
        set.payloadOffset = out.pos();

        const PageHasher hasher(key);
        FlushBehind flusher(out);
        SetPageWriter pages(out, flusher, set.payloadOffset, pageSize, hasher, std::move(baseManifest));
        set.pageCount = CopyDatabasePages(moment.copier.handle(), pageSize, pages);
        const QByteArray manifest = pages.finish(set.pageCount);
        // get() rethrows a failed check here, before the header is finished, so the handler below
        // removes the set.
        check.get();

        // Each manifest entry is 20 bytes: a 2000-byte manifest means 100 stored pages.
        set.storedPages = quint32(manifest.size() / EntrySize);
        set.payloadSize = payloadSizeOf(set);
        set.manifestHash = checksum(manifest);
        // The payload is on disk before the header that makes the set whole.
        flusher.finish();
        syncToDisk(out);
        if (!out.seek(setOffset))
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
        // The finished header has the unfinished one's length, so it covers exactly those bytes.
        writeAll(out, encodeSetHeader(set, true, key));
        syncToDisk(out);
        // A month's new file is on the disk only once its folder is.
        if (newFile && !SyncFolderOf(fileName))
            throw BackupFileError(QStringLiteral("Cannot write the folder of %1: %2")
                                      .arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
        return set;
    } catch (...) {
        if (newFile) {
            out.close();
            QFile::remove(fileName);
        } else {
            // Back to the length read at the start, leaving the file's earlier sets as they were.
            out.resize(existing.wholeLength);
        }
        throw;
    }
}

BackupSetHeader BuildBackupState(const QString &fileName, int position, quint32 expectedDatabaseId,
                                 const QString &target, const BackupKey &key)
{
    const BackupFile backup = readBackupFile(fileName, key);
    if (backup.databaseId != expectedDatabaseId)
        throw ForeignBackupError(QStringLiteral("The backup file %1 belongs to another database.").arg(fileName));
    // A set passed over as a fault is reported with the reason the scan gave for it.
    for (const BackupSetFault &fault : backup.faults)
        if (fault.position == position)
            throw BackupFileError(
                QStringLiteral("Set %1 of the backup file %2 cannot be restored: %3.").arg(position).arg(fileName, fault.text));
    const BackupSetHeader *found = setAt(backup.sets, position);
    if (!found)
        throw BackupFileError(QStringLiteral("The backup file %1 holds no set %2.").arg(fileName).arg(position));
    const BackupSetHeader &chosen = *found;
    // readBackupFile lists a set built on a damaged or missing set as a fault, so a differential
    // found among the whole sets has its full set there too.
    const BackupSetHeader &full = chosen.type == BackupSetType::Full ? chosen : *setAt(backup.sets, chosen.basePosition);

    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupFileError(QStringLiteral("Cannot read the backup file %1").arg(fileError(in)));
    RestoredFile out(target);
    try {
        const PageHasher hasher(key);
        SetPageReader pages(in, out, hasher);
        // The full set is written first and a differential applied over it, so its pages replace
        // the full set's.
        pages.restoreFull(full);
        if (chosen.type == BackupSetType::Differential)
            pages.restoreDifferential(chosen, full);
        // The restored file is cut to the chosen set's database size: 1000 pages of 4096 give
        // 4096000 bytes.
        out.finish(qint64(chosen.pageCount) * chosen.pageSize);
    } catch (...) {
        out.discard();
        throw;
    }
    return chosen;
}
