/*
 * Converts between row-wise DataPackets and per-field DataColumns, building one column for each
 * field in field order. A row is read back by gathering each column's value at one index.
 */
#include "platform/dataset/ColumnPacket.h"

#include "platform/core/Errors.h"

ColumnPacket::ColumnPacket(FieldDefs fields) : m_fields(std::move(fields))
{
    m_columns.reserve(size_t(m_fields.size()));
    for (const FieldDef &def : m_fields)
        m_columns.emplace_back(def.type);
}

ColumnPacket ColumnPacket::fromPacket(const DataPacket &packet)
{
    ColumnPacket columns(packet.fields);
    // Each column gets room for every row before it is filled, so it does not have to grow again.
    for (DataColumn &column : columns.m_columns)
        column.reserve(packet.rows.size());
    for (const QList<QVariant> &row : packet.rows) {
        for (qsizetype i = 0; i < qsizetype(columns.m_columns.size()); ++i) {
            DataColumn &column = columns.m_columns[size_t(i)];
            // Fields that the row lacks are filled with null, so every column stays as long as the
            // others.
            if (i >= row.size()) {
                column.appendNull();
                continue;
            }
            try {
                column.appendValue(row[i]);
            } catch (const AppError &error) {
                // The field's name is added so that the refusal says which column failed.
                throw AppError(QStringLiteral("Field '%1': %2").arg(packet.fields[i].name, error.message()));
            }
        }
    }
    return columns;
}

QList<QVariant> ColumnPacket::row(qsizetype index) const
{
    QList<QVariant> values;
    values.reserve(qsizetype(m_columns.size()));
    for (const DataColumn &column : m_columns)
        values.append(column.value(index));
    return values;
}

DataPacket ColumnPacket::toPacket() const
{
    DataPacket packet;
    packet.fields = m_fields;
    appendRowsTo(packet.rows);
    return packet;
}

void ColumnPacket::appendRowsTo(QList<QList<QVariant>> &rows) const
{
    for (qsizetype r = 0; r < rowCount(); ++r)
        rows.append(row(r));
}

void ColumnPacket::truncate(qsizetype rows)
{
    // Rows beyond a column's length are not added: truncate only ever shortens.
    for (DataColumn &column : m_columns)
        column.resize(std::min(rows, column.size()));
}

void ColumnPacket::squeeze()
{
    for (DataColumn &column : m_columns)
        column.squeeze();
}
