/*
 * Encodes and decodes the fixed little-endian layout of a backup file: a 16-byte file header, then
 * for each set a header followed by its payload of stored pages and their manifest. ByteWriter
 * builds set headers field by field, and ByteReader takes them apart, failing on short input
 * instead of reading past the end. An unfinished header carries zeros in place of its manifest
 * hash and closing hashes but has the same length as the finished one, so the header can be
 * rewritten in place once the payload is known. The remaining helpers locate a set's manifest,
 * read it and check its checksum, and pick entries and sets out of it.
 */
#include "server/maintenance/BackupFormat.h"

#include "server/maintenance/BackupErrors.h"
#include "server/maintenance/BackupFileIo.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <stdexcept>

namespace BackupSetFile {

namespace {

class ByteWriter
{
public:
    // qToLittleEndian puts the value into file byte order on any host; append then copies its raw
    // bytes.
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

// ByteReader keeps a reference to the bytes, so they must outlive it. take throws out_of_range
// when fewer than size bytes remain, which decodeSetHeader turns into no header.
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

} // namespace

QByteArray checksum(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

QByteArray encodeFileHeader(quint32 databaseId)
{
    ByteWriter head;
    head.raw(QByteArray(FileMagic, 8));
    head.u32(FormatVersion);
    head.u32(databaseId);
    return head.bytes();
}

QByteArray encodeSetHeader(const BackupSetHeader &set, bool finished, const BackupKey &key)
{
    const QByteArray name = set.databaseName.toUtf8().left(MaxNameSize);
    ByteWriter out;
    out.raw(QByteArray(SetMagic, 4));
    // The header's whole length: the fixed part is 88 bytes, so a two-byte name gives 88 + 2 + 64
    // = 154.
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
    // The checksum and the keyed hash both cover the body only, in that order, making up the
    // ClosingSize bytes.
    return body + checksum(body) + key.mac(body);
}

std::optional<BackupSetHeader> decodeSetHeader(const QByteArray &body)
{
    BackupSetHeader set;
    try {
        ByteReader in(body);
        // Skips the four magic bytes and the length field; decoding starts at the position.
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
        set.manifestHash = in.raw(HashSize);
        // The name's length comes from the bytes themselves. A length beyond what remains makes
        // take throw, so the answer is none.
        set.databaseName = QString::fromUtf8(in.raw(in.u32()));
    } catch (const std::out_of_range &) {
        return std::nullopt;
    }
    return set;
}

bool validPageSize(quint32 size)
{
    // A power of two has a single set bit, so size & (size - 1) is zero. 4096 & 4095 is 0 and
    // passes; 3000 fails.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

qint64 payloadSizeOf(const BackupSetHeader &set)
{
    // Each stored page takes its bytes plus one 20-byte manifest entry: 10 pages of 4096 give 10 ×
    // 4116 = 41160.
    return qint64(set.storedPages) * (set.pageSize + EntrySize);
}

qint64 manifestOffsetOf(const BackupSetHeader &set)
{
    // The payload holds all stored pages first, with the manifest directly after them.
    return set.payloadOffset + qint64(set.storedPages) * set.pageSize;
}

void damaged(const QString &fileName, const QString &what)
{
    throw BackupFileError(QStringLiteral("The backup file %1 is damaged: %2.").arg(fileName, what));
}

QByteArray readManifest(QFile &file, const BackupSetHeader &set)
{
    QByteArray manifest(qint64(set.storedPages) * EntrySize, Qt::Uninitialized);
    readAt(file.handle(), manifest.data(), manifest.size(), manifestOffsetOf(set), file.fileName());
    if (checksum(manifest) != set.manifestHash)
        damaged(file.fileName(), QStringLiteral("the page list of set %1 fails its checksum").arg(set.position));
    return manifest;
}

quint32 entryPage(const QByteArray &manifest, quint32 entry)
{
    // Entry n starts at byte n × 20, and its first four bytes are the page number in little-endian
    // order.
    return qFromLittleEndian<quint32>(manifest.constData() + entry * EntrySize);
}

QByteArrayView entryHash(const QByteArray &manifest, quint32 entry)
{
    // The 16 hash bytes follow the page number: entry 3 has its hash at bytes 64 to 79.
    return QByteArrayView(manifest).sliced(entry * EntrySize + 4, PageHasher::HashSize);
}

const BackupSetHeader *setAt(const QList<BackupSetHeader> &sets, int position)
{
    // A linear scan that answers a pointer into the list, usable only while the list is left
    // unchanged.
    for (const BackupSetHeader &set : sets)
        if (set.position == position)
            return &set;
    return nullptr;
}

const BackupSetHeader *lastFullSet(const QList<BackupSetHeader> &sets)
{
    // Scanning from the end finds the latest full set in list order.
    for (auto set = sets.crbegin(); set != sets.crend(); ++set) {
        if (set->type == BackupSetType::Full)
            return &*set;
    }
    return nullptr;
}

} // namespace BackupSetFile
