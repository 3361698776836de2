#include "server/maintenance/BackupSets.h"

#include "platform/core/DurableFiles.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/maintenance/DatabaseCheck.h"
#include "server/maintenance/DatabasePages.h"
#include "server/maintenance/ReadAheadVfs.h"
#include "server/schema/LabFunctions.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QHash>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr char FileMagic[8] = {'D', 'R', 'V', 'B', 'A', 'K', 'S', 'T'};
// Version 1 had no keyed hash: its sets cannot be verified.
constexpr quint32 UnauthenticatedVersion = 1;
// Version 2 had one checksum over the payload and no page hashes.
constexpr quint32 WholePayloadVersion = 2;
constexpr quint32 FormatVersion = 3;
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
constexpr qint64 CopyChunk = 4 << 20;
// What a restore reads, checks and writes at a time. Small, as memory touched for the first time
// costs more than the disk's write of it; the writes queued one behind the other keep the disk busy.
constexpr qint64 RestoreChunk = 1 << 20;
// A manifest entry: the page's number and its keyed hash.
constexpr qint64 EntrySize = 4 + PageHasher::HashSize;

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
    out.raw(finished ? set.manifestHash : QByteArray(HashSize, '\0'));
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

qint64 payloadSizeOf(const BackupSetHeader &set)
{
    return qint64(set.storedPages) * (set.pageSize + EntrySize);
}

qint64 manifestOffsetOf(const BackupSetHeader &set)
{
    return set.payloadOffset + qint64(set.storedPages) * set.pageSize;
}

struct BackupFile
{
    quint32 databaseId = 0;
    QList<BackupSetHeader> sets;         // the whole sets, each verified with the key
    QList<BackupSetFault> faults;        // the sets passed over: damaged, missing or built on one
    qint64 wholeLength = FileHeaderSize; // where the next set starts
};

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
    if (QCryptographicHash::hash(body, HashKind) != hash)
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
    try {
        ByteReader in(body);
        in.raw(8);
        at.set.position = int(in.u32());
        at.set.type = BackupSetType(in.u32());
        at.set.finishDate = QDateTime::fromMSecsSinceEpoch(qint64(in.u64()));
        at.set.databaseId = in.u32();
        at.set.basePosition = int(in.u32());
        at.set.pageSize = in.u32();
        at.set.pageCount = in.u32();
        at.set.storedPages = in.u32();
        at.set.payloadSize = qint64(in.u64());
        at.set.manifestHash = in.raw(HashSize);
        at.set.databaseName = QString::fromUtf8(in.raw(in.u32()));
    } catch (const std::out_of_range &) {
        return {SetState::Damaged, {}, QStringLiteral("its header is short")};
    }
    at.set.payloadOffset = offset + headerSize;
    // Against what is left of the file: a size near the top of the range would overflow.
    at.state = at.set.payloadSize > size - at.set.payloadOffset ? SetState::Cut : SetState::Whole;
    return at;
}

const BackupSetHeader *setAt(const QList<BackupSetHeader> &sets, int position)
{
    for (const BackupSetHeader &set : sets)
        if (set.position == position)
            return &set;
    return nullptr;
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

// The sets of the file. A damaged set is passed over with the sets that build on it: the next
// whole set is searched for after it, and the positions between are faults. A finished set that
// the file ends inside is a fault too; only a write that never finished is left out silently.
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
                result.faults.append(
                    {expected, why + QStringLiteral("; nothing after it in the file can be read")});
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

// The file as a whole, for writing a set into it: any fault makes it damaged.
BackupFile readWholeBackupFile(const QString &fileName, const BackupKey &key)
{
    BackupFile backup = readBackupFile(fileName, key);
    if (!backup.faults.isEmpty())
        damaged(fileName, QStringLiteral("set %1: %2").arg(backup.faults.first().position).arg(backup.faults.first().text));
    return backup;
}

void writeAll(QFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(file)));
}

// Backup files and restored databases hold every row of the laboratory: for the server's user only.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void syncToDisk(QFile &file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(file)));
}

// Flushes a file being written to disk in the background, a part at a time, so that the disk
// takes the bytes while the rest are made and the last flush has little left to wait for. A failed
// flush is kept for finish(): the system reports a write error to one flush only.
class FlushBehind
{
public:
    explicit FlushBehind(QFile &file) : m_file(file), m_thread([this] { run(); }) {}
    ~FlushBehind() { stop(); }
    FlushBehind(const FlushBehind &) = delete;
    FlushBehind &operator=(const FlushBehind &) = delete;

    // Counts bytes written; every FlushStep of them asks for a flush, unless one still runs.
    void written(qint64 size)
    {
        m_unflushed += size;
        if (m_unflushed < FlushStep)
            return;
        m_unflushed = 0;
        const std::lock_guard lock(m_mutex);
        m_requested = true;
        m_wake.notify_one();
    }

    // Waits for the background flushes to end and throws when one failed.
    void finish()
    {
        stop();
        if (const int error = m_error)
            throw BackupFileError(QStringLiteral("Cannot write %1: %2")
                                      .arg(QFileInfo(m_file.fileName()).fileName(),
                                           QString::fromLocal8Bit(std::strerror(error))));
    }

private:
    static constexpr qint64 FlushStep = 32 << 20;

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_requested || m_stopping; });
            if (m_stopping)
                return;
            m_requested = false;
            lock.unlock();
            if (::fdatasync(m_file.handle()) != 0 && m_error == 0)
                m_error = errno;
            lock.lock();
        }
    }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    QFile &m_file;
    qint64 m_unflushed = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::atomic<int> m_error{0}; // of the first flush that failed
    std::thread m_thread; // last: it starts once the members it uses are made
};

const BackupSetHeader *lastFullSet(const QList<BackupSetHeader> &sets)
{
    for (auto set = sets.crbegin(); set != sets.crend(); ++set) {
        if (set->type == BackupSetType::Full)
            return &*set;
    }
    return nullptr;
}

// Runs a positional read or write (pread, pwrite) until all the bytes are through.
template <typename Bytes, typename Call>
void wholeAt(Call call, const QString &verb, int fd, Bytes *bytes, qint64 size, qint64 offset, const QString &fileName)
{
    while (size > 0) {
        const ssize_t done = call(fd, bytes, size_t(size), offset);
        if (done <= 0) {
            const QString reason =
                done == 0 ? QStringLiteral("the file ends early") : QString::fromLocal8Bit(std::strerror(errno));
            throw BackupFileError(QStringLiteral("Cannot %1 %2: %3").arg(verb, QFileInfo(fileName).fileName(), reason));
        }
        bytes += done;
        size -= done;
        offset += done;
    }
}

void writeAt(int fd, const char *bytes, qint64 size, qint64 offset, const QString &fileName)
{
    wholeAt(::pwrite, QStringLiteral("write"), fd, bytes, size, offset, fileName);
    // Starts writing the bytes to disk now, beside the rest of the work, so that the flush at the
    // end has little left to wait for. Only a hint: that flush reports any failure.
    ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
}

void readAt(int fd, char *bytes, qint64 size, qint64 offset, const QString &fileName)
{
    wholeAt(::pread, QStringLiteral("read"), fd, bytes, size, offset, fileName);
}

// The manifest of a set, read and checked against the checksum in its header (which the keyed
// hash vouches for).
QByteArray readManifest(QFile &file, const BackupSetHeader &set)
{
    QByteArray manifest(qint64(set.storedPages) * EntrySize, Qt::Uninitialized);
    readAt(file.handle(), manifest.data(), manifest.size(), manifestOffsetOf(set), file.fileName());
    if (QCryptographicHash::hash(manifest, HashKind) != set.manifestHash)
        damaged(file.fileName(), QStringLiteral("the page list of set %1 fails its checksum").arg(set.position));
    return manifest;
}

quint32 entryPage(const QByteArray &manifest, quint32 entry)
{
    return qFromLittleEndian<quint32>(manifest.constData() + entry * EntrySize);
}

QByteArrayView entryHash(const QByteArray &manifest, quint32 entry)
{
    return QByteArrayView(manifest).sliced(entry * EntrySize + 4, PageHasher::HashSize);
}

// Takes the pages of the database as they are copied and stores those the set keeps in slots
// after the set's header, in runs of neighbouring slots; the manifest follows the pages.
// A full set keeps every page, page n in slot n - 1. A differential set keeps the pages whose
// hash differs from the base set's, in the order they come.
class SetPageWriter : public PageReceiver
{
public:
    struct Base
    {
        qint64 pagesOffset = 0;
        QByteArray manifest;
    };

    SetPageWriter(QFile &out, FlushBehind &flusher, qint64 pagesOffset, quint32 pageSize, const PageHasher &hasher,
                  std::optional<Base> base)
        : m_out(out), m_flusher(flusher), m_pagesOffset(pagesOffset), m_pageSize(pageSize), m_hasher(hasher),
          m_base(std::move(base))
    {
    }

    void write(quint32 pageNumber, const char *page) override
    {
        char hash[PageHasher::HashSize];
        m_hasher.hash(page, m_pageSize, hash);
        const std::optional<quint32> slot = slotFor(pageNumber, QByteArrayView(hash, sizeof hash));
        if (!slot)
            return;
        if (*slot >= quint32(m_entries.size() / EntrySize))
            m_entries.resize(qint64(*slot + 1) * EntrySize, '\0');
        char *entry = m_entries.data() + *slot * EntrySize;
        qToLittleEndian(pageNumber, entry);
        std::memcpy(entry + 4, hash, sizeof hash);
        store(*slot, page);
    }

    void read(quint32 pageNumber, char *page) override
    {
        flush();
        if (const std::optional<quint32> slot = storedSlot(pageNumber))
            readAt(m_out.handle(), page, m_pageSize, slotOffset(*slot), m_out.fileName());
        else if (m_base && pageNumber <= m_base->manifest.size() / EntrySize)
            readAt(m_out.handle(), page, m_pageSize, m_base->pagesOffset + qint64(pageNumber - 1) * m_pageSize,
                   m_out.fileName());
        else
            throw BackupFileError(
                QStringLiteral("The database copy read page %1 before it was written.").arg(pageNumber));
    }

    // Writes the manifest after the pages and answers it. Every page of a full set and every
    // page beyond the base of a differential set must have come.
    QByteArray finish(quint32 pageCount)
    {
        flush();
        const quint32 stored = quint32(m_entries.size() / EntrySize);
        const quint32 baseCount = m_base ? quint32(m_base->manifest.size() / EntrySize) : 0;
        quint32 beyondBase = 0;
        for (quint32 entry = 0; entry < stored; ++entry) {
            const quint32 page = entryPage(m_entries, entry);
            if (page == 0 || page > pageCount)
                throw BackupFileError(
                    QStringLiteral("The database copy is not whole: page %1 of %2.").arg(page).arg(pageCount));
            beyondBase += page > baseCount;
        }
        if (beyondBase != pageCount - std::min(pageCount, baseCount) || (!m_base && stored != pageCount))
            throw BackupFileError(QStringLiteral("The database copy is not whole."));
        writeAt(m_out.handle(), m_entries.constData(), m_entries.size(), slotOffset(stored), m_out.fileName());
        return m_entries;
    }

private:
    // The slot that holds the page, when it was stored.
    std::optional<quint32> storedSlot(quint32 pageNumber) const
    {
        if (m_base) {
            const auto slot = m_slots.constFind(pageNumber);
            return slot == m_slots.cend() ? std::nullopt : std::optional<quint32>(*slot);
        }
        const bool stored = pageNumber <= m_entries.size() / EntrySize && entryPage(m_entries, pageNumber - 1) != 0;
        return stored ? std::optional<quint32>(pageNumber - 1) : std::nullopt;
    }

    // Where the page goes; none for a differential set's page that equals the base's.
    std::optional<quint32> slotFor(quint32 pageNumber, QByteArrayView hash)
    {
        if (!m_base)
            return pageNumber - 1;
        if (const std::optional<quint32> slot = storedSlot(pageNumber))
            return slot;
        const QByteArray &base = m_base->manifest;
        if (pageNumber <= base.size() / EntrySize && entryHash(base, pageNumber - 1) == hash)
            return std::nullopt;
        const quint32 slot = quint32(m_slots.size());
        m_slots.insert(pageNumber, slot);
        return slot;
    }

    qint64 slotOffset(quint32 slot) const { return m_pagesOffset + qint64(slot) * m_pageSize; }

    void store(quint32 slot, const char *page)
    {
        const quint32 runSlots = quint32(m_run.size() / m_pageSize);
        if (slot != m_runStart + runSlots || m_run.size() + m_pageSize > CopyChunk) {
            flush();
            m_runStart = slot;
        }
        m_run.append(page, m_pageSize);
    }

    void flush()
    {
        writeAt(m_out.handle(), m_run.constData(), m_run.size(), slotOffset(m_runStart), m_out.fileName());
        m_flusher.written(m_run.size());
        m_run.resize(0); // keeps the buffer
    }

    QFile &m_out;
    FlushBehind &m_flusher;
    const qint64 m_pagesOffset;
    const quint32 m_pageSize;
    const PageHasher &m_hasher;
    const std::optional<Base> m_base;
    QHash<quint32, quint32> m_slots; // page number to slot, for a differential set
    QByteArray m_entries;
    quint32 m_runStart = 0;
    QByteArray m_run;
};

// The whole check of the moment in the connection's open transaction (DatabaseCheck.h).
void checkMoment(db::Connection &database)
{
    QElapsedTimer timer;
    timer.start();
    if (const QString findings = DatabaseCheckFindings(database); !findings.isEmpty())
        throw DatabaseCheckError(findings, timer.elapsed());
}

// Two connections of their own on the live database, each in a read transaction of the same
// moment: one copies the pages, the other checks them, side by side, and the live connection
// stays free. No commit can come between the two transactions' starts while a third connection
// holds the write lock; it takes its turn among the live connection's writers, so the moment
// falls between two of their commits.
struct MomentReaders
{
    explicit MomentReaders(const db::Connection &live)
    try : copier(live.path(), {.vfs = ReadAheadVfsName()}), checker(live.path(), {.vfs = ReadAheadVfsName()}) {
        registerLabFunctions(checker);
        db::Connection gate(live.path(), {.writeGate = live.writeGate()});
        const db::Transaction writersWait(gate);
        for (db::Connection *reader : {&copier, &checker}) {
            // The read transaction starts with the first read and holds until the connection ends.
            reader->execute(QStringLiteral("BEGIN"));
            reader->scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        }
        pageSize = copier.scalar(QStringLiteral("PRAGMA page_size")).toUInt();
    } catch (const db::DbError &error) {
        throw BackupFileError(QStringLiteral("Cannot read the database: %1").arg(error.message()));
    }

    db::Connection copier;
    db::Connection checker;
    quint32 pageSize = 0;
};

// The database file a restore builds, created for the server's user only. Its pages go straight
// from the restore's buffers to the disk (O_DIRECT), past the page cache: the server ends after a
// restore and reads the file afresh, and on a machine short of free memory the cache's room for
// a whole database costs more than the disk's writes. Where the file system or the alignment
// does not allow it, the bytes go through the cache.
class RestoredFile
{
public:
    // Writes from such buffers may go straight to the disk: aligned for any device's blocks.
    static constexpr size_t BufferAlignment = 4096;

    explicit RestoredFile(const QString &fileName) : m_fileName(fileName)
    {
        const QByteArray path = QFile::encodeName(fileName);
        constexpr int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
        m_fd = ::open(path.constData(), flags | O_DIRECT, 0600);
        m_direct = m_fd >= 0;
        if (m_fd < 0 && errno == EINVAL)
            m_fd = ::open(path.constData(), flags, 0600);
        if (m_fd < 0 || ::fchmod(m_fd, 0600) != 0)
            fail();
    }
    ~RestoredFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RestoredFile(const RestoredFile &) = delete;
    RestoredFile &operator=(const RestoredFile &) = delete;

    void write(const char *bytes, qint64 size, qint64 offset)
    {
        if (m_direct) {
            const ssize_t done = ::pwrite(m_fd, bytes, size_t(size), offset);
            if (done == size)
                return;
            // Refused (alignment) or cut short: the rest through the cache, which reports any error.
            if (done > 0) {
                bytes += done;
                size -= done;
                offset += done;
            }
            throughCache();
        }
        writeAt(m_fd, bytes, size, offset, m_fileName);
    }

    // From here on the bytes go through the cache: for pages written one at a time.
    void throughCache()
    {
        if (!m_direct)
            return;
        const int flags = ::fcntl(m_fd, F_GETFL);
        if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_DIRECT) != 0)
            fail();
        m_direct = false;
    }

    // Cuts the file to its size and flushes it to disk.
    void finish(qint64 size)
    {
        if (::ftruncate(m_fd, size) != 0 || ::fsync(m_fd) != 0)
            fail();
    }

    // Closes and removes the file: a restore that failed leaves nothing behind.
    void discard()
    {
        ::close(m_fd);
        m_fd = -1;
        QFile::remove(m_fileName);
    }

private:
    [[noreturn]] void fail() const
    {
        throw BackupFileError(QStringLiteral("Cannot write %1: %2")
                                  .arg(QFileInfo(m_fileName).fileName(), QString::fromLocal8Bit(std::strerror(errno))));
    }

    const QString m_fileName;
    int m_fd = -1;
    bool m_direct = false;
};

// A chunk of pages in memory, aligned so that the restored file may take it straight to disk.
class ChunkBuffer
{
public:
    ChunkBuffer() : m_bytes(static_cast<char *>(std::aligned_alloc(RestoredFile::BufferAlignment, RestoreChunk)))
    {
        if (!m_bytes)
            throw std::bad_alloc();
    }
    char *data() const { return m_bytes.get(); }

private:
    struct Free
    {
        void operator()(char *bytes) const { std::free(bytes); }
    };
    std::unique_ptr<char, Free> m_bytes;
};

// Writes chunks into the restored file on a thread of its own, in the order they come, while
// the next ones are read and checked. Several wait their turn, so that the disk always has the
// next write at hand; a failed write is reported by the next call.
class ChunkWriter
{
public:
    explicit ChunkWriter(RestoredFile &out) : m_out(out), m_thread([this] { run(); })
    {
        for (ChunkBuffer &buffer : m_buffers)
            m_free.push_back(buffer.data());
    }
    ~ChunkWriter() { stop(); }
    ChunkWriter(const ChunkWriter &) = delete;
    ChunkWriter &operator=(const ChunkWriter &) = delete;

    // A buffer to fill, once one is free.
    char *buffer()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty() || m_failure; });
        rethrow();
        char *buffer = m_free.back();
        m_free.pop_back();
        return buffer;
    }

    // Queues the filled buffer's bytes for their place in the file.
    void write(char *buffer, qint64 size, qint64 offset)
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back({buffer, size, offset});
        m_changed.notify_all();
    }

    // Waits until every queued chunk is written.
    void finish()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return (m_queue.empty() && !m_writing) || m_failure; });
        rethrow();
    }

private:
    struct Chunk
    {
        char *buffer;
        qint64 size;
        qint64 offset;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_stopping)
                return;
            const Chunk chunk = m_queue.front();
            m_queue.pop_front();
            m_writing = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                m_out.write(chunk.buffer, chunk.size, chunk.offset);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            m_writing = false;
            m_free.push_back(chunk.buffer);
            if (failure && !m_failure)
                m_failure = failure;
            m_changed.notify_all();
        }
    }

    void rethrow() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    // Ends the thread after the write under way; the queued ones are dropped.
    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    static constexpr int BufferCount = 4;

    RestoredFile &m_out;
    ChunkBuffer m_buffers[BufferCount];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char *> m_free;
    std::deque<Chunk> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: it starts once the members it uses are made
};

// Writes the pages of a set that the restore takes into the restored file, each checked against
// its hash as it goes. A full set gives pages 1 to its page count in order, written in chunks
// behind the reading; a differential set lays its pages over them.
class SetPageReader
{
public:
    SetPageReader(QFile &in, RestoredFile &out, const PageHasher &hasher) : m_in(in), m_out(out), m_hasher(hasher) {}

    void restoreFull(const BackupSetHeader &set)
    {
        const QByteArray manifest = readManifest(m_in, set);
        ChunkWriter writer(m_out);
        forEachChunk(
            set, manifest, [&] { return writer.buffer(); },
            [&](quint32 entry, const char *) {
                if (entryPage(manifest, entry) != entry + 1)
                    damaged(m_in.fileName(), QStringLiteral("set %1 lists its pages out of order").arg(set.position));
            },
            [&](char *chunk, qint64 size, qint64 offset) { writer.write(chunk, size, offset); });
        writer.finish();
    }

    void restoreDifferential(const BackupSetHeader &set, const BackupSetHeader &base)
    {
        const QByteArray manifest = readManifest(m_in, set);
        QList<bool> seen(set.pageCount + 1, false);
        quint32 beyondBase = 0;
        m_out.throughCache();
        const ChunkBuffer buffer;
        forEachChunk(
            set, manifest, [&] { return buffer.data(); },
            [&](quint32 entry, const char *page) {
                const quint32 number = entryPage(manifest, entry);
                if (number < 1 || number > set.pageCount || seen[number])
                    damaged(m_in.fileName(), QStringLiteral("set %1 names page %2").arg(set.position).arg(number));
                seen[number] = true;
                beyondBase += number > base.pageCount;
                m_out.write(page, set.pageSize, qint64(number - 1) * set.pageSize);
            },
            [](char *, qint64, qint64) {});
        // The pages beyond the base's are all in this set: the rebuilt file has no holes.
        if (beyondBase != set.pageCount - std::min(set.pageCount, base.pageCount))
            damaged(m_in.fileName(), QStringLiteral("set %1 lacks pages").arg(set.position));
    }

private:
    // Reads the set's pages in chunks, each into the buffer that nextBuffer gives, and checks each
    // page against its manifest entry; takePage gets each page, takeChunk each whole chunk with
    // the offset of its pages in the database.
    template <typename NextBuffer, typename TakePage, typename TakeChunk>
    void forEachChunk(const BackupSetHeader &set, const QByteArray &manifest, NextBuffer nextBuffer,
                      TakePage takePage, TakeChunk takeChunk)
    {
        const quint32 chunkPages = quint32(std::max<qint64>(1, RestoreChunk / set.pageSize));
        char hash[PageHasher::HashSize];
        for (quint32 first = 0; first < set.storedPages; first += chunkPages) {
            const quint32 count = std::min(chunkPages, set.storedPages - first);
            char *chunk = nextBuffer();
            const qint64 size = qint64(count) * set.pageSize;
            readAt(m_in.handle(), chunk, size, set.payloadOffset + qint64(first) * set.pageSize, m_in.fileName());
            for (quint32 index = 0; index < count; ++index) {
                const char *page = chunk + qint64(index) * set.pageSize;
                m_hasher.hash(page, set.pageSize, hash);
                if (entryHash(manifest, first + index) != QByteArrayView(hash, sizeof hash))
                    damaged(m_in.fileName(), QStringLiteral("page %1 of set %2 fails its hash")
                                                 .arg(entryPage(manifest, first + index))
                                                 .arg(set.position));
                takePage(first + index, page);
            }
            takeChunk(chunk, size, qint64(first) * set.pageSize);
        }
    }

    QFile &m_in;
    RestoredFile &m_out;
    const PageHasher &m_hasher;
};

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

QList<BackupSetHeader> ReadBackupSets(const QString &fileName, const BackupKey &key)
{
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
    if (!out.open(newFile ? QIODevice::ReadWrite | QIODevice::NewOnly : QIODevice::ReadWrite, OwnerOnly)
        || !out.setPermissions(OwnerOnly))
        throw BackupFileError(QStringLiteral("Cannot write the backup file %1").arg(fileError(out)));
    try {
        MomentReaders moment(live);
        const quint32 pageSize = moment.pageSize;
        // A set that would not restore is not worth writing; the check runs beside the copy.
        auto check = std::async(std::launch::async, [&moment] { checkMoment(moment.checker); });

        const BackupSetHeader *base = lastFullSet(existing.sets);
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
        if (!out.flush())
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
        set.payloadOffset = out.pos();

        const PageHasher hasher(key);
        FlushBehind flusher(out);
        SetPageWriter pages(out, flusher, set.payloadOffset, pageSize, hasher, std::move(baseManifest));
        set.pageCount = CopyDatabasePages(moment.copier.handle(), pageSize, pages);
        const QByteArray manifest = pages.finish(set.pageCount);
        check.get();

        set.storedPages = quint32(manifest.size() / EntrySize);
        set.payloadSize = payloadSizeOf(set);
        set.manifestHash = QCryptographicHash::hash(manifest, HashKind);
        // The payload is on disk before the header that makes the set whole.
        flusher.finish();
        syncToDisk(out);
        if (!out.seek(setOffset))
            throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(out)));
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
    for (const BackupSetFault &fault : backup.faults)
        if (fault.position == position)
            throw BackupFileError(
                QStringLiteral("Set %1 of the backup file %2 cannot be restored: %3.").arg(position).arg(fileName, fault.text));
    const BackupSetHeader *found = setAt(backup.sets, position);
    if (!found)
        throw BackupFileError(QStringLiteral("The backup file %1 holds no set %2.").arg(fileName).arg(position));
    const BackupSetHeader &chosen = *found;
    const BackupSetHeader &full = chosen.type == BackupSetType::Full ? chosen : *setAt(backup.sets, chosen.basePosition);

    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupFileError(QStringLiteral("Cannot read the backup file %1").arg(fileError(in)));
    RestoredFile out(target);
    try {
        const PageHasher hasher(key);
        SetPageReader pages(in, out, hasher);
        pages.restoreFull(full);
        if (chosen.type == BackupSetType::Differential)
            pages.restoreDifferential(chosen, full);
        out.finish(qint64(chosen.pageCount) * chosen.pageSize);
    } catch (...) {
        out.discard();
        throw;
    }
    return chosen;
}
