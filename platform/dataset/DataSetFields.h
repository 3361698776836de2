#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/Field.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class DataSet;

// The fields of a dataset, found by name ignoring letter case. Fields declared before opening
// stay across opens: a declared data field takes the packet column of its name, the other
// columns get fields of their own type that live until the dataset closes. Calculated and lookup
// fields follow the data fields.
class DataSetFields
{
public:
    explicit DataSetFields(DataSet &owner) : m_owner(owner) {}

    // Declares a field; refuses a name declared already or a lookup without its parts.
    Field *declare(std::unique_ptr<Field> field, FieldKind kind, const LookupDefinition &lookup);
    // Columns of an empty dataset opened without a provider or packet.
    void setEmptyDefs(const FieldDefs &defs) { m_emptyDefs = defs; }
    // The columns of a dataset opened without rows: those set, or else the declared data fields.
    FieldDefs emptyDefs() const;

    int count() const { return int(m_fields.size()); }
    Field *at(int index) const { return m_fields.at(index); }
    const std::vector<Field *> &all() const { return m_fields; }
    // By name ignoring letter case: null, or AppError "Field 'x' not found".
    Field *find(const QString &name) const;
    Field &byName(const QString &name) const;
    // "A;B" as their fields, each required to exist.
    QList<Field *> list(const QString &names) const;
    // The definitions of the data fields, in order.
    FieldDefs dataDefs() const;
    // The data fields that are keys, in order.
    QList<Field *> keys() const;
    bool hasKeys() const;

    // The data fields come first, one for each packet column bound.
    int dataCount() const { return int(m_packetColumns.size()); }
    // The packet column of each data field.
    const std::vector<int> &packetColumns() const { return m_packetColumns; }
    bool hasCalculated() const { return m_hasCalculated; }

    // Binds the fields to the packet's columns, making fields for the columns no declared field
    // takes; refuses a declared data field of a type that the column cannot hold, or that no
    // column has.
    void bind(const FieldDefs &columns);
    // Finds each data field's column again among the columns read anew, in any order.
    void rebind(const FieldDefs &columns);
    // Back to the declared fields alone.
    void release();

private:
    DataSet &m_owner;
    std::vector<std::unique_ptr<Field>> m_declared;
    std::vector<std::unique_ptr<Field>> m_made;
    std::vector<Field *> m_fields;
    FieldDefs m_emptyDefs;
    std::vector<int> m_packetColumns;
    bool m_hasCalculated = false;
};
