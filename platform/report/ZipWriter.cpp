/*
 * Builds a ZIP archive in memory. Each add writes an entry's local header and raw bytes to m_body
 * at once and keeps its name, CRC-32, size and offset in m_entries. archive then writes a central
 * directory from those records after the body and ends with the record that points back to that
 * directory. Nothing is compressed, so every size is written twice with the same value, and every
 * entry carries the same fixed date and no time.
 */
#include "platform/report/ZipWriter.h"

#include "platform/core/Errors.h"

#include <array>
#include <limits>

namespace {

constexpr quint16 VersionNeeded = 20;
constexpr quint16 Utf8Names = 0x0800;
// DOS dates pack the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in bits
// 0 to 4, so 0, 1 and 1 give 32 + 1 = 33.
constexpr quint16 DosDate1980 = (0 << 9) | (1 << 5) | 1; // 1 January 1980

// Little-endian, as ZIP fields are: 0x1234 appends 0x34, then 0x12.
void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, quint16(value & 0xFFFF));
    put16(out, quint16(value >> 16));
}

// Lookup table for the reflected CRC-32: entry n is n after eight shift-and-xor steps, so Crc32
// can fold in a whole byte per step.
std::array<quint32, 256> CrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

quint32 Crc32(const QByteArray &data)
{
    // A local static is built once on first use, even when several threads call at once.
    static const std::array<quint32, 256> table = CrcTable();
    // CRC-32 starts from all ones and inverts at the end, so empty data gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace

void ZipWriter::add(const QString &name, const QByteArray &data)
{
    constexpr qint64 Largest = std::numeric_limits<quint32>::max();
    // Offsets and sizes are 32-bit fields and the entry count is a 16-bit one, so the limits are
    // checked before anything is written, and a refused add leaves the archive as it was.
    if (m_body.size() + data.size() + 1024 > Largest || m_entries.size() >= 0xFFFF)
        throw AppError(QStringLiteral("The document is too large for its archive."));
    // The offset is the body size before this header, where the central directory will look for
    // the entry.
    Entry entry{name.toUtf8(), Crc32(data), quint32(data.size()), quint32(m_body.size())};
    put32(m_body, 0x04034b50);
    put16(m_body, VersionNeeded);
    put16(m_body, Utf8Names);
    put16(m_body, 0); // stored
    put16(m_body, 0); // time
    put16(m_body, DosDate1980);
    put32(m_body, entry.crc);
    put32(m_body, entry.size);
    put32(m_body, entry.size);
    put16(m_body, quint16(entry.name.size()));
    put16(m_body, 0); // no extra field
    m_body.append(entry.name);
    m_body.append(data);
    m_entries.push_back(std::move(entry));
}

// Rebuilds the directory on each call without changing the body, so it can be called again after
// more adds.
QByteArray ZipWriter::archive() const
{
    QByteArray directory;
    for (const Entry &entry : m_entries) {
        put32(directory, 0x02014b50);
        put16(directory, VersionNeeded);
        put16(directory, VersionNeeded);
        put16(directory, Utf8Names);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, DosDate1980);
        put32(directory, entry.crc);
        put32(directory, entry.size);
        put32(directory, entry.size);
        put16(directory, quint16(entry.name.size()));
        put16(directory, 0); // extra
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, entry.offset);
        directory.append(entry.name);
    }
    QByteArray result = m_body + directory;
    put32(result, 0x06054b50);
    put16(result, 0);
    put16(result, 0);
    put16(result, quint16(m_entries.size()));
    put16(result, quint16(m_entries.size()));
    put32(result, quint32(directory.size()));
    // The directory starts right after the body, so its offset is the body size.
    put32(result, quint32(m_body.size()));
    put16(result, 0); // comment
    return result;
}
