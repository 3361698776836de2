#include "server/maintenance/BackupSets.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "server/schema/LabFunctions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr char FileMagic[8] = {'D', 'R', 'V', 'B', 'A', 'K', 'S', 'T'};
// Version 1 had no keyed hash: its sets cannot be verified.
constexpr quint32 UnauthenticatedVersion = 1;
constexpr quint32 FormatVersion = 2;
constexpr qint64 FileHeaderSize = 16;
constexpr char SetMagic[4] = {'D', 'S', 'E', 'T'};
constexpr auto HashKind = QCryptographicHash::Blake2b_256;
constexpr int HashSize = 32;
constexpr int MacSize = int(BackupKey::MacSize);
// What closes a set header: the checksum and the keyed hash of the bytes before them.
constexpr quint32 ClosingSize = HashSize + MacSize;
// Everything of a set header but its name and its closing hashes.
constexpr quint32 FixedHeaderSize = 4 + 4 + 4 + 4 + 8 + 4 + 4 + 4 + 4 + 4 + 8 + HashSize + 4;
constexpr quint32 MaxNameSize = 4096;
constexpr qint64 CopyChunk = 1 << 20;

QString fileError(const QFile &file)
{
    return QStringLiteral("%1: %2").arg(QFileInfo(file.fileName()).fileName(), file.errorString());
}

[[noreturn]] void damaged(const QString &fileName, const QString &what)
{
    throw BackupFileError(QStringLiteral("The backup file %1 is damaged: %2.").arg(fileName, what));
}

class ByteWriter
{
public:
    void u32(quint32 value) { append(qToLittleEndian(value)); }
    void u64(quint64 value) { append(qToLittleEndian(value)); }
    void raw(const QByteArray &bytes) { m_bytes.append(bytes); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    template <typename T>
    void append(T value)
    {
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    QByteArray m_bytes;
};

class ByteReader
{
public:
    explicit ByteReader(const QByteArray &bytes) : m_bytes(bytes) {}
    quint32 u32() { return qFromLittleEndian<quint32>(take(4).constData()); }
    quint64 u64() { return qFromLittleEndian<quint64>(take(8).constData()); }
    QByteArray raw(qsizetype size) { return take(size); }

private:
    QByteArray take(qsizetype size)
    {
        if (m_position + size > m_bytes.size())
            throw std::out_of_range("short header");
        const QByteArray part = m_bytes.mid(m_position, size);
        m_position += size;
        return part;
    }
    const QByteArray &m_bytes;
    qsizetype m_position = 0;
};

QByteArray encodeSetHeader(const BackupSetHeader &set, bool finished, const BackupKey &key)
{
    const QByteArray name = set.databaseName.toUtf8().left(MaxNameSize);
    ByteWriter out;
    out.raw(QByteArray(SetMagic, 4));
    out.u32(FixedHeaderSize + quint32(name.size()) + ClosingSize);
    out.u32(quint32(set.position));
    out.u32(quint32(set.type));
    out.u64(quint64(set.finishDate.toMSecsSinceEpoch()));
    out.u32(set.databaseId);
    out.u32(quint32(set.basePosition));
    out.u32(set.pageSize);
    out.u32(set.pageCount);
    out.u32(set.storedPages);
    out.u64(quint64(set.payloadSize));
    out.raw(finished ? set.payloadHash : QByteArray(HashSize, '\0'));
    out.u32(quint32(name.size()));
    out.raw(name);
    // A header still carrying zeros here is one whose set was never finished.
    if (!finished)
        return out.bytes() + QByteArray(ClosingSize, '\0');
    const QByteArray body = out.bytes();
    return body + QCryptographicHash::hash(body, HashKind) + key.mac(body);
}

bool validPageSize(quint32 size)
{
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

qint64 recordSize(const BackupSetHeader &set)
{
    return set.type == BackupSetType::Full ? set.pageSize : 4 + qint64(set.pageSize);
}

struct BackupFile
{
    quint32 databaseId = 0;
    QList<BackupSetHeader> sets;
    qint64 wholeLength = FileHeaderSize; // where the next set starts
};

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
        throw UnverifiedBackupError(QStringLiteral("The backup file %1 was written before backup sets were authenticated: "
                                                   "its sets cannot be verified and are not restored.")
                                        .arg(fileName));
    if (version != FormatVersion)
        throw BackupFileError(QStringLiteral("The backup file %1 was written by another version.").arg(fileName));

    BackupFile result;
    result.databaseId = qFromLittleEndian<quint32>(head.constData() + 12);
    const qint64 size = file.size();
    qint64 offset = FileHeaderSize;
    while (offset < size) {
        file.seek(offset);
        const QByteArray start = file.read(8);
        if (start.size() < 8)
            break; // cut short
        if (!start.startsWith(QByteArray(SetMagic, 4)))
            damaged(fileName, QStringLiteral("no set starts at byte %1").arg(offset));
        const quint32 headerSize = qFromLittleEndian<quint32>(start.constData() + 4);
        if (headerSize < FixedHeaderSize + ClosingSize || headerSize > FixedHeaderSize + MaxNameSize + ClosingSize)
            damaged(fileName, QStringLiteral("the set at byte %1 has a bad header").arg(offset));
        if (offset + headerSize > size)
            break;
        file.seek(offset);
        const QByteArray header = file.read(headerSize);
        const QByteArray body = header.left(headerSize - ClosingSize);
        const QByteArray hash = header.mid(body.size(), HashSize);
        if (hash == QByteArray(HashSize, '\0'))
            break; // a set whose writing never finished
        if (QCryptographicHash::hash(body, HashKind) != hash)
            damaged(fileName, QStringLiteral("the header of set %1 fails its checksum").arg(result.sets.size() + 1));
        // The header holds the payload's checksum, so the keyed hash vouches for the payload too.
        if (!key.verifies(body, header.right(MacSize)))
            throw UnverifiedBackupError(QStringLiteral("Set %1 of the backup file %2 does not verify with this server's "
                                                       "backup key: it was changed after it was written, or written by "
                                                       "another server. Nothing is restored from this file.")
                                            .arg(result.sets.size() + 1)
                                            .arg(fileName));

        BackupSetHeader set;
        try {
            ByteReader in(body);
            in.raw(8);
            set.position = int(in.u32());
            set.type = BackupSetType(in.u32());
            set.finishDate = QDateTime::fromMSecsSinceEpoch(qint64(in.u64()));
            set.databaseId = in.u32();
            set.basePosition = int(in.u32());
            set.pageSize = in.u32();
            set.pageCount = in.u32();
            set.storedPages = in.u32();
            set.payloadSize = qint64(in.u64());
            set.payloadHash = in.raw(HashSize);
            set.databaseName = QString::fromUtf8(in.raw(in.u32()));
        } catch (const std::out_of_range &) {
            damaged(fileName, QStringLiteral("the header of set %1 is short").arg(result.sets.size() + 1));
        }
        set.payloadOffset = offset + headerSize;
        // Against what is left of the file: a size near the top of the range would overflow.
        if (set.payloadSize > size - set.payloadOffset)
            break;

        const bool full = set.type == BackupSetType::Full;
        const bool consistent =
            set.position == result.sets.size() + 1 && (full || set.type == BackupSetType::Differential)
            && set.databaseId == result.databaseId && validPageSize(set.pageSize)
            && set.payloadSize == qint64(set.storedPages) * recordSize(set)
            && (full ? set.basePosition == 0 && set.storedPages == set.pageCount
                     : set.basePosition >= 1 && set.basePosition < set.position
                           && result.sets[set.basePosition - 1].type == BackupSetType::Full
                           && result.sets[set.basePosition - 1].pageSize == set.pageSize
                           // Pages beyond the base's count are all stored, so the rebuilt file
                           // never outgrows the pages the file holds.
                           && set.pageCount <= qint64(result.sets[set.basePosition - 1].pageCount) + set.storedPages);
        if (!consistent)
            damaged(fileName, QStringLiteral("set %1 does not fit the file").arg(result.sets.size() + 1));
        result.sets.append(set);
        offset = set.payloadOffset + set.payloadSize;
        result.wholeLength = offset;
    }
    return result;
}

void writeAll(QFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(file)));
}

QByteArray readExactly(QFile &file, qint64 size)
{
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        throw BackupFileError(QStringLiteral("Cannot read %1").arg(fileError(file)));
    return bytes;
}

void syncToDisk(QFile &file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(file)));
}

// The live database's pages at one moment, in a file of their own that goes with the object.
class Snapshot
{
public:
    Snapshot(db::Connection &live, const QString &path) : m_path(path)
    {
        removeFiles();
        sqlite3 *target = nullptr;
        int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &target,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(target, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // One step: the copy is read in one read transaction, so it is one moment of the
            // database while other connections write on.
            sqlite3_backup *copy = sqlite3_backup_init(target, "main", live.handle(), "main");
            if (!copy) {
                rc = sqlite3_errcode(target);
            } else {
                rc = sqlite3_backup_step(copy, -1);
                sqlite3_backup_finish(copy);
                if (rc == SQLITE_DONE)
                    rc = SQLITE_OK;
            }
        }
        const QString error = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
        sqlite3_close_v2(target);
        if (rc != SQLITE_OK) {
            QFile::remove(m_path);
            throw BackupFileError(QStringLiteral("Cannot copy the database: %1").arg(error));
        }

        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            QFile::remove(m_path);
            throw BackupFileError(QStringLiteral("Cannot read the database copy %1").arg(fileError(file)));
        }
        const QByteArray head = file.read(100);
        const quint32 sizeField = head.size() == 100 ? qFromBigEndian<quint16>(head.constData() + 16) : 0;
        m_pageSize = sizeField == 1 ? 65536 : sizeField;
        if (!validPageSize(m_pageSize) || file.size() % m_pageSize != 0) {
            QFile::remove(m_path);
            throw BackupFileError(QStringLiteral("The database copy has no valid page size."));
        }
        m_pageCount = quint32(file.size() / m_pageSize);
        file.close();
        try {
            // A set that would not restore is not worth writing.
            CheckDatabaseIntegrity(m_path);
        } catch (...) {
            removeFiles();
            throw;
        }
    }
    ~Snapshot() { removeFiles(); }
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    const QString &path() const { return m_path; }
    quint32 pageSize() const { return m_pageSize; }
    quint32 pageCount() const { return m_pageCount; }

private:
    void removeFiles() const
    {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
    }

    QString m_path;
    quint32 m_pageSize = 0;
    quint32 m_pageCount = 0;
};

const BackupSetHeader *lastFullSet(const QList<BackupSetHeader> &sets)
{
    for (auto set = sets.crbegin(); set != sets.crend(); ++set) {
        if (set->type == BackupSetType::Full)
            return &*set;
    }
    return nullptr;
}

// Writes the payload of the set into out and answers the number of pages it holds.
quint32 writePayload(QFile &out, QFile &pages, const BackupSetHeader &set, const QString &fileName,
                     const BackupSetHeader *base, QCryptographicHash &hash)
{
    const qint64 pageSize = set.pageSize;
    if (!base) {
        for (qint64 left = qint64(set.pageCount) * pageSize; left > 0;) {
            const QByteArray chunk = readExactly(pages, std::min(left, CopyChunk / pageSize * pageSize));
            hash.addData(chunk);
            writeAll(out, chunk);
            left -= chunk.size();
        }
        return set.pageCount;
    }
    QFile baseFile(fileName);
    if (!baseFile.open(QIODevice::ReadOnly) || !baseFile.seek(base->payloadOffset))
        throw BackupFileError(QStringLiteral("Cannot read the backup file %1").arg(fileError(baseFile)));
    quint32 stored = 0;
    for (quint32 page = 1; page <= set.pageCount; ++page) {
        const QByteArray current = readExactly(pages, pageSize);
        if (page <= base->pageCount && readExactly(baseFile, pageSize) == current)
            continue;
        const quint32 number = qToLittleEndian(page);
        const QByteArray record = QByteArray(reinterpret_cast<const char *>(&number), 4) + current;
        hash.addData(record);
        writeAll(out, record);
        ++stored;
    }
    return stored;
}

} // namespace

quint32 DatabaseIdentity(db::Connection &database)
{
    return quint32(database.scalar(QStringLiteral("PRAGMA application_id")).toLongLong());
}

quint32 EnsureDatabaseIdentity(db::Connection &database)
{
    if (const quint32 id = DatabaseIdentity(database))
        return id;
    quint32 id = 0;
    while (id == 0)
        id = QRandomGenerator::system()->generate();
    database.execute(QStringLiteral("PRAGMA application_id = %1").arg(qint32(id)));
    return id;
}

void CheckDatabaseIntegrity(const QString &path)
{
    QStringList findings;
    try {
        db::Connection check(path);
        registerLabFunctions(check);
        db::Statement statement = check.prepare(QStringLiteral("PRAGMA integrity_check"));
        while (statement.next() && findings.size() < 5)
            findings.append(statement.toText(0));
    } catch (const db::DbError &error) {
        findings.append(error.message());
    }
    if (findings != QStringList{QStringLiteral("ok")})
        throw BackupFileError(QStringLiteral("The database fails its check: %1").arg(findings.join(QStringLiteral("; "))));
}

QList<BackupSetHeader> ReadBackupSets(const QString &fileName, const BackupKey &key)
{
    return readBackupFile(fileName, key).sets;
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
            existing = readBackupFile(fileName, key);
        } catch (const BackupFileError &error) {
            throw UnusableBackupFileError(error.message());
        }
        if (existing.databaseId != id)
            throw ForeignBackupError(QStringLiteral("The backup file %1 belongs to another database.").arg(fileName));
    }

    const Snapshot snapshot(live, fileName + QStringLiteral(".snapshot"));
    const BackupSetHeader *base = lastFullSet(existing.sets);
    if (wanted != BackupSetType::Differential || !base || base->pageSize != snapshot.pageSize())
        base = nullptr;

    BackupSetHeader set;
    set.position = int(existing.sets.size()) + 1;
    set.type = base ? BackupSetType::Differential : BackupSetType::Full;
    set.finishDate = finishDate;
    set.databaseName = databaseName;
    set.databaseId = id;
    set.basePosition = base ? base->position : 0;
    set.pageSize = snapshot.pageSize();
    set.pageCount = snapshot.pageCount();

    QFile out(fileName);
    if (!out.open(newFile ? QIODevice::WriteOnly | QIODevice::NewOnly : QIODevice::ReadWrite))
        throw BackupFileError(QStringLiteral("Cannot write the backup file %1").arg(fileError(out)));
    try {
        if (newFile) {
            ByteWriter head;
            head.raw(QByteArray(FileMagic, 8));
            head.u32(FormatVersion);
            head.u32(id);
            writeAll(out, head.bytes());
        } else if (!out.resize(existing.wholeLength) || !out.seek(existing.wholeLength)) {
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
        }
        const qint64 setOffset = out.pos();
        writeAll(out, encodeSetHeader(set, false, key));
        set.payloadOffset = out.pos();

        QFile pages(snapshot.path());
        if (!pages.open(QIODevice::ReadOnly))
            throw BackupFileError(QStringLiteral("Cannot read the database copy %1").arg(fileError(pages)));
        QCryptographicHash hash(HashKind);
        set.storedPages = writePayload(out, pages, set, fileName, base, hash);
        set.payloadSize = qint64(set.storedPages) * recordSize(set);
        set.payloadHash = hash.result();
        // The payload is on disk before the header that makes the set whole.
        syncToDisk(out);
        if (!out.seek(setOffset))
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
        writeAll(out, encodeSetHeader(set, true, key));
        syncToDisk(out);
    } catch (...) {
        if (newFile) {
            out.close();
            QFile::remove(fileName);
        } else {
            out.resize(existing.wholeLength);
        }
        throw;
    }
    return set;
}

BackupSetHeader BuildBackupState(const QString &fileName, int position, quint32 expectedDatabaseId,
                                 const QString &target, const BackupKey &key)
{
    const BackupFile backup = readBackupFile(fileName, key);
    if (backup.databaseId != expectedDatabaseId)
        throw ForeignBackupError(QStringLiteral("The backup file %1 belongs to another database.").arg(fileName));
    if (position < 1 || position > backup.sets.size())
        throw BackupFileError(QStringLiteral("The backup file %1 holds no set %2.").arg(fileName).arg(position));
    const BackupSetHeader &chosen = backup.sets[position - 1];
    const BackupSetHeader &full =
        chosen.type == BackupSetType::Full ? chosen : backup.sets[chosen.basePosition - 1];

    QFile in(fileName);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupFileError(QStringLiteral("Cannot read the backup file %1").arg(fileError(in)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
    try {
        auto checkPayload = [&](const BackupSetHeader &set, QCryptographicHash &hash) {
            if (hash.result() != set.payloadHash)
                damaged(fileName, QStringLiteral("the data of set %1 fail their checksum").arg(set.position));
        };
        QCryptographicHash fullHash(HashKind);
        in.seek(full.payloadOffset);
        for (qint64 left = full.payloadSize; left > 0;) {
            const QByteArray chunk = readExactly(in, std::min(left, CopyChunk));
            fullHash.addData(chunk);
            writeAll(out, chunk);
            left -= chunk.size();
        }
        checkPayload(full, fullHash);

        if (chosen.type == BackupSetType::Differential) {
            QCryptographicHash diffHash(HashKind);
            in.seek(chosen.payloadOffset);
            for (quint32 record = 0; record < chosen.storedPages; ++record) {
                const QByteArray bytes = readExactly(in, recordSize(chosen));
                diffHash.addData(bytes);
                const quint32 page = qFromLittleEndian<quint32>(bytes.constData());
                if (page < 1 || page > chosen.pageCount)
                    damaged(fileName, QStringLiteral("set %1 names page %2").arg(chosen.position).arg(page));
                if (!out.seek(qint64(page - 1) * chosen.pageSize))
                    throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
                writeAll(out, bytes.mid(4));
            }
            checkPayload(chosen, diffHash);
        }
        if (!out.resize(qint64(chosen.pageCount) * chosen.pageSize))
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
        syncToDisk(out);
    } catch (...) {
        out.close();
        QFile::remove(target);
        throw;
    }
    return chosen;
}
