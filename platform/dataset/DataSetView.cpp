/*
 * Builds the list of visible rows (m_view) from the full row order and fills the calculated and
 * lookup columns. rebuildView walks every slot in order and keeps rows that are not deleted and
 * that either are pending insert or pass the filter, then renumbers each row's viewIndex.
 * passesFilter and calculateRow run user callbacks with m_scopeRow set to the row being judged, so
 * activeRow answers with that row; the dataset state is switched for the same span, and Restore
 * puts both back even if the callback throws. setFilter and setFiltered rebuild the view only on
 * an active dataset, undo their change if the rebuild throws, and then notify and move to the
 * first row.
 */
#include "platform/dataset/DataSet.h"

namespace {

// Restores a value when the scope ends, also when it ends by an exception.
template <typename T>
class Restore
{
public:
    // Takes a copy of the target before overwriting it, so the destructor puts back the value from
    // entry; nested scopes on the same target unwind in reverse order.
    Restore(T &target, T value) : m_target(target), m_saved(target) { m_target = value; }
    ~Restore() { m_target = m_saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &m_target;
    T m_saved;
};

} // namespace

// ---- the view and the calculated fields ------------------------------------------------

DataSet::Slot DataSet::activeRow() const
{
    // Inside a filter or calc callback, the row being judged wins over the cursor; otherwise the
    // answer is the current view row, or NoRow when m_current is out of range (for example -1 on
    // an empty view).
    if (m_scopeRow != NoRow)
        return m_scopeRow;
    return m_current >= 0 && m_current < int(m_view.size()) ? m_view[size_t(m_current)] : NoRow;
}

void DataSet::rebuildView()
{
    const std::vector<Slot> &order = m_rows.order();
    std::vector<Slot> view;
    view.reserve(order.size());
    for (const Slot slot : order) {
        const RowStatus status = m_rows.state(slot).status;
        // Pending inserts skip the filter, so a row being inserted stays in view; deleted rows are
        // never shown but keep their place in the order.
        if (status != RowStatus::Deleted && (status == RowStatus::PendingInsert || passesFilter(slot)))
            view.push_back(slot);
    }
    // Indices are reset only after the filter loop has finished, so a filter that throws leaves
    // the old view and every viewIndex untouched; rows that left the view end at -1.
    for (const Slot slot : order)
        m_rows.state(slot).viewIndex = -1;
    m_view.swap(view);
    for (size_t i = 0; i < m_view.size(); ++i)
        m_rows.state(m_view[i]).viewIndex = int(i);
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
    m_rows.state(m_view[size_t(index)]).viewIndex = -1;
    m_view.erase(m_view.begin() + index);
    for (size_t i = size_t(index); i < m_view.size(); ++i)
        m_rows.state(m_view[i]).viewIndex = int(i);
    // The cursor steps back when it was after the removed row, or when it was on the last row and
    // that row went. For example, a view of 3 with current 2: removing index 2 gives current 1.
    // Removing the only row leaves -1.
    if (m_current > index || m_current >= int(m_view.size()))
        --m_current;
    notify(DataEventKind::RowsRemoved);
}

void DataSet::calculateRow(Slot slot)
{
    if (!m_fields.hasCalculated())
        return;
    const Restore<Slot> scope(m_scopeRow, slot);
    const Restore<DataSetState> state(m_state, DataSetState::CalcFields);
    for (Field *field : m_fields.all()) {
        if (field->fieldKind() == FieldKind::Calculated) {
            // Each calculated column is cleared to null before onCalcFields fires, so a value the
            // handler does not set is null rather than a stale one.
            m_rows.store(slot, field->index(), QVariant());
        } else if (field->fieldKind() == FieldKind::Lookup) {
            const LookupDefinition &lookup = field->lookupDefinition();
            QVariantList keys;
            bool complete = true;
            for (const Field *key : fieldList(lookup.keyFields)) {
                keys.append(m_rows.value(slot, key->index()));
                // A single null key value skips the lookup and leaves the field null.
                complete = complete && keys.last().isValid();
            }
            QVariant result;
            if (complete && lookup.lookupDataSet && lookup.lookupDataSet->isActive())
                result = lookup.lookupDataSet->lookup(lookup.lookupKeyFields, keys, lookup.resultField);
            // The found value is converted to the lookup field's own type before it is stored.
            m_rows.store(slot, field->index(),
                         result.isValid() ? ConvertFieldValue(field->dataType(), result) : QVariant());
        }
    }
    fire(events.onCalcFields);
}

void DataSet::calculateAll()
{
    if (!m_fields.hasCalculated())
        return;
    // The calculated columns start anew, giving back the room of the values they replace.
    for (int i = m_fields.dataCount(); i < m_rows.columnCount(); ++i)
        m_rows.resetColumn(i, m_fields.at(i)->dataType());
    // Deleted rows keep their slots but are not recalculated.
    for (const Slot slot : m_rows.order()) {
        if (m_rows.state(slot).status != RowStatus::Deleted)
            calculateRow(slot);
    }
}

// ---- filters ---------------------------------------------------------------------------

void DataSet::setFilter(std::function<bool(DataSet &)> filter)
{
    // While the dataset is closed or filtering is off, the callback is only stored and no view is
    // rebuilt.
    if (!isActive() || !m_filtered) {
        m_filter = std::move(filter);
        return;
    }
    checkBrowseMode();
    // Swapping keeps the old callback in the parameter. If the new filter throws inside
    // rebuildView, the old one goes back and the view is unchanged.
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
    // The browse-mode check comes before m_filtered changes, so a failure there leaves the setting
    // as it was.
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
