#pragma once

#include "platform/dataset/ColumnPacket.h"
#include "platform/dataset/DataPacket.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include <bit>

// The binary form of a data packet, sent in pages (docs/dataset-packets.md, "Binary pages").
// Each page holds the field definitions and whole rows; the rows of all pages, in order, are
// the packet's rows. Integers are little-endian.
namespace PacketPage {

inline constexpr char Magic[4] = {'D', 'V', 'P', '1'};
// A writer ends a page once it holds this many bytes, unless told another size; a page is never
// split inside a row. Readers take pages of any size.
inline constexpr qsizetype TargetBytes = 1024 * 1024;

// Writes the rows of pages value by value, in field order. A row starts with beginRow(), then
// gets exactly one value per field: null, or the kind of value its field's type takes. The
// writer builds every page in the same buffer, so a sender that passes each finished page on
// before starting the next one allocates no memory per page.
class Writer
{
public:
    explicit Writer(FieldDefs fields, qsizetype targetBytes = TargetBytes);

    const FieldDefs &fields() const { return m_fields; }

    void beginRow();
    // The append functions are inline: a page holds millions of values.
    void appendNull()
    {
        const int field = m_field;
        nextField();
        m_page.data()[m_rowStart + field / 8] |= char(1 << (field % 8));
    }
    // Integer, SmallInt and LargeInt; the caller keeps the value within its type's range.
    void appendInteger(qint64 value)
    {
        nextField();
        appendRaw(value);
    }
    void appendFloat(double value) // finite
    {
        nextField();
        appendRaw(std::bit_cast<quint64>(value));
    }
    void appendMoney(qint64 tenThousandths)
    {
        nextField();
        appendRaw(tenThousandths);
    }
    void appendBoolean(bool value)
    {
        nextField();
        appendRaw(quint8(value ? 1 : 0));
    }
    // String and Memo: valid UTF-8.
    void appendText(QByteArrayView utf8)
    {
        nextField();
        appendSized(utf8);
    }
    // Milliseconds since 1970-01-01T00:00:00 of the wall-clock reading.
    void appendDateTime(qint64 msecs)
    {
        nextField();
        appendRaw(msecs);
    }
    void appendBlob(QByteArrayView bytes)
    {
        nextField();
        appendSized(bytes);
    }
    // A value in the canonical form of its field's type (FieldType.h).
    void appendValue(const QVariant &canonical);
    // A whole row of canonical values.
    void appendRow(const QList<QVariant> &row);

    qsizetype rowCount() const { return m_rows; }
    // The page's bytes so far.
    qsizetype size() const { return m_size; }
    bool isFull() const { return m_size >= m_targetBytes; }
    // The size at which the pages after the current one are full.
    void setTargetBytes(qsizetype bytes) { m_targetBytes = bytes; }
    // The finished page, valid until the writer changes. Refused inside an unfinished row.
    QByteArrayView finishPage();
    // Starts the next page in the same buffer.
    void clearPage();
    // The finished page as an array of its own; the writer starts the next one in a new buffer.
    QByteArray takePage();

private:
    void startPage();
    void checkRowFinished() const;
    void nextField()
    {
        if (m_rowStart < 0 || m_field >= m_fields.size())
            throwValueOutsideRow();
        ++m_field;
    }
    [[noreturn]] static void throwValueOutsideRow();
    // Room for that many more bytes at the end of the page: where to write them.
    char *grow(qsizetype bytes)
    {
        if (bytes > m_page.size() - m_size)
            enlarge(bytes);
        char *at = m_page.data() + m_size;
        m_size += bytes;
        return at;
    }
    void enlarge(qsizetype bytes);
    template <class T>
    void appendRaw(T value)
    {
        qToLittleEndian(value, grow(sizeof value));
    }
    void appendSized(QByteArrayView bytes);

    FieldDefs m_fields;
    QByteArray m_header;
    qsizetype m_targetBytes;
    // The page is the first m_size bytes; the rest is room to write into.
    QByteArray m_page;
    qsizetype m_size = 0;
    qsizetype m_rows = 0;
    qsizetype m_rowStart = -1;
    int m_field = 0;
};

// Adds the page's rows to the packet. The first page gives the packet its fields; later pages
// must carry the same fields. Throws AppError saying what is wrong with a truncated or
// malformed page, and then leaves the packet as it was.
void Read(QByteArrayView page, ColumnPacket &packet, bool firstPage);
void Read(QByteArrayView page, DataPacket &packet, bool firstPage);

// The packet as pages of at most about TargetBytes each (one page for an empty packet).
QList<QByteArray> Write(const DataPacket &packet);

} // namespace PacketPage
