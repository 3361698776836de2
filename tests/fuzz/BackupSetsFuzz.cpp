// Feeds arbitrary bytes to the backup-set reader as a monthly backup file: lists its sets as the
// restore window does and rebuilds each listed set into a database file as the restore does.
// Only AppError may come out; a crash, any other exception, or a rebuilt file larger than the
// backup file it came from is a finding.
// Mutated bytes would almost never pass the page hashes, the checksums and the keyed hash, so
// before the file is written every set whose header checksum is not zero (zero marks a set never
// finished) gets its page hashes, checksums and keyed hash (with the fuzz key) made right: the
// fields behind them are what is fuzzed.

#include "platform/core/Errors.h"
#include "server/maintenance/BackupSets.h"
#include "tests/fuzz/FuzzBackupKey.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const QTemporaryDir &Folder()
{
    static QTemporaryDir *folder = new QTemporaryDir;
    return *folder;
}

constexpr qsizetype HashSize = 32;
constexpr qsizetype ClosingSize = HashSize + BackupKey::MacSize; // the checksum, then the keyed hash
constexpr qsizetype PageSizeAt = 32; // within a set header
constexpr qsizetype StoredPagesAt = 40;
constexpr qsizetype PayloadSizeAt = 44;
constexpr qsizetype ManifestHashAt = 52;
constexpr qsizetype EntrySize = 4 + PageHasher::HashSize; // page number, page hash

QByteArray hashOf(const QByteArray &bytes, qsizetype from, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(bytes).sliced(from, size), QCryptographicHash::Blake2b_256);
}

// Gives each page of the payload (its pages, then their list) its right page hash in the list,
// and the list its checksum in the header, when the payload has the size its page counts say.
void sealPages(QByteArray &bytes, qsizetype offset, qsizetype payloadAt, quint64 payloadSize)
{
    const quint64 pageSize = qFromLittleEndian<quint32>(bytes.constData() + offset + PageSizeAt);
    const quint64 storedPages = qFromLittleEndian<quint32>(bytes.constData() + offset + StoredPagesAt);
    if (payloadSize != storedPages * (pageSize + EntrySize))
        return;
    const PageHasher hasher(FuzzBackupKey());
    const qsizetype manifestAt = payloadAt + qsizetype(storedPages * pageSize);
    for (quint64 page = 0; page < storedPages; ++page)
        hasher.hash(bytes.constData() + payloadAt + page * pageSize, qsizetype(pageSize),
                    bytes.data() + manifestAt + page * EntrySize + 4);
    bytes.replace(offset + ManifestHashAt, HashSize, hashOf(bytes, manifestAt, qsizetype(storedPages * EntrySize)));
}

void sealSets(QByteArray &bytes)
{
    qsizetype offset = 16;
    while (offset + 8 <= bytes.size()) {
        const qsizetype headerSize = qFromLittleEndian<quint32>(bytes.constData() + offset + 4);
        if (headerSize < ManifestHashAt + HashSize + ClosingSize || headerSize > bytes.size() - offset)
            return;
        const qsizetype hashAt = offset + headerSize - ClosingSize;
        if (QByteArrayView(bytes).sliced(hashAt, HashSize) == QByteArray(HashSize, '\0'))
            return;
        const qsizetype payloadAt = offset + headerSize;
        const quint64 payloadSize = qFromLittleEndian<quint64>(bytes.constData() + offset + PayloadSizeAt);
        const bool payloadFits = payloadSize <= quint64(bytes.size() - payloadAt);
        if (payloadFits)
            sealPages(bytes, offset, payloadAt, payloadSize);
        const qsizetype bodySize = hashAt - offset;
        bytes.replace(hashAt, ClosingSize,
                      hashOf(bytes, offset, bodySize) + FuzzBackupKey().mac(QByteArrayView(bytes).sliced(offset, bodySize)));
        if (!payloadFits)
            return;
        offset = payloadAt + qsizetype(payloadSize);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString fileName = Folder().filePath(QStringLiteral("202601.bak"));
    const QString target = Folder().filePath(QStringLiteral("Dravenor.db.restore"));
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    sealSets(bytes);
    {
        QFile file(fileName);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(bytes) == bytes.size());
    }
    // The identity the restore expects is the one the file claims, so that the sets get read.
    const quint32 identity = size >= 16 ? qFromLittleEndian<quint32>(data + 12) : 0;

    QList<BackupSetHeader> sets;
    try {
        sets = ReadBackupSets(fileName, FuzzBackupKey());
    } catch (const AppError &) {
        return 0;
    }
    for (const BackupSetHeader &set : sets) {
        // What the restore window shows of a set.
        (void)set.finishDate.toString(Qt::ISODateWithMs);
        try {
            const BackupSetHeader built = BuildBackupState(fileName, set.position, identity, target, FuzzBackupKey());
            require(built.position == set.position);
            // Every page of the rebuilt database comes from the file.
            require(QFileInfo(target).size() <= qint64(size));
        } catch (const AppError &) {
            require(!QFileInfo::exists(target));
        }
    }
    QFile::remove(target);
    return 0;
}
