/*
 * Connects a control to a DataSource and turns the source's events into calls on virtual hooks,
 * keeping its own record of whether the dataset is active and editing. setDataSource detaches from
 * the old source, attaches to the new one and works out the state again. The source delivers each
 * DataEvent through dataEvent. StateChanged always updates the flags, and every other kind is
 * dropped while the link is inactive. FieldDataLink looks up its field by name whenever the state
 * or the field list changes. It calls onDataChange each time the value is shown again, which
 * clears the modified flag, and calls onUpdateData only while that flag is set.
 */
#include "platform/dataset/DataLink.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QScopedValueRollback>

DataLink::~DataLink()
{
    if (m_source)
        m_source->detach(this);
}

void DataLink::setDataSource(DataSource *source)
{
    // Setting the same source again returns early, so there is no detach, no re-attach and no
    // repeated state callbacks.
    if (m_source == source)
        return;
    if (m_source)
        m_source->detach(this);
    m_source = source;
    if (m_source)
        m_source->attach(this);
    // With a null source the state counts as Inactive, so a link that was active gets
    // activeChanged.
    updateState();
}

DataSet *DataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DataLink::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // A read-only link never counts as editing, so turning read-only on while the dataset is in
    // Edit makes editingChanged fire.
    updateState();
}

bool DataLink::edit()
{
    if (!m_readOnly && m_source)
        m_source->edit();
    // The result is m_editing, which only changes when updateState runs on a StateChanged event;
    // it is not the outcome of the source's edit call.
    return m_editing;
}

void DataLink::updateRecord()
{
    // While the dataset is only browsing there is nothing to write, so nothing is asked.
    if (DataSet *set = dataSet(); set && set->isEditing())
        set->updateRecord();
}

// A control that writes its text may cause another update; one pass is enough. A refused
// write leaves by exception, and the next update must run again.
void DataLink::updateOwnData()
{
    if (!m_active || m_updating)
        return;
    const QScopedValueRollback updating(m_updating, true);
    updateData();
}

// The distance is ignored here; a scroll is handled like a change of the whole dataset.
void DataLink::dataSetScrolled(int)
{
    dataSetChanged();
}

void DataLink::recordChanged(Field *)
{
}

void DataLink::layoutChanged()
{
    dataSetChanged();
}

void DataLink::focusControl(Field *)
{
}

void DataLink::rowsAboutToBeInserted(int, int)
{
}

void DataLink::rowsAboutToBeRemoved(int, int)
{
}

void DataLink::dataEvent(const DataEvent &event)
{
    // StateChanged is handled before the active check, because only this event can make an
    // inactive link active.
    if (event.kind == DataEventKind::StateChanged) {
        updateState();
        return;
    }
    if (!m_active)
        return;
    switch (event.kind) {
    case DataEventKind::DataSetChanged:
        dataSetChanged();
        break;
    case DataEventKind::DataSetScrolled:
        dataSetScrolled(event.first);
        break;
    case DataEventKind::RecordChanged:
        recordChanged(event.field);
        break;
    case DataEventKind::UpdateRecord:
        // This goes through updateOwnData, so its guard stops a nested UpdateRecord from calling
        // updateData twice.
        updateOwnData();
        break;
    case DataEventKind::CheckBrowseMode:
        checkBrowseMode();
        break;
    case DataEventKind::LayoutChanged:
        layoutChanged();
        break;
    case DataEventKind::FocusControl:
        focusControl(event.field);
        break;
    case DataEventKind::RowsAboutToBeInserted:
        rowsAboutToBeInserted(event.first, event.last);
        break;
    case DataEventKind::RowsInserted:
        rowsInserted();
        break;
    case DataEventKind::RowsAboutToBeRemoved:
        rowsAboutToBeRemoved(event.first, event.last);
        break;
    case DataEventKind::RowsRemoved:
        rowsRemoved();
        break;
    case DataEventKind::StateChanged:
        break;
    }
}

void DataLink::updateState()
{
    const DataSetState state = m_source ? m_source->state() : DataSetState::Inactive;
    // For example, a source in Insert gives active true, and editing true unless the link is
    // read-only.
    const bool active = state != DataSetState::Inactive;
    const bool editing = !m_readOnly && (state == DataSetState::Edit || state == DataSetState::Insert);
    // The callbacks fire only on a real change, so repeated StateChanged events do not repeat
    // them.
    if (active != m_active) {
        m_active = active;
        activeChanged();
    }
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

void FieldDataLink::setFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    // The field is looked up before dataChange, so onDataChange already sees the field of the new
    // name.
    updateField();
    dataChange();
}

bool FieldDataLink::canModify() const
{
    return !isReadOnly() && m_field && m_field->canModify();
}

bool FieldDataLink::edit()
{
    // The && stops early: a field that cannot be modified never puts the dataset into edit.
    return canModify() && DataLink::edit();
}

void FieldDataLink::reset()
{
    // A null field counts as the whole row, so the value is shown again and the modified flag is
    // cleared.
    recordChanged(nullptr);
}

void FieldDataLink::activeChanged()
{
    // Closing the dataset makes the field null before onActiveChange runs.
    updateField();
    if (onActiveChange)
        onActiveChange();
    dataChange();
}

void FieldDataLink::editingChanged()
{
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::dataSetChanged()
{
    recordChanged(nullptr);
}

void FieldDataLink::recordChanged(Field *field)
{
    // A change to another field of the row leaves this control alone.
    if (!field || field == m_field)
        dataChange();
}

void FieldDataLink::updateData()
{
    if (!m_modified)
        return;
    if (onUpdateData)
        onUpdateData();
    // If onUpdateData throws, this line is skipped and the flag stays set, so the next update
    // tries again.
    m_modified = false;
}

void FieldDataLink::layoutChanged()
{
    // The field is looked up again, because the old pointer came from the previous field list.
    updateField();
    dataChange();
}

void FieldDataLink::focusControl(Field *field)
{
    if (field && field == m_field && onFocusControl)
        onFocusControl();
}

void FieldDataLink::updateField()
{
    DataSet *set = dataSet();
    // An empty name or an inactive link gives a null field; findField may also find none.
    m_field = isActive() && set && !m_fieldName.isEmpty() ? set->findField(m_fieldName) : nullptr;
}

void FieldDataLink::dataChange()
{
    m_modified = false;
    if (onDataChange)
        onDataChange();
}
