#pragma once

#include "platform/dataset/FieldType.h"
#include "platform/dataset/PlainMemory.h"

#include <QByteArrayView>
#include <QVariant>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A growing array of plain values in one block of memory (PlainMemory): a large block grows by
// remapping its pages instead of copying them, and room reserved but never written costs no
// memory.
template <class T>
class PlainArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PlainArray() = default;
    ~PlainArray() { PlainMemory::release(m_data, bytesOf(m_capacity)); }
    PlainArray(const PlainArray &other) { *this = other; }
    PlainArray &operator=(const PlainArray &other)
    {
        if (this != &other) {
            m_size = 0;
            reserve(other.m_size);
            if (other.m_size > 0)
                std::memcpy(m_data, other.m_data, size_t(other.m_size) * sizeof(T));
            m_size = other.m_size;
        }
        return *this;
    }
    PlainArray(PlainArray &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    PlainArray &operator=(PlainArray &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }

    qsizetype size() const { return m_size; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](qsizetype i) { return m_data[i]; }
    const T &operator[](qsizetype i) const { return m_data[i]; }

    void append(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Room for that many more elements at the end, left for the caller to write.
    T *extend(qsizetype count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        T *at = m_data + m_size;
        m_size += count;
        return at;
    }
    void append(const T *values, qsizetype count)
    {
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            grow(m_size + count);
        std::memcpy(m_data + m_size, values, size_t(count) * sizeof(T));
        m_size += count;
    }
    // New elements are zero.
    void resize(qsizetype size)
    {
        if (size > m_capacity)
            reserve(size);
        if (size > m_size)
            std::memset(static_cast<void *>(m_data + m_size), 0, size_t(size - m_size) * sizeof(T));
        m_size = size;
    }
    // Room for at least this many elements, growing by half again or more.
    void reserveGrowing(qsizetype capacity)
    {
        if (capacity > m_capacity)
            grow(capacity);
    }
    void reserve(qsizetype capacity)
    {
        if (capacity <= m_capacity)
            return;
        m_data = static_cast<T *>(PlainMemory::resize(m_data, bytesOf(m_capacity), bytesOf(capacity)));
        m_capacity = capacity;
    }
    // Gives back the room beyond the size.
    void squeeze()
    {
        if (m_capacity == m_size)
            return;
        if (m_size == 0) {
            PlainMemory::release(std::exchange(m_data, nullptr), bytesOf(std::exchange(m_capacity, 0)));
            return;
        }
        m_data = static_cast<T *>(PlainMemory::resize(m_data, bytesOf(m_capacity), bytesOf(m_size)));
        m_capacity = m_size;
    }

private:
    static size_t bytesOf(qsizetype count) { return size_t(count) * sizeof(T); }
    void grow(qsizetype needed) { reserve(std::max({needed, m_capacity + m_capacity / 2, qsizetype(16)})); }

    T *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// The values of one column stored by type: numbers in one array (integers in the width of
// their type, amounts in ten-thousandths, date-times in milliseconds, Booleans as bytes), texts
// and blobs in one buffer of their bytes (texts in UTF-8); nulls as bits. A value is made only
// when it is read.
class DataColumn
{
public:
    explicit DataColumn(FieldType type = FieldType::String);

    FieldType type() const { return m_type; }
    qsizetype size() const { return m_size; }

    bool isNull(qsizetype row) const { return (m_nulls[row >> 6] >> (row & 63)) & 1; }
    // The value in the canonical form of the column's type; invalid for null.
    QVariant value(qsizetype row) const;
    // Integer types, money (ten-thousandths), date-times (milliseconds) and Booleans (0 or 1).
    qint64 integerAt(qsizetype row) const;
    double floatAt(qsizetype row) const;
    // Texts (UTF-8) and blobs.
    QByteArrayView bytesAt(qsizetype row) const;

    void reserve(qsizetype rows);
    // The append functions take the stored form; the caller keeps integers within the width of
    // the column's type.
    void appendNull()
    {
        const qsizetype row = appendSlot();
        m_nulls[row >> 6] |= quint64(1) << (row & 63);
        if (m_width > 0)
            m_fixed.resize(m_fixed.size() + m_width);
        else
            m_offsets.append(0);
    }
    void appendInteger(qint64 value)
    {
        appendSlot();
        switch (m_width) {
        case 1:
            m_fixed.append(char(value));
            break;
        case 2:
            appendFixed(qint16(value));
            break;
        case 4:
            appendFixed(qint32(value));
            break;
        default:
            appendFixed(value);
            break;
        }
    }
    void appendFloat(double value)
    {
        appendSlot();
        appendFixed(value);
    }
    void appendBytes(QByteArrayView bytes)
    {
        appendSlot();
        m_offsets.append(quint64(m_bytes.size()));
        appendSized(bytes);
    }
    // A value in the column's type or one that converts to it, an invalid date-time as null;
    // AppError for one that does not.
    void appendValue(const QVariant &value);
    // Replaces a value. A text or blob takes new room in the buffer; squeeze() gives back the
    // room of the values it replaced.
    void setValue(qsizetype row, const QVariant &value);
    // Drops the rows from that one on, or adds null rows up to it.
    void resize(qsizetype rows);
    // Gives back the room reserved beyond the values, and for texts and blobs the room of
    // replaced values.
    void squeeze();

    // The same values in another type, converted as ConvertFieldValue does; AppError for a value
    // the type cannot hold.
    DataColumn convertedTo(FieldType type) const;

private:
    qsizetype appendSlot()
    {
        if ((m_size & 63) == 0)
            m_nulls.append(0);
        return m_size++;
    }
    template <class T>
    void appendFixed(T value)
    {
        std::memcpy(m_fixed.extend(sizeof value), &value, sizeof value);
    }
    template <class T>
    T fixedAt(qsizetype row) const
    {
        T value;
        std::memcpy(&value, m_fixed.data() + row * qsizetype(sizeof value), sizeof value);
        return value;
    }
    // A length as a base-128 number, low bits first, then the bytes.
    void appendSized(QByteArrayView bytes);
    void setCanonical(qsizetype row, const QVariant &canonical);
    void storeCanonical(qsizetype row, const QVariant &canonical);

    FieldType m_type;
    int m_width; // bytes of a fixed value; 0 for texts and blobs
    qsizetype m_size = 0;
    PlainArray<quint64> m_nulls;
    PlainArray<char> m_fixed;
    PlainArray<quint64> m_offsets; // where each text or blob starts in m_bytes
    PlainArray<char> m_bytes;
    bool m_inRowOrder = true; // each text or blob follows the one of the row before in m_bytes
};
