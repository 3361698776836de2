/*
 * Row storage for a dataset: column arrays hold rows as read, and a row given an Overlay, a full
 * copy of its values, is read and written through that copy instead. Each slot has a state holding
 * its view index, status and overlay flag, and m_order lists slots in order. Bookmarks pack the
 * generation counter, raised by each clear, with the slot plus one, so bookmarks from before a
 * clear or load resolve to NoRow. Pending changes are ordered by a number drawn from m_nextChange
 * when a row first changes.
 */
#include "platform/dataset/DataSetRows.h"

#include "platform/core/Errors.h"

#include <algorithm>
#include <numeric>

void DataSetRows::checkRowCount(qsizetype rows)
{
    // NoRow is kept as a sentinel, so every real slot must stay below it.
    if (rows >= qsizetype(NoRow))
        throw AppError(QStringLiteral("A dataset holds at most %1 rows.").arg(NoRow - 1));
}

void DataSetRows::load(std::vector<DataColumn> columns, Slot rows)
{
    clear();
    m_columns = std::move(columns);
    m_storedRows = rows;
    m_states.resize(size_t(rows));
    m_order.resize(size_t(rows));
    // Loaded rows start in stored order with default states.
    std::iota(m_order.begin(), m_order.end(), Slot(0));
}

void DataSetRows::clear()
{
    m_order.clear();
    m_states.clear();
    m_overlays.clear();
    m_columns.clear();
    m_storedRows = 0;
    // Raising the generation makes every earlier bookmark resolve to NoRow.
    ++m_generation;
}

void DataSetRows::resetColumn(int fieldIndex, FieldType type)
{
    DataColumn &column = m_columns[size_t(fieldIndex)];
    column = DataColumn(type);
    // The column is replaced by an empty one of the new type sized to the stored rows; inserted
    // slots past m_storedRows have no column entries.
    column.resize(m_storedRows);
}

DataSetRows::Slot DataSetRows::addPendingInsert()
{
    checkRowCount(qsizetype(m_states.size()));
    const Slot slot = Slot(m_states.size());
    // A new row starts outside the view and its values live only in its overlay.
    m_states.push_back({-1, Status::PendingInsert, false});
    makeOverlay(slot);
    return slot;
}

void DataSetRows::placeBefore(Slot slot, Slot next)
{
    // NoRow appends at the end, as does a next slot not in the order.
    const auto place = next == NoRow ? m_order.end() : std::find(m_order.begin(), m_order.end(), next);
    m_order.insert(place, slot);
}

QVariant DataSetRows::value(Slot slot, int fieldIndex) const
{
    if (const Overlay *overlay = overlayOf(slot))
        return overlay->values[fieldIndex];
    return m_columns[size_t(fieldIndex)].value(slot);
}

bool DataSetRows::isNull(Slot slot, int fieldIndex) const
{
    if (const Overlay *overlay = overlayOf(slot))
        return !overlay->values[fieldIndex].isValid();
    return m_columns[size_t(fieldIndex)].isNull(slot);
}

void DataSetRows::store(Slot slot, int fieldIndex, const QVariant &value)
{
    if (Overlay *overlay = overlayOf(slot))
        overlay->values[fieldIndex] = value;
    else
        m_columns[size_t(fieldIndex)].setValue(slot, value);
}

QList<QVariant> DataSetRows::storedValues(Slot slot) const
{
    QList<QVariant> values(qsizetype(m_columns.size()));
    // Slots past the stored rows, as inserts are, start with every value null.
    if (slot < m_storedRows) {
        for (size_t i = 0; i < m_columns.size(); ++i)
            values[qsizetype(i)] = m_columns[i].value(slot);
    }
    return values;
}

DataSetRows::Overlay *DataSetRows::overlayOf(Slot slot) const
{
    if (!m_states[slot].hasOverlay)
        return nullptr;
    // The hasOverlay flag spares the map lookup, so the flag and the map must agree.
    return m_overlays.find(slot)->second.get();
}

DataSetRows::Overlay &DataSetRows::makeOverlay(Slot slot)
{
    if (Overlay *overlay = overlayOf(slot))
        return *overlay;
    auto overlay = std::make_unique<Overlay>();
    overlay->values = storedValues(slot);
    Overlay &made = *overlay;
    m_overlays.emplace(slot, std::move(overlay));
    m_states[slot].hasOverlay = true;
    return made;
}

void DataSetRows::dropOverlay(Slot slot)
{
    m_overlays.erase(slot);
    m_states[slot].hasOverlay = false;
}

void DataSetRows::remove(const std::function<bool(Slot)> &which)
{
    std::erase_if(m_order, [&](Slot slot) {
        if (!which(slot))
            return false;
        dropOverlay(slot);
        m_states[slot].viewIndex = -1;
        m_states[slot].status = Status::Unmodified;
        return true;
    });
}

Bookmark DataSetRows::bookmarkOf(Slot slot) const
{
    // Generation 2 and slot 5 give (2 << 32) | 6; the plus one keeps slot 0 from a zero low half.
    return slot == NoRow ? Bookmark{} : Bookmark{(quint64(m_generation) << 32) | (quint64(slot) + 1)};
}

DataSetRows::Slot DataSetRows::slotOf(const Bookmark &bookmark) const
{
    if (bookmark.isNull() || quint32(bookmark.id >> 32) != m_generation)
        return NoRow;
    // A slot outside the current states gives NoRow.
    const quint64 slot = (bookmark.id & 0xffffffffu) - 1;
    return slot < m_states.size() ? Slot(slot) : NoRow;
}

bool DataSetRows::isChange(Slot slot) const
{
    const Status status = m_states[slot].status;
    return status == Status::Inserted || status == Status::Modified || status == Status::Deleted;
}

int DataSetRows::changeCount() const
{
    // Every row with a pending change has values of its own.
    return int(std::count_if(m_overlays.begin(), m_overlays.end(),
                             [this](const auto &entry) { return isChange(entry.first); }));
}

QList<DataSetRows::Slot> DataSetRows::changedRows() const
{
    QList<Slot> rows;
    for (const auto &[slot, overlay] : m_overlays) {
        if (isChange(slot))
            rows.append(slot);
    }
    // Sorted by change number, which is the order rows first changed.
    std::sort(rows.begin(), rows.end(), [this](Slot a, Slot b) { return overlayOf(a)->change < overlayOf(b)->change; });
    return rows;
}

void DataSetRows::noteChange(Overlay &overlay)
{
    // Only the first change numbers an overlay, so later edits keep its place.
    if (overlay.change == 0)
        overlay.change = m_nextChange++;
}

void DataSetRows::acceptChange(Slot slot)
{
    // The row keeps its values of its own: they are now its values as read.
    Overlay &overlay = *overlayOf(slot);
    overlay.original.reset();
    overlay.change = 0;
    // A deleted row keeps its Deleted status.
    if (m_states[slot].status != Status::Deleted)
        m_states[slot].status = Status::Unmodified;
}

void DataSetRows::acceptAll()
{
    for (const auto &entry : m_overlays)
        acceptChange(entry.first);
}

void DataSetRows::revertAll()
{
    for (auto &[slot, overlay] : m_overlays) {
        // Rows with saved originals get them back; other overlays keep their current values.
        if (overlay->original)
            overlay->values = *overlay->original;
        overlay->original.reset();
        overlay->change = 0;
        m_states[slot].status = Status::Unmodified;
    }
}
