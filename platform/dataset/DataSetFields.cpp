/*
 * Keeps a dataset's fields in three stores: declared fields owned by m_declared, fields made for
 * undeclared packet columns owned by m_made, and m_fields, the ordered non-owning list that
 * lookups and indexes go through. declare adds a field and then calls release, which resets
 * m_fields to the declared fields alone. bind rebuilds m_fields from a packet's columns, data
 * fields first with their packet column in m_packetColumns, then the declared calculated and
 * lookup fields; rebind later remaps only those packet columns. A field's m_index is its position
 * in m_fields, so each rebuild rewrites it.
 */
#include "platform/dataset/DataSetFields.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"

#include <QSet>

#include <algorithm>

namespace {

// Types fit when they are equal, both integer types, both text types, or both among Float and
// Money; a Float field, for example, takes a Money column.
bool compatibleTypes(FieldType declared, FieldType column)
{
    if (declared == column)
        return true;
    if (IsIntegerFieldType(declared) && IsIntegerFieldType(column))
        return true;
    if (IsTextFieldType(declared) && IsTextFieldType(column))
        return true;
    const auto isReal = [](FieldType t) { return t == FieldType::Float || t == FieldType::Money; };
    return isReal(declared) && isReal(column);
}

void checkColumnType(const Field &field, FieldType column)
{
    if (!compatibleTypes(field.dataType(), column))
        throw AppError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                           .arg(field.fieldName(), FieldTypeName(field.dataType()), FieldTypeName(column)));
}

[[noreturn]] void fieldNotFound(const QString &name)
{
    throw AppError(QStringLiteral("Field '%1' not found").arg(name));
}

FieldDef defOf(const Field &field)
{
    return {field.fieldName(), field.dataType(), field.size(), field.isRequired(), field.isReadOnly(), field.isKey()};
}

} // namespace

Field *DataSetFields::declare(std::unique_ptr<Field> field, FieldKind kind, const LookupDefinition &lookup)
{
    // Names compare ignoring case, so declaring "Id" after "ID" is refused.
    for (const auto &declared : m_declared) {
        if (declared->fieldName().compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            throw AppError(QStringLiteral("Duplicate field name '%1'").arg(field->fieldName()));
    }
    // A lookup field needs all four parts; for other kinds the lookup is stored without being
    // checked.
    if (kind == FieldKind::Lookup
        && (!lookup.lookupDataSet || lookup.keyFields.isEmpty() || lookup.lookupKeyFields.isEmpty()
            || lookup.resultField.isEmpty()))
        throw AppError(QStringLiteral("Lookup field '%1' needs a lookup dataset, key fields, lookup key fields and a "
                                      "result field.")
                           .arg(field->fieldName()));
    field->m_kind = kind;
    field->m_lookup = lookup;
    field->m_dataSet = &m_owner;
    Field *raw = field.get();
    m_declared.push_back(std::move(field));
    // Rebuilds m_fields so the new field can be found at once, and drops any made fields and
    // packet columns left by an earlier bind.
    release();
    return raw;
}

FieldDefs DataSetFields::emptyDefs() const
{
    // Definitions given through setEmptyDefs win; an empty set falls back to the declared data
    // fields, in declaration order.
    if (!m_emptyDefs.isEmpty())
        return m_emptyDefs;
    FieldDefs defs;
    for (const auto &field : m_declared) {
        if (field->fieldKind() == FieldKind::Data)
            defs.append(defOf(*field));
    }
    return defs;
}

Field *DataSetFields::find(const QString &name) const
{
    // Searches m_fields, so after bind it also finds made fields, and before bind only declared
    // ones; the first match wins.
    for (Field *field : m_fields) {
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

Field &DataSetFields::byName(const QString &name) const
{
    Field *field = find(name);
    if (!field)
        fieldNotFound(name);
    return *field;
}

QList<Field *> DataSetFields::list(const QString &names) const
{
    QList<Field *> result;
    // Empty parts are skipped, so "A;;B" and "A;" both work; each name is trimmed, and a missing
    // one throws through byName.
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts))
        result.append(&byName(name.trimmed()));
    return result;
}

FieldDefs DataSetFields::dataDefs() const
{
    FieldDefs defs;
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Data)
            defs.append(defOf(*field));
    }
    return defs;
}

QList<Field *> DataSetFields::keys() const
{
    QList<Field *> keys;
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Data && field->isKey())
            keys.append(field);
    }
    return keys;
}

bool DataSetFields::hasKeys() const
{
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const Field *field) { return field->fieldKind() == FieldKind::Data && field->isKey(); });
}

void DataSetFields::bind(const FieldDefs &columns)
{
    // Clearing m_made destroys the fields made by the previous bind.
    m_made.clear();
    m_fields.clear();
    m_packetColumns.clear();
    QSet<Field *> bound;
    for (qsizetype column = 0; column < columns.size(); ++column) {
        const FieldDef &def = columns[column];
        Field *field = nullptr;
        for (const auto &declared : m_declared) {
            if (declared->fieldName().compare(def.name, Qt::CaseInsensitive) == 0)
                field = declared.get();
        }
        // A declared calculated or lookup field with a column's name clashes with that column.
        if (field && field->fieldKind() != FieldKind::Data)
            throw AppError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
        if (field) {
            checkColumnType(*field, def.type);
            // Flags combine by OR: a column can add required, read-only or key but never clear
            // what the declaration set; the column's size is taken only when the declared size is
            // zero.
            field->setRequired(field->isRequired() || def.required);
            field->setReadOnly(field->isReadOnly() || def.readOnly);
            field->setKey(field->isKey() || def.key);
            if (field->size() == 0)
                field->setSize(def.size);
            bound.insert(field);
        } else {
            // The made field belongs to m_made until the next bind or release.
            m_made.push_back(CreateField(def));
            field = m_made.back().get();
            field->m_dataSet = &m_owner;
        }
        // Data fields are pushed once per column in column order, so right after bind
        // m_packetColumns[i] equals i; only rebind makes them differ.
        field->m_index = int(m_fields.size());
        m_fields.push_back(field);
        m_packetColumns.push_back(int(column));
    }
    m_hasCalculated = false;
    // Every declared data field must have found a column, or bind throws "not found" for it;
    // calculated and lookup fields are then appended after all data fields.
    for (const auto &declared : m_declared) {
        if (declared->fieldKind() == FieldKind::Data) {
            if (!bound.contains(declared.get()))
                fieldNotFound(declared->fieldName());
            continue;
        }
        declared->m_index = int(m_fields.size());
        m_fields.push_back(declared.get());
        m_hasCalculated = true;
    }
    // Resolves each lookup's key field names now so a missing one throws during bind; the list
    // itself is discarded.
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Lookup)
            list(field->lookupDefinition().keyFields);
    }
}

void DataSetFields::rebind(const FieldDefs &columns)
{
    std::vector<int> packetColumns;
    // Only the first m_packetColumns.size() entries of m_fields are data fields. If the columns
    // now read are [B, A] for fields A, B, the mapping becomes [1, 0].
    for (size_t i = 0; i < m_packetColumns.size(); ++i) {
        const qsizetype column = IndexOfFieldDef(columns, m_fields[i]->fieldName());
        if (column < 0)
            fieldNotFound(m_fields[i]->fieldName());
        checkColumnType(*m_fields[i], columns[column].type);
        packetColumns.push_back(int(column));
    }
    // The mapping is built in a local first, so a missing column or a type mismatch leaves the
    // previous mapping in place.
    m_packetColumns = packetColumns;
}

void DataSetFields::release()
{
    m_fields.clear();
    m_made.clear();
    m_packetColumns.clear();
    for (const auto &declared : m_declared) {
        // Indexes follow declaration order until the next bind.
        declared->m_index = int(m_fields.size());
        m_fields.push_back(declared.get());
    }
}
