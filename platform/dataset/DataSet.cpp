/*
 * Opens, closes, reloads and exports the dataset's rows, and passes its notifications on. Opening
 * goes through openOn, which takes rows from a given column packet, from the provider, or from the
 * field defs set while closed. loadRows then binds the packet's columns to the fields, and openOn
 * recalculates, rebuilds the visible view and puts the cursor on the first row. Field declarations
 * go to m_fields and are refused while the dataset is open. Attached data sources hear events
 * through notify, which drops most kinds while controls are disabled. User handlers run through
 * fire.
 */
#include "platform/dataset/DataSet.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataProvider.h"
#include "platform/dataset/DataSource.h"

#include <algorithm>

// Scopes nest: each saves the row it found and gives it back on destruction, so the outer scope's
// row returns when inner ones end in reverse order.
DataSet::RowScope::RowScope(const DataSet &dataSet, int row) : m_dataSet(dataSet), m_saved(dataSet.m_scopeRow)
{
    // at() throws std::out_of_range for a row outside the visible view. m_scopeRow is mutable, so
    // a const dataset can be scoped.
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
    // The loop runs over a copy, so it stays valid if setDataSet changes m_sources.
    const QList<DataSource *> sources = m_sources;
    for (DataSource *source : sources)
        source->setDataSet(nullptr);
}

// ---- fields ----------------------------------------------------------------------------

Field *DataSet::addField(std::unique_ptr<Field> field, FieldKind kind, const LookupDefinition &lookup)
{
    // Fields can be declared only while the dataset is closed.
    checkInactive();
    return m_fields.declare(std::move(field), kind, lookup);
}

void DataSet::setFieldDefs(const FieldDefs &defs)
{
    checkInactive();
    // openOn uses these defs only when it has neither a packet nor a provider.
    m_fields.setEmptyDefs(defs);
}

Field *DataSet::findField(const QString &name) const
{
    return m_fields.find(name);
}

Field &DataSet::fieldByName(const QString &name) const
{
    return m_fields.byName(name);
}

QList<Field *> DataSet::fieldList(const QString &names) const
{
    return m_fields.list(names);
}

FieldDefs DataSet::fieldDefs() const
{
    return m_fields.dataDefs();
}

// ---- opening and closing ---------------------------------------------------------------

void DataSet::open()
{
    // A call on an open dataset does nothing. A null packet means: fetch from the provider, or
    // fall back to the empty defs.
    if (!isActive())
        openOn(nullptr);
}

void DataSet::close()
{
    if (!isActive())
        return;
    // A throwing beforeClose stops the close before anything has changed.
    fire(events.beforeClose);
    m_modified = false;
    m_editSaved.clear();
    // Sources hear StateChanged (Inactive) before the rows are dropped.
    setState(DataSetState::Inactive);
    clearRows();
    m_fields.release();
    m_lastUpdateErrors.clear();
    fire(events.afterClose);
}

void DataSet::setData(const DataPacket &packet)
{
    close();
    // openOn may move columns out of this converted packet. The caller's packet is left untouched.
    ColumnPacket columns = ColumnPacket::fromPacket(packet);
    openOn(&columns);
}

void DataSet::openOn(ColumnPacket *packet)
{
    // A throwing handler stops the open while the dataset is still inactive.
    fire(events.beforeOpen);
    ColumnPacket fetched;
    // A given packet takes priority over the provider. fetched lives in this frame, so packet
    // stays valid through the try block.
    if (!packet && m_provider) {
        fetched = m_provider->fetchColumns(m_providerName);
        packet = &fetched;
    }
    try {
        if (packet) {
            m_fields.bind(packet->fields());
            loadRows(*packet);
        } else {
            const FieldDefs defs = m_fields.emptyDefs();
            // With no packet and no provider, the dataset can open only on defs given to
            // setFieldDefs.
            if (defs.isEmpty())
                throw AppError(QStringLiteral("Missing data provider or data packet"));
            m_fields.bind(defs);
            ColumnPacket empty(defs);
            loadRows(empty);
        }
        // The state is assigned directly, not through setState, so StateChanged goes out only
        // once, below, after the cursor is placed.
        m_state = DataSetState::Browse;
        m_modified = false;
        calculateAll();
        rebuildView();
    } catch (...) {
        // On any failure the dataset goes back to inactive, with no rows and its fields released,
        // and afterOpen is never fired.
        m_state = DataSetState::Inactive;
        clearRows();
        m_fields.release();
        throw;
    }
    // The cursor goes to the first row; bof is always true here, and eof only when there are no
    // rows.
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notify(DataEventKind::StateChanged);
    fire(events.afterOpen);
    // afterScroll fires only when there is a current row.
    if (!isEmpty())
        fire(events.afterScroll);
}

void DataSet::loadRows(ColumnPacket &packet)
{
    const qsizetype rows = packet.rowCount();
    DataSetRows::checkRowCount(rows);
    // packetColumns gives, for each of the first packetColumns.size() fields, its column in the
    // packet. Fields past those have no packet column.
    const std::vector<int> &packetColumns = m_fields.packetColumns();
    std::vector<DataColumn> columns;
    columns.reserve(size_t(m_fields.count()));
    for (size_t i = 0; i < packetColumns.size(); ++i) {
        const FieldType type = m_fields.at(int(i))->dataType();
        DataColumn &column = packet.column(packetColumns[i]);
        // A column of the right type is moved out of the packet. Any other column is converted
        // into a copy.
        if (column.type() == type)
            columns.push_back(std::move(column));
        else
            columns.push_back(column.convertedTo(type));
        columns.back().squeeze();
    }
    // Say there are 3 packet columns, 5 fields and 100 rows: fields 3 and 4 each get a new column
    // of their own type with 100 entries.
    for (int i = int(packetColumns.size()); i < m_fields.count(); ++i) {
        columns.emplace_back(m_fields.at(i)->dataType());
        columns.back().resize(rows);
    }
    // Old rows are cleared only after every column is built, so a failed conversion leaves them in
    // place.
    clearRows();
    m_rows.load(std::move(columns), Slot(rows));
}

void DataSet::clearRows()
{
    m_view.clear();
    m_rows.clear();
    // After clearing there is no current row, both bof and eof are true, and no scope is active.
    m_current = -1;
    m_bof = true;
    m_eof = true;
    m_scopeRow = NoRow;
}

DataPacket DataSet::data() const
{
    DataPacket packet;
    packet.fields = fieldDefs();
    // This walks m_rows.order() rather than the filtered view. Deleted rows and unposted inserts
    // are left out.
    for (const Slot slot : m_rows.order()) {
        const RowStatus status = m_rows.state(slot).status;
        if (status == RowStatus::Deleted || status == RowStatus::PendingInsert)
            continue;
        QList<QVariant> values;
        values.reserve(packet.fields.size());
        // Only the first fieldDefs().size() columns are read, which are the data fields.
        for (int i = 0; i < packet.fields.size(); ++i)
            values.append(m_rows.value(slot, i));
        packet.rows.append(std::move(values));
    }
    return packet;
}

void DataSet::refresh()
{
    checkActive();
    // A pending edit is posted or cancelled first, so it may enter the change log and then block
    // the refresh below.
    checkBrowseMode();
    if (!m_provider)
        throw AppError(QStringLiteral("Missing data provider or data packet"));
    if (changeCount() > 0)
        throw AppError(QStringLiteral("Must apply updates before refreshing data"));
    fire(events.beforeRefresh);
    const QList<Field *> keys = m_fields.keys();
    // The current row's key values are kept only when key fields exist and there is a current row.
    const QVariantList currentKeys = keys.isEmpty() || m_current < 0 ? QVariantList() : keyValuesOf(m_view[size_t(m_current)]);
    const int oldCurrent = m_current;

    ColumnPacket packet = m_provider->fetchColumns(m_providerName);
    m_fields.rebind(packet.fields());
    loadRows(packet);
    calculateAll();
    rebuildView();
    // Say the current row was 7 and its keys are gone, with 5 rows after the reload: target
    // becomes min(7, 4) = 4. If the old current row was -1, the max gives 0.
    int target = currentKeys.isEmpty() ? -1 : findRow(keys, currentKeys, {});
    if (target < 0)
        target = std::min(oldCurrent, int(m_view.size()) - 1);
    m_current = m_view.empty() ? -1 : std::max(target, 0);
    // Unlike openOn, a non-empty reload leaves both bof and eof false.
    m_bof = m_eof = m_view.empty();
    notify(DataEventKind::DataSetChanged);
    fire(events.afterRefresh);
}

void DataSet::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    // Posting or cancelling the edit may throw, and then the dataset stays writable.
    if (readOnly && isEditing())
        checkBrowseMode();
    m_readOnly = readOnly;
    notify(DataEventKind::DataSetChanged);
}

// ---- controls --------------------------------------------------------------------------

void DataSet::disableControls()
{
    // Only the outermost disable records the state, which enableControls compares against later.
    if (m_disableCount++ == 0) {
        m_disabledWasActive = isActive();
        m_disabledWasEditing = isEditing();
    }
}

void DataSet::enableControls()
{
    // An enable without a matching disable is ignored. Only the last enable sends notifications.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // StateChanged goes out only if active or editing changed while disabled; DataSetChanged
    // always goes out.
    if (m_disabledWasActive != isActive() || m_disabledWasEditing != isEditing())
        notify(DataEventKind::StateChanged);
    notify(DataEventKind::DataSetChanged);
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
    // UpdateRecord and CheckBrowseMode still reach the controls while they are disabled, so
    // pending text is written before a post.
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
    // An empty handler is skipped. A handler that throws stops the caller's operation.
    if (handler)
        handler(*this);
}

void DataSet::attachSource(DataSource *source)
{
    // A source is attached only once.
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void DataSet::detachSource(DataSource *source)
{
    m_sources.removeAll(source);
}
