#include "platform/dataset/DataSet.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/DataSource.h"

#include <QSet>
#include <algorithm>
#include <numeric>

// The values of a row beside the stored ones: every field's current value.
struct DataSet::Overlay
{
    QList<QVariant> values;
    // The values as read or last applied; kept from the first change of the row.
    std::unique_ptr<QList<QVariant>> original;
    quint64 change = 0; // order of the row's first pending change
};

namespace {

const QString NotEditing = QStringLiteral("Dataset not in edit or insert mode");

[[noreturn]] void cannotModifyField(const Field &field)
{
    throw AppError(QStringLiteral("Field '%1' cannot be modified").arg(field.displayLabel()));
}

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

// Restores a value when the scope ends, also when it ends by an exception.
template <typename T>
class Restore
{
public:
    Restore(T &target, T value) : m_target(target), m_saved(target) { m_target = value; }
    ~Restore() { m_target = m_saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &m_target;
    T m_saved;
};

} // namespace

DataSet::RowScope::RowScope(const DataSet &dataSet, int row) : m_dataSet(dataSet), m_saved(dataSet.m_scopeRow)
{
    m_dataSet.m_scopeRow = m_dataSet.m_view.at(size_t(row));
}

DataSet::RowScope::~RowScope()
{
    m_dataSet.m_scopeRow = m_saved;
}

DataSet::DataSet(QObject *parent) : QObject(parent)
{
}

DataSet::~DataSet()
{
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources)
        source->setDataSet(nullptr);
}

// ---- fields ----------------------------------------------------------------------------

Field *DataSet::addField(std::unique_ptr<Field> field, FieldKind kind, const LookupDefinition &lookup)
{
    checkInactive();
    for (const auto &declared : m_declared) {
        if (declared->fieldName().compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            throw AppError(QStringLiteral("Duplicate field name '%1'").arg(field->fieldName()));
    }
    if (kind == FieldKind::Lookup
        && (!lookup.lookupDataSet || lookup.keyFields.isEmpty() || lookup.lookupKeyFields.isEmpty() || lookup.resultField.isEmpty()))
        throw AppError(QStringLiteral("Lookup field '%1' needs a lookup dataset, key fields, lookup key fields and a result field.")
                           .arg(field->fieldName()));
    field->m_kind = kind;
    field->m_lookup = lookup;
    field->m_dataSet = this;
    Field *raw = field.get();
    m_declared.push_back(std::move(field));
    releaseFields();
    return raw;
}

void DataSet::setFieldDefs(const FieldDefs &defs)
{
    checkInactive();
    m_fieldDefs = defs;
}

Field *DataSet::findField(const QString &name) const
{
    for (Field *field : m_fields) {
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

Field &DataSet::fieldByName(const QString &name) const
{
    Field *field = findField(name);
    if (!field)
        throw AppError(QStringLiteral("Field '%1' not found").arg(name));
    return *field;
}

QList<Field *> DataSet::fieldList(const QString &names) const
{
    QList<Field *> result;
    for (const QString &name : names.split(u';', Qt::SkipEmptyParts))
        result.append(&fieldByName(name.trimmed()));
    return result;
}

FieldDefs DataSet::fieldDefs() const
{
    FieldDefs defs;
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Data)
            defs.append({field->fieldName(), field->dataType(), field->size(), field->isRequired(), field->isReadOnly(), field->isKey()});
    }
    return defs;
}

// ---- opening and closing ---------------------------------------------------------------

void DataSet::open()
{
    if (!isActive())
        openOn(nullptr);
}

void DataSet::close()
{
    if (!isActive())
        return;
    fire(events.beforeClose);
    m_modified = false;
    m_editSaved.clear();
    setState(DataSetState::Inactive);
    clearRows();
    releaseFields();
    m_lastUpdateErrors.clear();
    fire(events.afterClose);
}

void DataSet::setData(const DataPacket &packet)
{
    close();
    ColumnPacket columns = ColumnPacket::fromPacket(packet);
    openOn(&columns);
}

void DataSet::openOn(ColumnPacket *packet)
{
    fire(events.beforeOpen);
    ColumnPacket fetched;
    if (!packet && m_provider) {
        fetched = m_provider->fetchColumns(m_providerName);
        packet = &fetched;
    }
    try {
        if (packet) {
            bindFields(packet->fields());
            loadRows(*packet);
        } else {
            FieldDefs defs = m_fieldDefs;
            if (defs.isEmpty()) {
                for (const auto &field : m_declared) {
                    if (field->fieldKind() == FieldKind::Data)
                        defs.append({field->fieldName(), field->dataType(), field->size(), field->isRequired(), field->isReadOnly(),
                                     field->isKey()});
                }
            }
            if (defs.isEmpty())
                throw AppError(QStringLiteral("Missing data provider or data packet"));
            bindFields(defs);
            ColumnPacket empty(defs);
            loadRows(empty);
        }
        m_state = DataSetState::Browse;
        m_modified = false;
        calculateAll();
        rebuildView();
    } catch (...) {
        m_state = DataSetState::Inactive;
        clearRows();
        releaseFields();
        throw;
    }
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notify(DataEventKind::StateChanged);
    fire(events.afterOpen);
    if (!isEmpty())
        fire(events.afterScroll);
}

void DataSet::bindFields(const FieldDefs &defs)
{
    m_dynamic.clear();
    m_fields.clear();
    m_packetColumns.clear();
    QSet<Field *> bound;
    for (qsizetype column = 0; column < defs.size(); ++column) {
        const FieldDef &def = defs[column];
        Field *field = nullptr;
        for (const auto &declared : m_declared) {
            if (declared->fieldName().compare(def.name, Qt::CaseInsensitive) == 0)
                field = declared.get();
        }
        if (field && field->fieldKind() != FieldKind::Data)
            throw AppError(QStringLiteral("Duplicate field name '%1'").arg(def.name));
        if (field) {
            if (!compatibleTypes(field->dataType(), def.type))
                throw AppError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                                   .arg(field->fieldName(), FieldTypeName(field->dataType()), FieldTypeName(def.type)));
            field->setRequired(field->isRequired() || def.required);
            field->setReadOnly(field->isReadOnly() || def.readOnly);
            field->setKey(field->isKey() || def.key);
            if (field->size() == 0)
                field->setSize(def.size);
            bound.insert(field);
        } else {
            m_dynamic.push_back(CreateField(def));
            field = m_dynamic.back().get();
            field->m_dataSet = this;
        }
        field->m_index = int(m_fields.size());
        m_fields.push_back(field);
        m_packetColumns.push_back(int(column));
    }
    m_hasCalculated = false;
    for (const auto &declared : m_declared) {
        if (declared->fieldKind() == FieldKind::Data) {
            if (!bound.contains(declared.get()))
                throw AppError(QStringLiteral("Field '%1' not found").arg(declared->fieldName()));
            continue;
        }
        declared->m_index = int(m_fields.size());
        m_fields.push_back(declared.get());
        m_hasCalculated = true;
    }
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Lookup)
            fieldList(field->lookupDefinition().keyFields);
    }
}

void DataSet::loadRows(ColumnPacket &packet)
{
    const qsizetype rows = packet.rowCount();
    if (rows >= qsizetype(NoRow))
        throw AppError(QStringLiteral("A dataset holds at most %1 rows.").arg(NoRow - 1));
    std::vector<DataColumn> columns;
    columns.reserve(m_fields.size());
    for (size_t i = 0; i < m_packetColumns.size(); ++i) {
        DataColumn &column = packet.column(m_packetColumns[i]);
        if (column.type() == m_fields[i]->dataType())
            columns.push_back(std::move(column));
        else
            columns.push_back(column.convertedTo(m_fields[i]->dataType()));
        columns.back().squeeze();
    }
    for (size_t i = m_packetColumns.size(); i < m_fields.size(); ++i) {
        columns.emplace_back(m_fields[i]->dataType());
        columns.back().resize(rows);
    }
    clearRows();
    m_columns = std::move(columns);
    m_storedRows = Slot(rows);
    m_rowStates.resize(size_t(rows));
    m_order.resize(size_t(rows));
    std::iota(m_order.begin(), m_order.end(), Slot(0));
}

void DataSet::clearRows()
{
    m_view.clear();
    m_order.clear();
    m_rowStates.clear();
    m_overlays.clear();
    m_columns.clear();
    m_storedRows = 0;
    ++m_generation;
    m_current = -1;
    m_bof = true;
    m_eof = true;
    m_scopeRow = NoRow;
}

void DataSet::releaseFields()
{
    m_fields.clear();
    m_dynamic.clear();
    m_packetColumns.clear();
    for (const auto &declared : m_declared) {
        declared->m_index = int(m_fields.size());
        m_fields.push_back(declared.get());
    }
}

DataPacket DataSet::data() const
{
    DataPacket packet;
    packet.fields = fieldDefs();
    for (const Slot slot : m_order) {
        const RowStatus status = m_rowStates[slot].status;
        if (status == RowStatus::Deleted || status == RowStatus::PendingInsert)
            continue;
        QList<QVariant> values;
        values.reserve(packet.fields.size());
        for (int i = 0; i < packet.fields.size(); ++i)
            values.append(rowValue(slot, i));
        packet.rows.append(std::move(values));
    }
    return packet;
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    if (!m_provider)
        throw AppError(QStringLiteral("Missing data provider or data packet"));
    if (changeCount() > 0)
        throw AppError(QStringLiteral("Must apply updates before refreshing data"));
    fire(events.beforeRefresh);
    QList<Field *> keys;
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Data && field->isKey())
            keys.append(field);
    }
    const QVariantList currentKeys = keys.isEmpty() || m_current < 0 ? QVariantList() : keyValuesOf(m_view[size_t(m_current)]);
    const int oldCurrent = m_current;

    ColumnPacket packet = m_provider->fetchColumns(m_providerName);
    std::vector<int> columns;
    for (size_t i = 0; i < m_packetColumns.size(); ++i) {
        const qsizetype column = IndexOfFieldDef(packet.fields(), m_fields[i]->fieldName());
        if (column < 0)
            throw AppError(QStringLiteral("Field '%1' not found").arg(m_fields[i]->fieldName()));
        if (!compatibleTypes(m_fields[i]->dataType(), packet.fields()[column].type))
            throw AppError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                               .arg(m_fields[i]->fieldName(), FieldTypeName(m_fields[i]->dataType()),
                                    FieldTypeName(packet.fields()[column].type)));
        columns.push_back(int(column));
    }
    m_packetColumns = columns;
    loadRows(packet);
    calculateAll();
    rebuildView();
    int target = currentKeys.isEmpty() ? -1 : findRow(keys, currentKeys, {});
    if (target < 0)
        target = std::min(oldCurrent, int(m_view.size()) - 1);
    m_current = m_view.empty() ? -1 : std::max(target, 0);
    m_bof = m_eof = m_view.empty();
    notify(DataEventKind::DataSetChanged);
    fire(events.afterRefresh);
}

void DataSet::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    if (readOnly && isEditing())
        checkBrowseMode();
    m_readOnly = readOnly;
    notify(DataEventKind::DataSetChanged);
}

// ---- navigation ------------------------------------------------------------------------

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    fire(events.beforeScroll);
    const int old = m_current;
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (m_current != old)
        notify(DataEventKind::DataSetScrolled, nullptr, m_current - old);
    fire(events.afterScroll);
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    fire(events.beforeScroll);
    const int old = m_current;
    m_current = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    if (m_current != old)
        notify(DataEventKind::DataSetScrolled, nullptr, m_current - old);
    fire(events.afterScroll);
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    fire(events.beforeScroll);
    int moved = 0;
    if (!m_view.empty() && ((distance > 0 && !m_eof) || (distance < 0 && !m_bof))) {
        const qint64 target = std::clamp<qint64>(qint64(m_current) + distance, 0, qint64(m_view.size()) - 1);
        moved = int(target - m_current);
        if (distance > 0) {
            m_eof = moved < distance;
            m_bof = false;
        } else {
            m_bof = moved > distance;
            m_eof = false;
        }
        m_current = int(target);
    }
    if (moved != 0)
        notify(DataEventKind::DataSetScrolled, nullptr, moved);
    fire(events.afterScroll);
    return moved;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    if (m_view.empty())
        return;
    const int target = std::clamp(recNo, 1, int(m_view.size())) - 1;
    if (target == m_current)
        return;
    fire(events.beforeScroll);
    const int old = m_current;
    m_current = target;
    m_bof = m_eof = false;
    notify(DataEventKind::DataSetScrolled, nullptr, m_current - old);
    fire(events.afterScroll);
}

// ---- editing ---------------------------------------------------------------------------

void DataSet::insert()
{
    insertRow(false);
}

void DataSet::append()
{
    insertRow(true);
}

void DataSet::insertRow(bool atEnd)
{
    checkActive();
    checkBrowseMode();
    checkCanModify();
    fire(events.beforeInsert);
    fire(events.beforeScroll);
    m_beforeInsert = bookmark();
    const int position = atEnd || m_current < 0 ? int(m_view.size()) : m_current;
    if (m_rowStates.size() >= size_t(NoRow))
        throw AppError(QStringLiteral("A dataset holds at most %1 rows.").arg(NoRow - 1));
    const Slot slot = Slot(m_rowStates.size());
    m_rowStates.push_back({-1, RowStatus::PendingInsert, false});
    makeOverlay(slot);
    auto master = m_order.end();
    if (position < int(m_view.size()))
        master = std::find(m_order.begin(), m_order.end(), m_view[size_t(position)]);
    notify(DataEventKind::RowsAboutToBeInserted, nullptr, position, position);
    m_order.insert(master, slot);
    m_view.insert(m_view.begin() + position, slot);
    for (size_t i = size_t(position); i < m_view.size(); ++i)
        m_rowStates[m_view[i]].viewIndex = int(i);
    m_current = position;
    m_bof = m_eof = false;
    notify(DataEventKind::RowsInserted);
    m_editSaved.clear();
    m_editMadeOverlay = false;
    setState(DataSetState::Insert);
    try {
        fire(events.onNewRecord);
        calculateRow(slot);
    } catch (...) {
        discardPendingInsert();
        setState(DataSetState::Browse);
        notify(DataEventKind::DataSetChanged);
        throw;
    }
    m_modified = false;
    notify(DataEventKind::DataSetChanged);
    fire(events.afterInsert);
    fire(events.afterScroll);
}

void DataSet::edit()
{
    if (isEditing())
        return;
    checkActive();
    if (m_view.empty()) {
        append();
        return;
    }
    checkCanModify();
    fire(events.beforeEdit);
    const Slot slot = m_view[size_t(m_current)];
    m_editMadeOverlay = !m_rowStates[slot].hasOverlay;
    Overlay &overlay = makeOverlay(slot);
    m_editSaved = overlay.values;
    if (!overlay.original && m_rowStates[slot].status == RowStatus::Unmodified)
        overlay.original = std::make_unique<QList<QVariant>>(overlay.values);
    m_modified = false;
    setState(DataSetState::Edit);
    notify(DataEventKind::RecordChanged);
    fire(events.afterEdit);
}

void DataSet::post()
{
    checkActive();
    updateRecord();
    notify(DataEventKind::CheckBrowseMode);
    fire(events.beforePost);
    checkRequiredFields();
    const Slot slot = m_view[size_t(m_current)];
    RowState &state = m_rowStates[slot];
    Overlay &overlay = *overlayOf(slot); // a row in edit or insert has values of its own
    if (m_state == DataSetState::Insert) {
        state.status = RowStatus::Inserted;
        overlay.change = m_nextChange++;
    } else if (state.status != RowStatus::Inserted) {
        bool changed = false;
        for (size_t i = 0; i < m_packetColumns.size() && !changed; ++i)
            changed = !SameFieldValue(overlay.values[qsizetype(i)], overlay.original->at(qsizetype(i)));
        if (changed) {
            state.status = RowStatus::Modified;
            if (overlay.change == 0)
                overlay.change = m_nextChange++;
        } else {
            state.status = RowStatus::Unmodified;
            overlay.original.reset();
            overlay.change = 0;
            // Back to the stored values it was made from.
            if (m_editMadeOverlay)
                dropOverlay(slot);
        }
    }
    m_editSaved.clear();
    m_editMadeOverlay = false;
    m_modified = false;
    setState(DataSetState::Browse);
    calculateRow(slot);
    if (m_filtered && !passesFilter(slot))
        removeFromView(state.viewIndex);
    m_bof = m_eof = m_view.empty();
    notify(DataEventKind::DataSetChanged);
    fire(events.afterPost);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    notify(DataEventKind::CheckBrowseMode);
    fire(events.beforeCancel);
    if (m_state == DataSetState::Insert)
        discardPendingInsert();
    else
        restoreEditValues();
    m_modified = false;
    m_editSaved.clear();
    setState(DataSetState::Browse);
    notify(DataEventKind::DataSetChanged);
    fire(events.afterCancel);
}

void DataSet::deleteRecord()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    checkNotEmpty();
    checkCanModify();
    notify(DataEventKind::CheckBrowseMode);
    fire(events.beforeDelete);
    fire(events.beforeScroll);
    if (m_state == DataSetState::Edit) {
        restoreEditValues();
        m_editSaved.clear();
        m_modified = false;
    }
    const Slot slot = m_view[size_t(m_current)];
    removeFromView(m_current);
    if (m_rowStates[slot].status == RowStatus::Inserted) {
        removeRows([slot](Slot row) { return row == slot; });
    } else {
        Overlay &overlay = makeOverlay(slot);
        if (!overlay.original)
            overlay.original = std::make_unique<QList<QVariant>>(overlay.values);
        m_rowStates[slot].status = RowStatus::Deleted;
        if (overlay.change == 0)
            overlay.change = m_nextChange++;
    }
    setState(DataSetState::Browse);
    m_bof = m_eof = m_view.empty();
    notify(DataEventKind::DataSetChanged);
    fire(events.afterDelete);
    fire(events.afterScroll);
}

void DataSet::checkBrowseMode()
{
    checkActive();
    if (!isEditing())
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::updateRecord()
{
    if (!isEditing())
        throw AppError(NotEditing);
    notify(DataEventKind::UpdateRecord);
}

void DataSet::restoreEditValues()
{
    const Slot slot = m_view[size_t(m_current)];
    Overlay &overlay = *overlayOf(slot);
    overlay.values = m_editSaved;
    if (m_rowStates[slot].status == RowStatus::Unmodified) {
        overlay.original.reset();
        if (m_editMadeOverlay)
            dropOverlay(slot);
    }
    m_editMadeOverlay = false;
}

void DataSet::discardPendingInsert()
{
    const Slot slot = m_view[size_t(m_current)];
    removeFromView(m_current);
    removeRows([slot](Slot row) { return row == slot; });
    if (bookmarkValid(m_beforeInsert))
        m_current = m_rowStates[slotOf(m_beforeInsert)].viewIndex;
}

void DataSet::checkRequiredFields()
{
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Data && field->isRequired() && !field->isReadOnly() && field->isNull()) {
            notify(DataEventKind::FocusControl, field);
            throw AppError(QStringLiteral("Field '%1' must have a value").arg(field->displayLabel()));
        }
    }
}

// ---- the change log --------------------------------------------------------------------

int DataSet::changeCount() const
{
    // Every row with a pending change has values of its own.
    return int(std::count_if(m_overlays.begin(), m_overlays.end(), [this](const auto &entry) {
        const RowStatus status = m_rowStates[entry.first].status;
        return status == RowStatus::Inserted || status == RowStatus::Modified || status == RowStatus::Deleted;
    }));
}

QList<DataSet::Slot> DataSet::changedRows() const
{
    QList<Slot> rows;
    for (const auto &[slot, overlay] : m_overlays) {
        const RowStatus status = m_rowStates[slot].status;
        if (status == RowStatus::Inserted || status == RowStatus::Modified || status == RowStatus::Deleted)
            rows.append(slot);
    }
    std::sort(rows.begin(), rows.end(), [this](Slot a, Slot b) { return overlayOf(a)->change < overlayOf(b)->change; });
    return rows;
}

QVariantList DataSet::keyValuesOf(Slot slot) const
{
    QVariantList values;
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Data && field->isKey())
            values.append(rowValue(slot, field->index()));
    }
    return values;
}

FieldValues DataSet::changeValues(Slot slot, bool original, bool keysOnly) const
{
    const Overlay *overlay = overlayOf(slot);
    const QList<QVariant> &source = original && overlay->original ? *overlay->original : overlay->values;
    const bool hasKeys = std::any_of(m_fields.begin(), m_fields.end(), [](Field *f) { return f->fieldKind() == FieldKind::Data && f->isKey(); });
    FieldValues values;
    for (size_t i = 0; i < m_packetColumns.size(); ++i) {
        const Field *field = m_fields[i];
        const QVariant &value = source[qsizetype(i)];
        if (keysOnly) {
            if (hasKeys ? field->isKey() : field->dataType() != FieldType::Blob)
                values.append({field->fieldName(), value});
        } else if (!field->isReadOnly() && value.isValid()) {
            values.append({field->fieldName(), value});
        }
    }
    return values;
}

Delta DataSet::delta() const
{
    Delta delta;
    delta.fields = fieldDefs();
    for (const Slot slot : changedRows()) {
        const Overlay &overlay = *overlayOf(slot);
        RowChange change;
        switch (m_rowStates[slot].status) {
        case RowStatus::Inserted:
            change.kind = ChangeKind::Insert;
            change.newValues = changeValues(slot, false, false);
            break;
        case RowStatus::Modified:
            change.kind = ChangeKind::Modify;
            change.keys = changeValues(slot, true, true);
            for (size_t i = 0; i < m_packetColumns.size(); ++i) {
                const Field *field = m_fields[i];
                const QVariant &before = overlay.original->at(qsizetype(i));
                const QVariant &after = overlay.values[qsizetype(i)];
                if (!field->isReadOnly() && !SameFieldValue(before, after)) {
                    change.oldValues.append({field->fieldName(), before});
                    change.newValues.append({field->fieldName(), after});
                }
            }
            break;
        default:
            change.kind = ChangeKind::Delete;
            change.keys = changeValues(slot, true, true);
            break;
        }
        delta.changes.append(std::move(change));
    }
    return delta;
}

int DataSet::applyUpdates(int maxErrors)
{
    checkActive();
    checkBrowseMode();
    m_lastUpdateErrors.clear();
    if (!m_provider)
        throw AppError(QStringLiteral("Missing data provider or data packet"));
    const QList<Slot> rows = changedRows();
    if (rows.isEmpty())
        return 0;
    const ApplyResult result = m_provider->applyUpdates(m_providerName, delta(), maxErrors);
    m_lastUpdateErrors = result.errors;
    const int errorCount = int(result.errors.size());
    if (errorCount > 0 && maxErrors >= 0 && errorCount > maxErrors)
        throw AppError(result.errors.first().message);
    QSet<int> failed;
    for (const UpdateError &error : result.errors)
        failed.insert(error.change);
    QSet<Slot> deleted;
    for (int i = 0; i < rows.size(); ++i) {
        if (failed.contains(i))
            continue;
        acceptChange(rows[i]);
        if (m_rowStates[rows[i]].status == RowStatus::Deleted)
            deleted.insert(rows[i]);
    }
    if (!deleted.isEmpty())
        removeRows([&deleted](Slot slot) { return deleted.contains(slot); });
    notify(DataEventKind::DataSetChanged);
    return errorCount;
}

void DataSet::acceptChange(Slot slot)
{
    // The row keeps its values of its own: they are now its values as read.
    Overlay &overlay = *overlayOf(slot);
    overlay.original.reset();
    overlay.change = 0;
    if (m_rowStates[slot].status != RowStatus::Deleted)
        m_rowStates[slot].status = RowStatus::Unmodified;
}

void DataSet::cancelUpdates()
{
    checkActive();
    cancel();
    const Bookmark kept = bookmark();
    removeRows([this](Slot slot) { return m_rowStates[slot].status == RowStatus::Inserted; });
    for (auto &[slot, overlay] : m_overlays) {
        if (overlay->original)
            overlay->values = *overlay->original;
        overlay->original.reset();
        overlay->change = 0;
        m_rowStates[slot].status = RowStatus::Unmodified;
    }
    calculateAll();
    rebuildView();
    m_current = bookmarkValid(kept) ? m_rowStates[slotOf(kept)].viewIndex : (m_view.empty() ? -1 : 0);
    m_bof = m_eof = m_view.empty();
    notify(DataEventKind::DataSetChanged);
}

void DataSet::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    removeRows([this](Slot slot) { return m_rowStates[slot].status == RowStatus::Deleted; });
    for (const auto &entry : m_overlays)
        acceptChange(entry.first);
    notify(DataEventKind::DataSetChanged);
}

// ---- bookmarks and searching -----------------------------------------------------------

Bookmark DataSet::bookmark() const
{
    return bookmarkOf(activeRow());
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    const Slot slot = slotOf(bookmark);
    return slot != NoRow && m_rowStates[slot].viewIndex >= 0;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        throw AppError(QStringLiteral("Record not found"));
    fire(events.beforeScroll);
    const int old = m_current;
    m_current = m_rowStates[slotOf(bookmark)].viewIndex;
    m_bof = m_eof = false;
    if (m_current != old)
        notify(DataEventKind::DataSetScrolled, nullptr, m_current - old);
    fire(events.afterScroll);
}

int DataSet::compareBookmarks(const Bookmark &a, const Bookmark &b) const
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const Slot slotA = slotOf(a);
    const Slot slotB = slotOf(b);
    if (slotA != NoRow && slotB != NoRow) {
        const int viewA = m_rowStates[slotA].viewIndex;
        const int viewB = m_rowStates[slotB].viewIndex;
        if (viewA >= 0 && viewB >= 0)
            return (viewA > viewB) - (viewA < viewB);
    }
    return (a.id > b.id) - (a.id < b.id);
}

bool DataSet::matches(Slot slot, const QList<Field *> &fields, const QVariantList &values, LocateOptions options) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QVariant &wanted = values[i];
        // Integers as stored are compared without making their values.
        if (!m_rowStates[slot].hasOverlay && IsIntegerFieldType(fields[i]->dataType())) {
            const DataColumn &column = m_columns[size_t(fields[i]->index())];
            if (column.isNull(slot) || !wanted.isValid()) {
                if (column.isNull(slot) != !wanted.isValid())
                    return false;
            } else if (column.integerAt(slot) != wanted.toLongLong()) {
                return false;
            }
            continue;
        }
        const QVariant stored = rowValue(slot, fields[i]->index());
        if (!wanted.isValid() || !stored.isValid()) {
            if (wanted.isValid() != stored.isValid())
                return false;
            continue;
        }
        if (IsTextFieldType(fields[i]->dataType())) {
            const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = stored.toString();
            const bool same = options.testFlag(LocateOption::PartialKey) ? text.startsWith(wanted.toString(), cs)
                                                                        : text.compare(wanted.toString(), cs) == 0;
            if (!same)
                return false;
        } else if (stored != wanted) {
            return false;
        }
    }
    return true;
}

int DataSet::findRow(const QList<Field *> &fields, const QVariantList &values, LocateOptions options) const
{
    if (fields.size() != values.size())
        throw AppError(QStringLiteral("One value is needed for each of the %1 key fields.").arg(fields.size()));
    QVariantList wanted;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        try {
            wanted.append(IsTextFieldType(fields[i]->dataType()) ? ConvertFieldValue(FieldType::String, values[i])
                                                                : ConvertFieldValue(fields[i]->dataType(), values[i]));
        } catch (const AppError &) {
            return -1; // a value the field cannot hold matches no row
        }
    }
    for (size_t i = 0; i < m_view.size(); ++i) {
        if (matches(m_view[i], fields, wanted, options))
            return int(i);
    }
    return -1;
}

bool DataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const QList<Field *> fields = fieldList(keyFields);
    fire(events.beforeScroll);
    const int found = findRow(fields, values, options);
    if (found < 0)
        return false;
    const int old = m_current;
    m_current = found;
    m_bof = m_eof = false;
    if (m_current != old)
        notify(DataEventKind::DataSetScrolled, nullptr, m_current - old);
    fire(events.afterScroll);
    return true;
}

bool DataSet::locate(const QString &keyField, const QVariant &value, LocateOptions options)
{
    return locate(keyField, QVariantList{value}, options);
}

QVariant DataSet::lookup(const QString &keyFields, const QVariantList &values, const QString &resultFields) const
{
    checkActive();
    const int found = findRow(fieldList(keyFields), values, {});
    if (found < 0)
        return QVariant();
    const Slot slot = m_view[size_t(found)];
    const QList<Field *> results = fieldList(resultFields);
    if (results.size() == 1)
        return rowValue(slot, results.first()->index());
    QVariantList list;
    for (const Field *field : results)
        list.append(rowValue(slot, field->index()));
    return list;
}

// ---- filters and controls --------------------------------------------------------------

void DataSet::setFilter(std::function<bool(DataSet &)> filter)
{
    if (!isActive() || !m_filtered) {
        m_filter = std::move(filter);
        return;
    }
    checkBrowseMode();
    std::swap(m_filter, filter);
    try {
        rebuildView();
    } catch (...) {
        std::swap(m_filter, filter);
        throw;
    }
    notify(DataEventKind::DataSetChanged);
    first();
}

void DataSet::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    if (!isActive()) {
        m_filtered = filtered;
        return;
    }
    checkBrowseMode();
    m_filtered = filtered;
    try {
        rebuildView();
    } catch (...) {
        m_filtered = !filtered;
        throw;
    }
    notify(DataEventKind::DataSetChanged);
    first();
}

void DataSet::disableControls()
{
    if (m_disableCount++ == 0) {
        m_disabledWasActive = isActive();
        m_disabledWasEditing = isEditing();
    }
}

void DataSet::enableControls()
{
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_disabledWasActive != isActive() || m_disabledWasEditing != isEditing())
        notify(DataEventKind::StateChanged);
    notify(DataEventKind::DataSetChanged);
}

// ---- rows ------------------------------------------------------------------------------

QVariant DataSet::rowValue(Slot slot, int fieldIndex) const
{
    if (const Overlay *overlay = overlayOf(slot))
        return overlay->values[fieldIndex];
    return m_columns[size_t(fieldIndex)].value(slot);
}

void DataSet::storeRowValue(Slot slot, int fieldIndex, const QVariant &value)
{
    if (Overlay *overlay = overlayOf(slot))
        overlay->values[fieldIndex] = value;
    else
        m_columns[size_t(fieldIndex)].setValue(slot, value);
}

QList<QVariant> DataSet::storedValues(Slot slot) const
{
    QList<QVariant> values(qsizetype(m_fields.size()));
    if (slot < m_storedRows) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            values[qsizetype(i)] = m_columns[i].value(slot);
    }
    return values;
}

DataSet::Overlay *DataSet::overlayOf(Slot slot) const
{
    if (!m_rowStates[slot].hasOverlay)
        return nullptr;
    return m_overlays.find(slot)->second.get();
}

DataSet::Overlay &DataSet::makeOverlay(Slot slot)
{
    if (Overlay *overlay = overlayOf(slot))
        return *overlay;
    auto overlay = std::make_unique<Overlay>();
    overlay->values = storedValues(slot);
    Overlay &made = *overlay;
    m_overlays.emplace(slot, std::move(overlay));
    m_rowStates[slot].hasOverlay = true;
    return made;
}

void DataSet::dropOverlay(Slot slot)
{
    m_overlays.erase(slot);
    m_rowStates[slot].hasOverlay = false;
}

void DataSet::removeRows(const std::function<bool(Slot)> &which)
{
    std::erase_if(m_order, [&](Slot slot) {
        if (!which(slot))
            return false;
        dropOverlay(slot);
        m_rowStates[slot].viewIndex = -1;
        m_rowStates[slot].status = RowStatus::Unmodified;
        return true;
    });
}

Bookmark DataSet::bookmarkOf(Slot slot) const
{
    return slot == NoRow ? Bookmark{} : Bookmark{(quint64(m_generation) << 32) | (quint64(slot) + 1)};
}

DataSet::Slot DataSet::slotOf(const Bookmark &bookmark) const
{
    if (bookmark.isNull() || quint32(bookmark.id >> 32) != m_generation)
        return NoRow;
    const quint64 slot = (bookmark.id & 0xffffffffu) - 1;
    return slot < m_rowStates.size() ? Slot(slot) : NoRow;
}

DataSet::Slot DataSet::activeRow() const
{
    if (m_scopeRow != NoRow)
        return m_scopeRow;
    return m_current >= 0 && m_current < int(m_view.size()) ? m_view[size_t(m_current)] : NoRow;
}

void DataSet::rebuildView()
{
    std::vector<Slot> view;
    view.reserve(m_order.size());
    for (const Slot slot : m_order) {
        const RowStatus status = m_rowStates[slot].status;
        if (status != RowStatus::Deleted && (status == RowStatus::PendingInsert || passesFilter(slot)))
            view.push_back(slot);
    }
    for (const Slot slot : m_order)
        m_rowStates[slot].viewIndex = -1;
    m_view.swap(view);
    for (size_t i = 0; i < m_view.size(); ++i)
        m_rowStates[m_view[i]].viewIndex = int(i);
}

bool DataSet::passesFilter(Slot slot)
{
    if (!m_filtered || !m_filter)
        return true;
    const Restore<Slot> scope(m_scopeRow, slot);
    const Restore<DataSetState> state(m_state, DataSetState::Filter);
    return m_filter(*this);
}

void DataSet::removeFromView(int index)
{
    notify(DataEventKind::RowsAboutToBeRemoved, nullptr, index, index);
    m_rowStates[m_view[size_t(index)]].viewIndex = -1;
    m_view.erase(m_view.begin() + index);
    for (size_t i = size_t(index); i < m_view.size(); ++i)
        m_rowStates[m_view[i]].viewIndex = int(i);
    if (m_current > index || m_current >= int(m_view.size()))
        --m_current;
    notify(DataEventKind::RowsRemoved);
}

void DataSet::calculateRow(Slot slot)
{
    if (!m_hasCalculated)
        return;
    const Restore<Slot> scope(m_scopeRow, slot);
    const Restore<DataSetState> state(m_state, DataSetState::CalcFields);
    for (Field *field : m_fields) {
        if (field->fieldKind() == FieldKind::Calculated) {
            storeRowValue(slot, field->index(), QVariant());
        } else if (field->fieldKind() == FieldKind::Lookup) {
            const LookupDefinition &lookup = field->lookupDefinition();
            QVariantList keys;
            bool complete = true;
            for (const Field *key : fieldList(lookup.keyFields)) {
                keys.append(rowValue(slot, key->index()));
                complete = complete && keys.last().isValid();
            }
            QVariant result;
            if (complete && lookup.lookupDataSet && lookup.lookupDataSet->isActive())
                result = lookup.lookupDataSet->lookup(lookup.lookupKeyFields, keys, lookup.resultField);
            storeRowValue(slot, field->index(), result.isValid() ? ConvertFieldValue(field->dataType(), result) : QVariant());
        }
    }
    fire(events.onCalcFields);
}

void DataSet::calculateAll()
{
    if (!m_hasCalculated)
        return;
    // The calculated columns start anew, giving back the room of the values they replace.
    for (size_t i = m_packetColumns.size(); i < m_columns.size(); ++i) {
        m_columns[i] = DataColumn(m_fields[i]->dataType());
        m_columns[i].resize(m_storedRows);
    }
    for (const Slot slot : m_order) {
        if (m_rowStates[slot].status != RowStatus::Deleted)
            calculateRow(slot);
    }
}

// ---- field access ----------------------------------------------------------------------

QVariant DataSet::fieldValue(const Field &field) const
{
    const Slot slot = activeRow();
    if (slot == NoRow || field.m_index < 0 || field.m_index >= int(m_columns.size()))
        return QVariant();
    return rowValue(slot, field.m_index);
}

bool DataSet::fieldIsNull(const Field &field) const
{
    const Slot slot = activeRow();
    if (slot == NoRow || field.m_index < 0 || field.m_index >= int(m_columns.size()))
        return true;
    if (const Overlay *overlay = overlayOf(slot))
        return !overlay->values[field.m_index].isValid();
    return m_columns[size_t(field.m_index)].isNull(slot);
}

QVariant DataSet::fieldOldValue(const Field &field) const
{
    const Slot slot = activeRow();
    if (slot == NoRow || field.m_index < 0 || field.m_index >= int(m_columns.size()))
        return QVariant();
    if (field.fieldKind() != FieldKind::Data)
        return rowValue(slot, field.m_index);
    const RowStatus status = m_rowStates[slot].status;
    if (status == RowStatus::PendingInsert || status == RowStatus::Inserted)
        return QVariant();
    const Overlay *overlay = overlayOf(slot);
    return overlay && overlay->original ? overlay->original->at(field.m_index) : rowValue(slot, field.m_index);
}

void DataSet::checkFieldWritable(const Field &field) const
{
    if (m_state == DataSetState::CalcFields) {
        if (field.fieldKind() == FieldKind::Data)
            cannotModifyField(field);
        return;
    }
    if (m_scopeRow != NoRow || !isEditing() || field.m_index < 0)
        throw AppError(NotEditing);
    if (field.fieldKind() == FieldKind::Lookup || field.isReadOnly())
        cannotModifyField(field);
}

void DataSet::writeFieldValue(Field &field, const QVariant &value)
{
    const Slot slot = activeRow();
    storeRowValue(slot, field.m_index, value);
    if (m_state == DataSetState::CalcFields)
        return;
    if (field.fieldKind() == FieldKind::Data)
        m_modified = true;
    if (m_hasCalculated && field.fieldKind() == FieldKind::Data) {
        calculateRow(slot);
        notify(DataEventKind::RecordChanged);
    } else {
        notify(DataEventKind::RecordChanged, &field);
    }
}

// ---- checks and notifications ----------------------------------------------------------

void DataSet::checkActive() const
{
    if (!isActive())
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::checkInactive() const
{
    if (isActive())
        throw AppError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void DataSet::checkCanModify() const
{
    if (m_readOnly)
        throw AppError(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::checkNotEmpty() const
{
    if (m_view.empty())
        throw AppError(QStringLiteral("Cannot perform this operation on an empty dataset"));
}

void DataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(DataEventKind::StateChanged);
}

void DataSet::notify(const DataEvent &event)
{
    if (m_disableCount > 0 && event.kind != DataEventKind::UpdateRecord && event.kind != DataEventKind::CheckBrowseMode)
        return;
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources)
        source->dataEvent(event);
}

void DataSet::notify(DataEventKind kind, Field *field, int first, int last)
{
    notify(DataEvent{kind, field, first, last});
}

void DataSet::fire(const DataSetEvents::Handler &handler)
{
    if (handler)
        handler(*this);
}

void DataSet::attachSource(DataSource *source)
{
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void DataSet::detachSource(DataSource *source)
{
    m_sources.removeAll(source);
}
