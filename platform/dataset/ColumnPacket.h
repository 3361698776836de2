#pragma once

#include "platform/dataset/DataColumn.h"
#include "platform/dataset/DataPacket.h"

#include <vector>

// A data packet stored by column: one DataColumn per field, each as long as the packet has rows.
// Datasets hold their rows in this form.
class ColumnPacket
{
public:
    ColumnPacket() = default;
    // No rows yet.
    explicit ColumnPacket(FieldDefs fields);
    // Throws AppError for a value its column's type cannot hold; a row shorter than the fields
    // is null in the rest.
    static ColumnPacket fromPacket(const DataPacket &packet);

    const FieldDefs &fields() const { return m_fields; }
    qsizetype rowCount() const { return m_columns.empty() ? 0 : m_columns.front().size(); }
    DataColumn &column(qsizetype index) { return m_columns[size_t(index)]; }
    const DataColumn &column(qsizetype index) const { return m_columns[size_t(index)]; }

    // The row's values in field order.
    QList<QVariant> row(qsizetype index) const;
    DataPacket toPacket() const;
    void appendRowsTo(QList<QList<QVariant>> &rows) const;

    // Drops the rows from that one on.
    void truncate(qsizetype rows);
    void squeeze();

private:
    FieldDefs m_fields;
    std::vector<DataColumn> m_columns;
};
