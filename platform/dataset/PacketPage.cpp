#include "platform/dataset/PacketPage.h"

#include "platform/core/Errors.h"
#include "platform/core/Money.h"
#include "platform/dataset/PlainMemory.h"

#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>

namespace PacketPage {

namespace {

constexpr quint8 RequiredFlag = 0x1;
constexpr quint8 ReadOnlyFlag = 0x2;
constexpr quint8 KeyFlag = 0x4;
constexpr int MaxFieldSize = 1000000000;

// The type codes of the page, which stay fixed whatever the order of FieldType.
constexpr struct
{
    FieldType type;
    quint8 code;
} TypeCodes[] = {
    {FieldType::Integer, 1}, {FieldType::SmallInt, 2}, {FieldType::LargeInt, 3}, {FieldType::Float, 4},
    {FieldType::Money, 5},   {FieldType::String, 6},   {FieldType::Memo, 7},     {FieldType::Boolean, 8},
    {FieldType::DateTime, 9}, {FieldType::Blob, 10},
};

quint8 CodeOf(FieldType type)
{
    for (const auto &entry : TypeCodes)
        if (entry.type == type)
            return entry.code;
    throw std::logic_error("a field type without a page code");
}

std::optional<FieldType> TypeOfCode(quint8 code)
{
    for (const auto &entry : TypeCodes)
        if (entry.code == code)
            return entry.type;
    return std::nullopt;
}

qsizetype BitmapBytes(qsizetype fields)
{
    return (fields + 7) / 8;
}

// The reading position in a page; every read checks that the bytes are there.
class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype position() const { return m_position; }
    qsizetype left() const { return m_bytes.size() - m_position; }

    QByteArrayView take(qsizetype count, const char *what)
    {
        if (count > left())
            fail(QStringLiteral("it ends inside %1 at byte %2").arg(QLatin1String(what)).arg(m_position));
        const QByteArrayView bytes = m_bytes.sliced(m_position, count);
        m_position += count;
        return bytes;
    }

    template <class T>
    T read(const char *what)
    {
        return qFromLittleEndian<T>(take(sizeof(T), what).data());
    }

    QByteArrayView readSized(const char *what)
    {
        return take(read<quint32>(what), what);
    }

    [[noreturn]] static void fail(const QString &reason)
    {
        throw AppError(QStringLiteral("Malformed data page: %1.").arg(reason));
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_position = 0;
};

FieldDef ReadFieldDef(Cursor &cursor)
{
    FieldDef def;
    const quint8 code = cursor.read<quint8>("a field definition");
    const quint8 flags = cursor.read<quint8>("a field definition");
    const quint32 size = cursor.read<quint32>("a field definition");
    const QByteArrayView name = cursor.take(cursor.read<quint16>("a field definition"), "a field name");
    if (!name.isValidUtf8())
        Cursor::fail(QStringLiteral("a field name is no valid UTF-8"));
    def.name = QString::fromUtf8(name);
    if (def.name.trimmed().isEmpty())
        Cursor::fail(QStringLiteral("a field has no name"));
    const std::optional<FieldType> type = TypeOfCode(code);
    if (!type)
        Cursor::fail(QStringLiteral("field '%1' has the unknown type code %2").arg(def.name).arg(code));
    if ((flags & ~(RequiredFlag | ReadOnlyFlag | KeyFlag)) != 0)
        Cursor::fail(QStringLiteral("field '%1' has unknown flags %2").arg(def.name).arg(flags));
    if (size > quint32(MaxFieldSize))
        Cursor::fail(QStringLiteral("field '%1' has an invalid size").arg(def.name));
    def.type = *type;
    def.size = int(size);
    def.required = flags & RequiredFlag;
    def.readOnly = flags & ReadOnlyFlag;
    def.key = flags & KeyFlag;
    return def;
}

void ReadValue(Cursor &cursor, const FieldDef &def, DataColumn &column)
{
    const auto invalid = [&def](const QString &what) {
        Cursor::fail(QStringLiteral("field '%1' holds %2").arg(def.name, what));
    };
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt: {
        const qint64 n = cursor.read<qint64>("an integer");
        const bool fits = def.type == FieldType::LargeInt
            || (def.type == FieldType::Integer ? n == qint32(n) : n == qint16(n));
        if (!fits)
            invalid(QStringLiteral("%1, outside the range of its type").arg(n));
        column.appendInteger(n);
        return;
    }
    case FieldType::Float: {
        const double d = std::bit_cast<double>(cursor.read<quint64>("a float"));
        if (!std::isfinite(d))
            invalid(QStringLiteral("a float that is not finite"));
        column.appendFloat(d);
        return;
    }
    case FieldType::Money: {
        // The smallest count has no positive counterpart, and no money text.
        const qint64 units = cursor.read<qint64>("an amount");
        if (units == std::numeric_limits<qint64>::min())
            invalid(QStringLiteral("an amount out of range"));
        column.appendInteger(units);
        return;
    }
    case FieldType::String:
    case FieldType::Memo: {
        const QByteArrayView text = cursor.readSized("a text");
        if (!text.isValidUtf8())
            invalid(QStringLiteral("text that is no valid UTF-8"));
        column.appendBytes(text);
        return;
    }
    case FieldType::Boolean: {
        const quint8 b = cursor.read<quint8>("a Boolean");
        if (b > 1)
            invalid(QStringLiteral("the Boolean byte %1").arg(b));
        column.appendInteger(b);
        return;
    }
    case FieldType::DateTime: {
        const qint64 msecs = cursor.read<qint64>("a date and time");
        if (!QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).isValid())
            invalid(QStringLiteral("the date and time %1 out of range").arg(msecs));
        column.appendInteger(msecs);
        return;
    }
    case FieldType::Blob:
        column.appendBytes(cursor.readSized("a blob"));
        return;
    }
    throw std::logic_error("a field type without a reader");
}

// The page mark and the field definitions.
FieldDefs ReadFields(Cursor &cursor)
{
    if (cursor.take(sizeof Magic, "the page mark") != QByteArrayView(Magic, sizeof Magic))
        Cursor::fail(QStringLiteral("it does not start with the page mark"));
    FieldDefs fields;
    const quint16 fieldCount = cursor.read<quint16>("the field count");
    for (int i = 0; i < fieldCount; ++i)
        fields.append(ReadFieldDef(cursor));
    try {
        CheckUniqueFieldNames(fields);
    } catch (const AppError &error) {
        Cursor::fail(error.message().chopped(1));
    }
    return fields;
}

quint32 ReadRowCount(Cursor &cursor, const FieldDefs &fields)
{
    const quint32 rowCount = cursor.read<quint32>("the row count");
    if (rowCount > 0 && (fields.isEmpty() || qint64(rowCount) * BitmapBytes(fields.size()) > cursor.left()))
        Cursor::fail(QStringLiteral("%1 rows cannot fit in its %2 remaining bytes").arg(rowCount).arg(cursor.left()));
    return rowCount;
}

// Appends the page's rows to the columns, up to the end of the page; on a failure the columns
// keep the rows read so far.
void ReadRows(Cursor &cursor, quint32 rowCount, ColumnPacket &packet)
{
    const FieldDefs &fields = packet.fields();
    const qsizetype fieldCount = fields.size();
    const qsizetype bitmapBytes = BitmapBytes(fieldCount);
    std::vector<DataColumn *> columns;
    for (qsizetype f = 0; f < fieldCount; ++f) {
        columns.push_back(&packet.column(f));
        columns.back()->reserve(columns.back()->size() + rowCount);
    }
    for (quint32 r = 0; r < rowCount; ++r) {
        const QByteArrayView nulls = cursor.take(bitmapBytes, "a row's null flags");
        if (fieldCount % 8 != 0 && (quint8(nulls.back()) >> (fieldCount % 8)) != 0)
            Cursor::fail(QStringLiteral("row %1 flags fields that do not exist").arg(r + 1));
        for (qsizetype f = 0; f < fieldCount; ++f) {
            if (quint8(nulls[f / 8]) & (1 << (f % 8)))
                columns[size_t(f)]->appendNull();
            else
                ReadValue(cursor, fields[f], *columns[size_t(f)]);
        }
    }
    if (cursor.left() != 0)
        Cursor::fail(QStringLiteral("%1 bytes follow its last row").arg(cursor.left()));
}

} // namespace

Writer::Writer(FieldDefs fields, qsizetype targetBytes) : m_fields(std::move(fields)), m_targetBytes(targetBytes)
{
    if (m_fields.size() > std::numeric_limits<quint16>::max())
        throw AppError(QStringLiteral("A data page holds at most %1 fields.").arg(std::numeric_limits<quint16>::max()));
    m_header.append(Magic, sizeof Magic);
    const auto raw = [this](auto value) {
        char bytes[sizeof value];
        qToLittleEndian(value, bytes);
        m_header.append(bytes, sizeof bytes);
    };
    raw(quint16(m_fields.size()));
    for (const FieldDef &def : m_fields) {
        const QByteArray name = def.name.toUtf8();
        if (name.size() > std::numeric_limits<quint16>::max())
            throw AppError(QStringLiteral("The name of field '%1' is too long for a data page.").arg(def.name));
        raw(CodeOf(def.type));
        raw(quint8((def.required ? RequiredFlag : 0) | (def.readOnly ? ReadOnlyFlag : 0) | (def.key ? KeyFlag : 0)));
        raw(quint32(def.size));
        raw(quint16(name.size()));
        m_header.append(name);
    }
    raw(quint32(0)); // the row count, written when the page is taken
    startPage();
}

void Writer::startPage()
{
    m_page = QByteArray(std::max(m_targetBytes + m_targetBytes / 4, 2 * m_header.size()), Qt::Uninitialized);
    PlainMemory::prepareForWriting(m_page.data(), size_t(m_page.size()));
    std::memcpy(m_page.data(), m_header.constData(), size_t(m_header.size()));
    clearPage();
}

void Writer::clearPage()
{
    // The header stays at the front of the buffer; its row count is written when finished.
    m_size = m_header.size();
    m_rows = 0;
    m_rowStart = -1;
    m_field = 0;
}

void Writer::enlarge(qsizetype bytes)
{
    m_page.resize(std::max(m_page.size() * 2, m_size + bytes));
}

void Writer::checkRowFinished() const
{
    if (m_rowStart >= 0 && m_field != m_fields.size())
        throw std::logic_error("a data page row was left unfinished");
}

void Writer::beginRow()
{
    checkRowFinished();
    if (m_rows == std::numeric_limits<quint32>::max())
        throw AppError(QStringLiteral("A data page holds too many rows."));
    const qsizetype bitmapBytes = BitmapBytes(m_fields.size());
    std::memset(grow(bitmapBytes), 0, size_t(bitmapBytes));
    m_rowStart = m_size - bitmapBytes;
    m_field = 0;
    ++m_rows;
}

void Writer::throwValueOutsideRow()
{
    throw std::logic_error("a data page value outside a row");
}

void Writer::appendSized(QByteArrayView bytes)
{
    if (bytes.size() > std::numeric_limits<quint32>::max())
        throw AppError(QStringLiteral("A value of %1 bytes is too large for a data page.").arg(bytes.size()));
    char *at = grow(sizeof(quint32) + bytes.size());
    qToLittleEndian(quint32(bytes.size()), at);
    if (!bytes.isEmpty())
        std::memcpy(at + sizeof(quint32), bytes.data(), size_t(bytes.size()));
}

void Writer::appendValue(const QVariant &canonical)
{
    if (m_field >= m_fields.size())
        throw std::logic_error("a data page value outside a row");
    if (!canonical.isValid() || canonical.isNull()) {
        appendNull();
        return;
    }
    switch (m_fields[m_field].type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        appendInteger(canonical.toLongLong());
        return;
    case FieldType::Float:
        appendFloat(canonical.toDouble());
        return;
    case FieldType::Money:
        appendMoney(canonical.value<Money>().units());
        return;
    case FieldType::String:
    case FieldType::Memo:
        appendText(canonical.toString().toUtf8());
        return;
    case FieldType::Boolean:
        appendBoolean(canonical.toBool());
        return;
    case FieldType::DateTime:
        appendDateTime(canonical.toDateTime().toMSecsSinceEpoch());
        return;
    case FieldType::Blob:
        appendBlob(canonical.toByteArray());
        return;
    }
}

void Writer::appendRow(const QList<QVariant> &row)
{
    if (row.size() != m_fields.size())
        throw AppError(QStringLiteral("A row holds %1 values for %2 fields.").arg(row.size()).arg(m_fields.size()));
    beginRow();
    for (const QVariant &value : row)
        appendValue(value);
}

QByteArrayView Writer::finishPage()
{
    checkRowFinished();
    qToLittleEndian(quint32(m_rows), m_page.data() + m_header.size() - sizeof(quint32));
    return QByteArrayView(m_page.constData(), m_size);
}

QByteArray Writer::takePage()
{
    finishPage();
    QByteArray page = std::move(m_page);
    page.truncate(m_size);
    startPage();
    return page;
}

void Read(QByteArrayView page, ColumnPacket &packet, bool firstPage)
{
    Cursor cursor(page);
    FieldDefs fields = ReadFields(cursor);
    if (!firstPage && fields != packet.fields())
        Cursor::fail(QStringLiteral("its fields differ from those of the first page"));
    const quint32 rowCount = ReadRowCount(cursor, fields);
    if (firstPage) {
        ColumnPacket read(std::move(fields));
        ReadRows(cursor, rowCount, read);
        packet = std::move(read);
        return;
    }
    const qsizetype rowsBefore = packet.rowCount();
    try {
        ReadRows(cursor, rowCount, packet);
    } catch (...) {
        packet.truncate(rowsBefore);
        throw;
    }
}

void Read(QByteArrayView page, DataPacket &packet, bool firstPage)
{
    Cursor cursor(page);
    FieldDefs fields = ReadFields(cursor);
    if (!firstPage && fields != packet.fields)
        Cursor::fail(QStringLiteral("its fields differ from those of the first page"));
    const quint32 rowCount = ReadRowCount(cursor, fields);
    ColumnPacket read(fields);
    ReadRows(cursor, rowCount, read);
    if (firstPage) {
        packet.fields = std::move(fields);
        packet.rows.clear();
    }
    read.appendRowsTo(packet.rows);
}

QList<QByteArray> Write(const DataPacket &packet)
{
    Writer writer(packet.fields);
    QList<QByteArray> pages;
    for (const QList<QVariant> &row : packet.rows) {
        writer.appendRow(row);
        if (writer.isFull())
            pages.append(writer.takePage());
    }
    if (writer.rowCount() > 0 || pages.isEmpty())
        pages.append(writer.takePage());
    return pages;
}

} // namespace PacketPage
