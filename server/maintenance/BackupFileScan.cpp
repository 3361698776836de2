#include "server/maintenance/BackupFileScan.h"

#include "server/maintenance/BackupErrors.h"
#include "server/maintenance/BackupFileIo.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace BackupSetFile {

namespace {

// What is found at an offset where a set should start.
enum class SetState {
    Whole,
    Unfinished, // a write that never finished (or nothing more than a few bytes)
    Cut,        // a finished set that the file ends inside
    Damaged,
};
struct SetAt {
    SetState state = SetState::Damaged;
    BackupSetHeader set;
    QString why;
};

// Reads the set header at the offset. A header that the key does not verify throws
// UnverifiedBackupError when strict, and counts as damaged otherwise (a search for the next set
// meets such bytes by chance).
SetAt readSetAt(QFile &file, qint64 offset, qint64 size, const BackupKey &key, const QString &fileName,
                int expectedPosition, bool strict)
{
    SetAt at;
    file.seek(offset);
    const QByteArray start = file.read(8);
    if (start.size() < 8)
        return {SetState::Unfinished, {}, {}};
    if (!start.startsWith(QByteArray(SetMagic, 4)))
        return {SetState::Damaged, {}, QStringLiteral("no set starts at byte %1").arg(offset)};
    const quint32 headerSize = qFromLittleEndian<quint32>(start.constData() + 4);
    if (headerSize < FixedHeaderSize + ClosingSize || headerSize > FixedHeaderSize + MaxNameSize + ClosingSize)
        return {SetState::Damaged, {}, QStringLiteral("the set at byte %1 has a bad header").arg(offset)};
    if (offset + headerSize > size)
        return {SetState::Unfinished, {}, {}};
    file.seek(offset);
    const QByteArray header = file.read(headerSize);
    const QByteArray body = header.left(headerSize - ClosingSize);
    const QByteArray hash = header.mid(body.size(), HashSize);
    if (hash == QByteArray(HashSize, '\0'))
        return {SetState::Unfinished, {}, {}};
    if (checksum(body) != hash)
        return {SetState::Damaged, {}, QStringLiteral("its header fails its checksum")};
    // The header holds the payload's checksum, so the keyed hash vouches for the payload too.
    if (!key.verifies(body, header.right(MacSize))) {
        if (!strict)
            return {SetState::Damaged, {}, QStringLiteral("its header does not verify")};
        throw UnverifiedBackupError(QStringLiteral("Set %1 of the backup file %2 does not verify with this server's "
                                                   "backup key: it was changed after it was written, or written by "
                                                   "another server. Nothing is restored from this file.")
                                        .arg(expectedPosition)
                                        .arg(fileName));
    }
    const std::optional<BackupSetHeader> decoded = decodeSetHeader(body);
    if (!decoded)
        return {SetState::Damaged, {}, QStringLiteral("its header is short")};
    at.set = *decoded;
    at.set.payloadOffset = offset + headerSize;
    // Against what is left of the file: a size near the top of the range would overflow.
    at.state = at.set.payloadSize > size - at.set.payloadOffset ? SetState::Cut : SetState::Whole;
    return at;
}

// Why the whole set does not fit the file (empty when it does): its fields against each other,
// the file and its base among the whole sets before it.
QString misfit(const BackupFile &file, const BackupSetHeader &set, int expectedPosition)
{
    const bool full = set.type == BackupSetType::Full;
    const bool fits = set.position >= expectedPosition && (full || set.type == BackupSetType::Differential)
                      && set.databaseId == file.databaseId && validPageSize(set.pageSize)
                      && set.payloadSize == payloadSizeOf(set)
                      && (full ? set.basePosition == 0 && set.storedPages == set.pageCount
                               : set.basePosition >= 1 && set.basePosition < set.position);
    return fits ? QString() : QStringLiteral("it does not fit the file");
}

// A differential set's base must be a whole full set of its page size; pages beyond the base's
// count are all stored, so the rebuilt file never outgrows the pages the file holds.
QString baseFault(const BackupFile &file, const BackupSetHeader &set)
{
    if (set.type == BackupSetType::Full)
        return {};
    const BackupSetHeader *base = setAt(file.sets, set.basePosition);
    if (!base)
        return QStringLiteral("it builds on set %1, which is damaged or missing").arg(set.basePosition);
    if (base->type != BackupSetType::Full || base->pageSize != set.pageSize
        || set.pageCount > qint64(base->pageCount) + set.storedPages)
        return QStringLiteral("it does not fit the file");
    return {};
}

// The offset of the next whole set after the offset, whose position is at least the one
// expected; -1 when there is none.
qint64 nextWholeSet(QFile &file, qint64 after, qint64 size, const BackupKey &key, const QString &fileName,
                    const BackupFile &backup, int expectedPosition)
{
    const QByteArray magic(SetMagic, 4);
    for (qint64 chunkStart = after + 1; chunkStart < size; chunkStart += CopyChunk) {
        file.seek(chunkStart);
        const QByteArray chunk = file.read(CopyChunk + magic.size() - 1);
        for (qsizetype found = chunk.indexOf(magic); found >= 0 && found < CopyChunk;
             found = chunk.indexOf(magic, found + 1)) {
            const qint64 candidate = chunkStart + found;
            const SetAt at = readSetAt(file, candidate, size, key, fileName, expectedPosition, false);
            if (at.state != SetState::Damaged && at.state != SetState::Unfinished
                && misfit(backup, at.set, expectedPosition).isEmpty())
                return candidate;
        }
    }
    return -1;
}

// Positions from..to-1 are missing. A month holds a few dozen sets; a gap wider than any month's
// comes from a damaged position field and is told as one fault, not one per position.
void appendMissing(BackupFile &result, int from, int to)
{
    constexpr int MaxListedMissing = 1000;
    if (to - from > MaxListedMissing) {
        result.faults.append({from, QStringLiteral("it and the sets up to %1 are missing").arg(to - 1)});
        return;
    }
    for (int missing = from; missing < to; ++missing)
        result.faults.append({missing, QStringLiteral("it is missing")});
}

} // namespace

BackupFile readBackupFile(const QString &fileName, const BackupKey &key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw BackupFileError(QStringLiteral("Cannot read the backup file %1").arg(fileError(file)));
    const QByteArray head = file.read(FileHeaderSize);
    if (head.size() < FileHeaderSize || !head.startsWith(QByteArray(FileMagic, 8)))
        throw BackupFileError(QStringLiteral("%1 is not a backup file of this system.").arg(fileName));
    const quint32 version = qFromLittleEndian<quint32>(head.constData() + 8);
    if (version == UnauthenticatedVersion)
        throw UnverifiedBackupError(
            QStringLiteral("The backup file %1 was written before backup sets were authenticated: "
                           "its sets cannot be verified and are not restored.")
                .arg(fileName));
    if (version == WholePayloadVersion)
        throw UnverifiedBackupError(QStringLiteral("The backup file %1 was written in an earlier backup format (2), "
                                                   "which this version does not restore.")
                                        .arg(fileName));
    if (version != FormatVersion)
        throw BackupFileError(QStringLiteral("The backup file %1 was written by another version.").arg(fileName));

    BackupFile result;
    result.databaseId = qFromLittleEndian<quint32>(head.constData() + 12);
    const qint64 size = file.size();
    qint64 offset = FileHeaderSize;
    int expected = 1;
    while (offset < size) {
        const SetAt at = readSetAt(file, offset, size, key, fileName, expected, true);
        if (at.state == SetState::Unfinished)
            break;
        QString why = at.why;
        if (at.state == SetState::Cut) {
            appendMissing(result, expected, at.set.position);
            result.faults.append({std::max(at.set.position, expected), QStringLiteral("the file ends inside it")});
            break;
        }
        if (at.state == SetState::Whole)
            why = misfit(result, at.set, expected);
        if (!why.isEmpty()) {
            const qint64 next = nextWholeSet(file, offset, size, key, fileName, result, expected);
            if (next < 0) {
                result.faults.append({expected, why + QStringLiteral("; nothing after it in the file can be read")});
                break;
            }
            result.faults.append({expected, why});
            const SetAt found = readSetAt(file, next, size, key, fileName, expected, false);
            appendMissing(result, expected + 1, found.set.position);
            expected = found.set.position;
            offset = next;
            continue;
        }
        appendMissing(result, expected, at.set.position);
        expected = at.set.position + 1;
        offset = at.set.payloadOffset + at.set.payloadSize;
        if (const QString fault = baseFault(result, at.set); !fault.isEmpty()) {
            result.faults.append({at.set.position, fault});
            continue;
        }
        result.sets.append(at.set);
        result.wholeLength = offset;
    }
    return result;
}

BackupFile readWholeBackupFile(const QString &fileName, const BackupKey &key)
{
    BackupFile backup = readBackupFile(fileName, key);
    if (!backup.faults.isEmpty())
        damaged(fileName,
                QStringLiteral("set %1: %2").arg(backup.faults.first().position).arg(backup.faults.first().text));
    return backup;
}

} // namespace BackupSetFile
