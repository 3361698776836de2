/*
 * Builds the delta from the rows with pending changes and settles it. applyUpdates sends the delta
 * to the provider and accepts the changes that succeeded; cancelUpdates reverts every change;
 * mergeChangeLog accepts them all without writing. A changed row's overlay holds its current
 * values and, for modified or deleted rows, the original values. applyUpdates matches each
 * provider error's change index to a row by position, which relies on changedRows() giving the
 * same order in its own call and in delta().
 */
#include "platform/dataset/DataSet.h"

#include "platform/core/Errors.h"
#include "platform/dataset/DataProvider.h"

#include <QSet>
#include <algorithm>

// ---- the change log --------------------------------------------------------------------

int DataSet::changeCount() const
{
    return m_rows.changeCount();
}

QVariantList DataSet::keyValuesOf(Slot slot) const
{
    // Values of the key fields in key order, read from the row as it is now.
    QVariantList values;
    for (const Field *field : m_fields.keys())
        values.append(m_rows.value(slot, field->index()));
    return values;
}

FieldValues DataSet::changeValues(Slot slot, bool original, bool keysOnly) const
{
    const Overlay *overlay = m_rows.overlayOf(slot);
    // Inserted rows have no original, so even original reads fall back to their current values.
    const QList<QVariant> &source = original && overlay->original ? *overlay->original : overlay->values;
    const bool hasKeys = m_fields.hasKeys();
    FieldValues values;
    for (int i = 0; i < m_fields.dataCount(); ++i) {
        const Field *field = m_fields.at(i);
        const QVariant &value = source[i];
        if (keysOnly) {
            // Say the fields are Id (key), Name and Photo (Blob): keys only gives {Id}. With no
            // key fields, every non-Blob data field identifies the row, so {Id, Name}.
            if (hasKeys ? field->isKey() : field->dataType() != FieldType::Blob)
                values.append({field->fieldName(), value});
        } else if (!field->isReadOnly() && value.isValid()) {
            // Read-only fields and invalid (null) values are left out of inserts.
            values.append({field->fieldName(), value});
        }
    }
    return values;
}

Delta DataSet::delta() const
{
    Delta delta;
    delta.fields = fieldDefs();
    for (const Slot slot : m_rows.changedRows()) {
        const Overlay &overlay = *m_rows.overlayOf(slot);
        RowChange change;
        switch (m_rows.state(slot).status) {
        case RowStatus::Inserted:
            change.kind = ChangeKind::Insert;
            change.newValues = changeValues(slot, false, false);
            break;
        case RowStatus::Modified:
            change.kind = ChangeKind::Modify;
            // The keys come from the original values, so a changed key still finds the stored row.
            change.keys = changeValues(slot, true, true);
            for (int i = 0; i < m_fields.dataCount(); ++i) {
                const Field *field = m_fields.at(i);
                // Modified rows always carry an original, because edit creates one for an
                // unmodified row.
                const QVariant &before = overlay.original->at(i);
                const QVariant &after = overlay.values[i];
                if (!field->isReadOnly() && !SameFieldValue(before, after)) {
                    change.oldValues.append({field->fieldName(), before});
                    change.newValues.append({field->fieldName(), after});
                }
            }
            break;
        // Any other status is sent as a delete, identified by its original keys.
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
    // A pending edit is posted or cancelled first, so it appears in the delta.
    checkBrowseMode();
    m_lastUpdateErrors.clear();
    if (!m_provider)
        throw AppError(QStringLiteral("Missing data provider or data packet"));
    const QList<Slot> rows = m_rows.changedRows();
    // With nothing changed, the provider is never contacted.
    if (rows.isEmpty())
        return 0;
    const ApplyResult result = m_provider->applyUpdates(m_providerName, delta(), maxErrors);
    m_lastUpdateErrors = result.errors;
    const int errorCount = int(result.errors.size());
    // Say maxErrors is 2: 3 errors throw and leave every row as it was; 2 errors keep the other
    // changes and return 2. m_lastUpdateErrors holds all the errors either way.
    if (errorCount > 0 && maxErrors >= 0 && errorCount > maxErrors)
        throw AppError(result.errors.first().message);
    QSet<int> failed;
    // error.change is the change's index in the delta, which is also its index in rows.
    for (const UpdateError &error : result.errors)
        failed.insert(error.change);
    QSet<Slot> deleted;
    for (int i = 0; i < rows.size(); ++i) {
        if (failed.contains(i))
            continue;
        m_rows.acceptChange(rows[i]);
        // Accepted deletes are gathered and removed from storage in one pass afterwards.
        if (m_rows.state(rows[i]).status == RowStatus::Deleted)
            deleted.insert(rows[i]);
    }
    if (!deleted.isEmpty())
        m_rows.remove([&deleted](Slot slot) { return deleted.contains(slot); });
    notify(DataEventKind::DataSetChanged);
    // Failed changes keep their entries in the log.
    return errorCount;
}

void DataSet::cancelUpdates()
{
    checkActive();
    // An insert in progress is discarded before the bookmark is taken.
    cancel();
    const Bookmark kept = bookmark();
    // Inserted rows are dropped outright; every other row returns to its original values.
    m_rows.remove([this](Slot slot) { return m_rows.state(slot).status == RowStatus::Inserted; });
    m_rows.revertAll();
    calculateAll();
    rebuildView();
    // If the kept row no longer exists (it was an inserted row), the cursor goes to the first row.
    m_current = bookmarkValid(kept) ? m_rows.state(m_rows.slotOf(kept)).viewIndex : (m_view.empty() ? -1 : 0);
    m_bof = m_eof = m_view.empty();
    notify(DataEventKind::DataSetChanged);
}

void DataSet::mergeChangeLog()
{
    checkActive();
    checkBrowseMode();
    // Deleted rows leave storage for good before the remaining changes are accepted as read.
    m_rows.remove([this](Slot slot) { return m_rows.state(slot).status == RowStatus::Deleted; });
    m_rows.acceptAll();
    notify(DataEventKind::DataSetChanged);
}
