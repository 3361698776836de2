/*
 * Stores one field's values compactly. Numbers, booleans, money and date-times go as fixed-width
 * integers or doubles in m_fixed; text and blobs go as length-prefixed bytes in m_bytes, found
 * through m_offsets; nulls are kept as one bit per row in m_nulls. Every value is first made
 * canonical for the field's type. A new row is appended as null, and then the value is stored over
 * it. Byte columns track whether their bytes still run in row order, which lets resize give
 * trailing bytes back and lets squeeze skip rewriting the buffer.
 */
#include "platform/dataset/DataColumn.h"

#include "platform/core/Money.h"

#include <QDateTime>

namespace {

// Bytes per value for the fixed-width types; zero for the variable-length ones kept in m_bytes.
int WidthOf(FieldType type)
{
    switch (type) {
    case FieldType::Boolean:
        return 1;
    case FieldType::SmallInt:
        return 2;
    case FieldType::Integer:
        return 4;
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::DateTime:
        return 8;
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Blob:
        break;
    }
    return 0;
}

// The bytes written by appendSized at that place.
QByteArrayView SizedAt(const char *at)
{
    // Reads the length in 7-bit groups, lowest first, up to a byte without its high bit; the view
    // then covers that many bytes after it.
    quint64 length = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 byte = quint8(*at++);
        length |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return QByteArrayView(at, qsizetype(length));
}

// A date-time that names no moment is no value, as a date-time field takes it.
QVariant Canonical(FieldType type, const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
        return QVariant();
    return ConvertFieldValue(type, value);
}

} // namespace

DataColumn::DataColumn(FieldType type) : m_type(type), m_width(WidthOf(type))
{
}

qint64 DataColumn::integerAt(qsizetype row) const
{
    switch (m_width) {
    case 1:
        return qint8(m_fixed[row]);
    case 2:
        return fixedAt<qint16>(row);
    case 4:
        return fixedAt<qint32>(row);
    default:
        return fixedAt<qint64>(row);
    }
}

double DataColumn::floatAt(qsizetype row) const
{
    return fixedAt<double>(row);
}

QByteArrayView DataColumn::bytesAt(qsizetype row) const
{
    return isNull(row) ? QByteArrayView() : SizedAt(m_bytes.data() + m_offsets[row]);
}

QVariant DataColumn::value(qsizetype row) const
{
    if (isNull(row))
        return QVariant();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return QVariant(qlonglong(integerAt(row)));
    case FieldType::Float:
        return QVariant(floatAt(row));
    case FieldType::Money:
        // Money columns hold ten-thousandths as integers, so the amount reads back exactly.
        return QVariant::fromValue(Money::fromUnits(integerAt(row)));
    case FieldType::String:
    case FieldType::Memo:
        return QVariant(QString::fromUtf8(bytesAt(row)));
    case FieldType::Boolean:
        return QVariant(integerAt(row) != 0);
    case FieldType::DateTime:
        return QVariant(QDateTime::fromMSecsSinceEpoch(integerAt(row), Qt::UTC));
    case FieldType::Blob:
        return QVariant(bytesAt(row).toByteArray());
    }
    return QVariant();
}

void DataColumn::reserve(qsizetype rows)
{
    // One 64-bit word of null bits serves 64 rows; 100 rows take two words.
    m_nulls.reserveGrowing((rows + 63) / 64);
    if (m_width > 0)
        m_fixed.reserveGrowing(rows * m_width);
    else
        m_offsets.reserveGrowing(rows);
}

void DataColumn::appendSized(QByteArrayView bytes)
{
    char length[10];
    int used = 0;
    // Example: a length of 300 is written as 0xAC then 0x02, that is, the low seven bits with the
    // continuation bit, then the rest; ten bytes hold any 64-bit length.
    for (quint64 rest = quint64(bytes.size());; rest >>= 7) {
        length[used++] = char((rest & 0x7f) | (rest > 0x7f ? 0x80 : 0));
        if (rest <= 0x7f)
            break;
    }
    m_bytes.append(length, used);
    m_bytes.append(bytes.data(), bytes.size());
}

void DataColumn::appendValue(const QVariant &value)
{
    const QVariant canonical = Canonical(m_type, value);
    // The row is added as null first, so that setCanonical has a slot, and a null value simply
    // leaves it that way.
    appendNull();
    setCanonical(m_size - 1, canonical);
}

void DataColumn::setValue(qsizetype row, const QVariant &value)
{
    setCanonical(row, Canonical(m_type, value));
}

void DataColumn::setCanonical(qsizetype row, const QVariant &canonical)
{
    // Bit row&63 of word row>>6 marks the row null; for example, row 70 is bit 6 of word 1.
    quint64 &nulls = m_nulls[row >> 6];
    const quint64 bit = quint64(1) << (row & 63);
    if (!canonical.isValid()) {
        nulls |= bit;
        return;
    }
    storeCanonical(row, canonical);
    // The bit is cleared only after storing, because storeBytes tests whether the row was null.
    nulls &= ~bit;
}

void DataColumn::storeCanonical(qsizetype row, const QVariant &canonical)
{
    const auto storeFixed = [this, row](auto value) {
        std::memcpy(m_fixed.data() + row * m_width, &value, sizeof value);
    };
    const auto storeInteger = [&](qint64 value) {
        switch (m_width) {
        case 1:
            storeFixed(qint8(value));
            break;
        case 2:
            storeFixed(qint16(value));
            break;
        case 4:
            storeFixed(qint32(value));
            break;
        default:
            storeFixed(value);
            break;
        }
    };
    const auto storeBytes = [this, row](QByteArrayView bytes) {
        // Values stored in row order leave the buffer in row order, so that dropping the last
        // rows can give their bytes back.
        if (!isNull(row) || row + 1 != m_size)
            m_inRowOrder = false;
        // Bytes are always appended, so a replaced value's old bytes stay in the buffer until
        // squeeze.
        m_offsets[row] = quint64(m_bytes.size());
        appendSized(bytes);
    };
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        storeInteger(canonical.toLongLong());
        return;
    case FieldType::Float:
        storeFixed(canonical.toDouble());
        return;
    case FieldType::Money:
        storeInteger(canonical.value<Money>().units());
        return;
    case FieldType::String:
    case FieldType::Memo:
        storeBytes(canonical.toString().toUtf8());
        return;
    case FieldType::Boolean:
        storeInteger(canonical.toBool() ? 1 : 0);
        return;
    case FieldType::DateTime:
        storeInteger(canonical.toDateTime().toMSecsSinceEpoch());
        return;
    case FieldType::Blob:
        storeBytes(canonical.toByteArray());
        return;
    }
}

void DataColumn::resize(qsizetype rows)
{
    while (m_size < rows)
        appendNull();
    if (rows >= m_size)
        return;
    // In row order, the first non-null dropped row starts the bytes of every dropped row, so the
    // buffer is cut there; otherwise the bytes stay until squeeze.
    if (m_width == 0 && m_inRowOrder) {
        for (qsizetype row = rows; row < m_size; ++row) {
            if (!isNull(row)) {
                m_bytes.resize(qsizetype(m_offsets[row]));
                break;
            }
        }
    }
    m_size = rows;
    m_nulls.resize((rows + 63) / 64);
    // Bits past the new end are cleared in the last word, so it holds no marks for rows that no
    // longer exist.
    if (rows & 63)
        m_nulls[rows >> 6] &= (quint64(1) << (rows & 63)) - 1;
    if (m_width > 0)
        m_fixed.resize(rows * m_width);
    else
        m_offsets.resize(rows);
}

void DataColumn::squeeze()
{
    if (m_width == 0 && !m_inRowOrder) {
        PlainArray<char> replaced;
        // The old buffer is swapped out, and each non-null row's bytes are copied back in row
        // order, dropping bytes that no row points at.
        std::swap(replaced, m_bytes);
        for (qsizetype row = 0; row < m_size; ++row) {
            if (isNull(row))
                continue;
            const QByteArrayView bytes = SizedAt(replaced.data() + m_offsets[row]);
            m_offsets[row] = quint64(m_bytes.size());
            appendSized(bytes);
        }
        m_inRowOrder = true;
    }
    m_nulls.squeeze();
    m_fixed.squeeze();
    m_offsets.squeeze();
    m_bytes.squeeze();
}

DataColumn DataColumn::convertedTo(FieldType type) const
{
    // Each value is read back and appended, so the target type's conversion decides what every row
    // becomes.
    DataColumn converted(type);
    converted.reserve(m_size);
    for (qsizetype row = 0; row < m_size; ++row)
        converted.appendValue(value(row));
    return converted;
}
