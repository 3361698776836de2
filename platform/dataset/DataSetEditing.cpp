/*
 * Edits a row and gives field values to Field. insert and append add a pending row and enter
 * Insert. edit gives the current row values of its own and saves them for a cancel. post records
 * the result in the change log (PendingInsert to Inserted, Unmodified to Modified or back). cancel
 * restores the saved values or removes the pending row. m_editSaved, m_editMadeOverlay and
 * m_beforeInsert carry state from the start of an edit to its end. Field reads and writes work on
 * activeRow().
 */
#include "platform/dataset/DataSet.h"

#include "platform/core/Errors.h"

namespace {

const QString NotEditing = QStringLiteral("Dataset not in edit or insert mode");

[[noreturn]] void cannotModifyField(const Field &field)
{
    throw AppError(QStringLiteral("Field '%1' cannot be modified").arg(field.displayLabel()));
}

} // namespace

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
    // An edit in progress is posted or cancelled before the new row is added.
    checkBrowseMode();
    checkCanModify();
    fire(events.beforeInsert);
    fire(events.beforeScroll);
    m_beforeInsert = bookmark();
    // Say the view has 10 rows and row 3 is current: insert takes position 3 and the old row 3
    // moves to 4. Append, or an empty dataset, takes position 10.
    const int position = atEnd || m_current < 0 ? int(m_view.size()) : m_current;
    const Slot slot = m_rows.addPendingInsert();
    // The new row goes before this slot in storage order; NoRow places it at the end.
    const Slot next = position < int(m_view.size()) ? m_view[size_t(position)] : NoRow;
    notify(DataEventKind::RowsAboutToBeInserted, nullptr, position, position);
    m_rows.placeBefore(slot, next);
    m_view.insert(m_view.begin() + position, slot);
    // Every row from the insert position on gets its view index renumbered.
    for (size_t i = size_t(position); i < m_view.size(); ++i)
        m_rows.state(m_view[i]).viewIndex = int(i);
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
        // If onNewRecord or the calculation throws, the pending row is removed and the dataset
        // returns to Browse before the exception passes on.
        discardPendingInsert();
        setState(DataSetState::Browse);
        notify(DataEventKind::DataSetChanged);
        throw;
    }
    // Values set in onNewRecord don't count, so checkBrowseMode cancels an untouched insert.
    m_modified = false;
    notify(DataEventKind::DataSetChanged);
    fire(events.afterInsert);
    fire(events.afterScroll);
}

void DataSet::edit()
{
    // Calling edit while already editing does nothing and fires no events.
    if (isEditing())
        return;
    checkActive();
    // On an empty dataset, edit starts an append.
    if (m_view.empty()) {
        append();
        return;
    }
    checkCanModify();
    fire(events.beforeEdit);
    const Slot slot = m_view[size_t(m_current)];
    // Records whether the overlay is made just for this edit, so post or cancel can drop it again.
    m_editMadeOverlay = !m_rows.state(slot).hasOverlay;
    Overlay &overlay = m_rows.makeOverlay(slot);
    m_editSaved = overlay.values;
    // Only an unmodified row gets an original snapshot. A row already changed keeps its first one,
    // so the delta compares against the values as read.
    if (!overlay.original && m_rows.state(slot).status == RowStatus::Unmodified)
        overlay.original = std::make_unique<QList<QVariant>>(overlay.values);
    m_modified = false;
    setState(DataSetState::Edit);
    notify(DataEventKind::RecordChanged);
    fire(events.afterEdit);
}

void DataSet::post()
{
    checkActive();
    // Throws when not editing; otherwise controls write their pending text.
    updateRecord();
    notify(DataEventKind::CheckBrowseMode);
    fire(events.beforePost);
    // Required fields are checked after beforePost, which may still fill them in.
    checkRequiredFields();
    const Slot slot = m_view[size_t(m_current)];
    DataSetRows::State &state = m_rows.state(slot);
    Overlay &overlay = *m_rows.overlayOf(slot); // a row in edit or insert has values of its own
    if (m_state == DataSetState::Insert) {
        state.status = RowStatus::Inserted;
        m_rows.noteChange(overlay);
    } else if (state.status != RowStatus::Inserted) {
        bool changed = false;
        // Only data fields are compared against the original.
        for (int i = 0; i < m_fields.dataCount() && !changed; ++i)
            changed = !SameFieldValue(overlay.values[i], overlay.original->at(i));
        if (changed) {
            state.status = RowStatus::Modified;
            m_rows.noteChange(overlay);
        } else {
            // An edit that changed nothing returns the row to unmodified, with no original and no
            // log mark.
            state.status = RowStatus::Unmodified;
            overlay.original.reset();
            overlay.change = 0;
            // Back to the stored values it was made from.
            if (m_editMadeOverlay)
                m_rows.dropOverlay(slot);
        }
    }
    m_editSaved.clear();
    m_editMadeOverlay = false;
    m_modified = false;
    setState(DataSetState::Browse);
    calculateRow(slot);
    // A row the filter now rejects leaves the view, though it stays in storage.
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
    // A cancelled insert returns the cursor to the row before it; a cancelled edit gets its saved
    // values back.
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
    // Delete during an insert only cancels it.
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
        // Edits are undone first, so the log records the row's values from before the edit.
        restoreEditValues();
        m_editSaved.clear();
        m_modified = false;
    }
    const Slot slot = m_view[size_t(m_current)];
    removeFromView(m_current);
    // A row never written (Inserted) is removed outright and sends no delete.
    if (m_rows.state(slot).status == RowStatus::Inserted) {
        m_rows.remove([slot](Slot row) { return row == slot; });
    } else {
        Overlay &overlay = m_rows.makeOverlay(slot);
        if (!overlay.original)
            overlay.original = std::make_unique<QList<QVariant>>(overlay.values);
        // The row stays in storage, outside the view, until the change is applied, merged or
        // cancelled.
        m_rows.state(slot).status = RowStatus::Deleted;
        m_rows.noteChange(overlay);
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
    // m_modified is set by any write to a data field.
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
    Overlay &overlay = *m_rows.overlayOf(slot);
    overlay.values = m_editSaved;
    // Modified and Inserted rows keep their original; only an unmodified row loses it, along with
    // an overlay made just for this edit.
    if (m_rows.state(slot).status == RowStatus::Unmodified) {
        overlay.original.reset();
        if (m_editMadeOverlay)
            m_rows.dropOverlay(slot);
    }
    m_editMadeOverlay = false;
}

void DataSet::discardPendingInsert()
{
    const Slot slot = m_view[size_t(m_current)];
    removeFromView(m_current);
    m_rows.remove([slot](Slot row) { return row == slot; });
    // If the bookmark's row is gone, the cursor stays where removeFromView left it.
    if (bookmarkValid(m_beforeInsert))
        m_current = m_rows.state(m_rows.slotOf(m_beforeInsert)).viewIndex;
}

void DataSet::checkRequiredFields()
{
    for (Field *field : m_fields.all()) {
        // A required, writable data field that is null stops the post; FocusControl comes first,
        // so controls can focus that field.
        if (field->fieldKind() == FieldKind::Data && field->isRequired() && !field->isReadOnly() && field->isNull()) {
            notify(DataEventKind::FocusControl, field);
            throw AppError(QStringLiteral("Field '%1' must have a value").arg(field->displayLabel()));
        }
    }
}

// ---- field access ----------------------------------------------------------------------

QVariant DataSet::fieldValue(const Field &field) const
{
    const Slot slot = activeRow();
    // With no row, or a field without a column, the value is null, and fieldIsNull answers true.
    if (slot == NoRow || field.m_index < 0 || field.m_index >= m_rows.columnCount())
        return QVariant();
    return m_rows.value(slot, field.m_index);
}

bool DataSet::fieldIsNull(const Field &field) const
{
    const Slot slot = activeRow();
    if (slot == NoRow || field.m_index < 0 || field.m_index >= m_rows.columnCount())
        return true;
    return m_rows.isNull(slot, field.m_index);
}

QVariant DataSet::fieldOldValue(const Field &field) const
{
    const Slot slot = activeRow();
    if (slot == NoRow || field.m_index < 0 || field.m_index >= m_rows.columnCount())
        return QVariant();
    // Calculated and lookup fields have no old value apart from their current one.
    if (field.fieldKind() != FieldKind::Data)
        return m_rows.value(slot, field.m_index);
    const RowStatus status = m_rows.state(slot).status;
    // Inserted rows have no old value.
    if (status == RowStatus::PendingInsert || status == RowStatus::Inserted)
        return QVariant();
    const Overlay *overlay = m_rows.overlayOf(slot);
    return overlay && overlay->original ? overlay->original->at(field.m_index) : m_rows.value(slot, field.m_index);
}

void DataSet::checkFieldWritable(const Field &field) const
{
    // While calculating, only non-data fields can be written.
    if (m_state == DataSetState::CalcFields) {
        if (field.fieldKind() == FieldKind::Data)
            cannotModifyField(field);
        return;
    }
    // Writes are refused under a RowScope, outside edit or insert, and for fields without a
    // column.
    if (m_scopeRow != NoRow || !isEditing() || field.m_index < 0)
        throw AppError(NotEditing);
    if (field.fieldKind() == FieldKind::Lookup || field.isReadOnly())
        cannotModifyField(field);
}

void DataSet::writeFieldValue(Field &field, const QVariant &value)
{
    const Slot slot = activeRow();
    m_rows.store(slot, field.m_index, value);
    // Writes made during calculation neither mark the row modified nor notify.
    if (m_state == DataSetState::CalcFields)
        return;
    if (field.fieldKind() == FieldKind::Data)
        m_modified = true;
    // With calculated fields present, the whole row is recalculated and the RecordChanged sent
    // names no field.
    if (m_fields.hasCalculated() && field.fieldKind() == FieldKind::Data) {
        calculateRow(slot);
        notify(DataEventKind::RecordChanged);
    } else {
        notify(DataEventKind::RecordChanged, &field);
    }
}
