#pragma once

#include "platform/dataset/DataColumn.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// Names a row for as long as the row exists; a null bookmark names none.
struct Bookmark {
    quint64 id = 0;
    bool isNull() const { return id == 0; }
    friend bool operator==(const Bookmark &, const Bookmark &) = default;
};

// The rows of a dataset: the rows as read, stored by column, one column per field (calculated
// and lookup fields included), and beside them the values of their own of the rows edited,
// inserted or deleted, kept until the rows are read again. Each row has a slot for as long as
// the rows last; their order keeps the deleted rows too. The rows with pending changes are the
// change log.
class DataSetRows
{
public:
    // A row's place: the row's index in the stored columns for a row read, after them for a row
    // inserted.
    using Slot = quint32;
    static constexpr Slot NoRow = ~Slot(0);

    enum class Status : quint8 { Unmodified, PendingInsert, Inserted, Modified, Deleted };

    struct State {
        int viewIndex = -1; // -1 while hidden, deleted or gone
        Status status = Status::Unmodified;
        bool hasOverlay = false;
    };

    // The values of a row beside the stored ones: every field's current value.
    struct Overlay {
        QList<QVariant> values;
        // The values as read or last applied; kept from the first change of the row.
        std::unique_ptr<QList<QVariant>> original;
        quint64 change = 0; // order of the row's first pending change
    };

    // Refuses more rows than slots can name.
    static void checkRowCount(qsizetype rows);

    // Takes the columns as the rows read, in their order; the rows before go for good.
    void load(std::vector<DataColumn> columns, Slot rows);
    void clear();

    Slot storedRows() const { return m_storedRows; }
    int columnCount() const { return int(m_columns.size()); }
    const DataColumn &column(int fieldIndex) const { return m_columns[size_t(fieldIndex)]; }
    // Empties a calculated column, giving back the room of the values it held.
    void resetColumn(int fieldIndex, FieldType type);

    // A new row, pending insert, with values of its own; it takes its place in the order with
    // placeBefore (NoRow: last).
    Slot addPendingInsert();
    void placeBefore(Slot slot, Slot next);
    // Every row, deleted ones included, in order.
    const std::vector<Slot> &order() const { return m_order; }
    State &state(Slot slot) { return m_states[slot]; }
    const State &state(Slot slot) const { return m_states[slot]; }

    QVariant value(Slot slot, int fieldIndex) const;
    bool isNull(Slot slot, int fieldIndex) const;
    void store(Slot slot, int fieldIndex, const QVariant &value);
    Overlay *overlayOf(Slot slot) const;
    // The row's own values, made from its stored ones when it has none yet.
    Overlay &makeOverlay(Slot slot);
    void dropOverlay(Slot slot);
    // Takes the rows out for good.
    void remove(const std::function<bool(Slot)> &which);

    Bookmark bookmarkOf(Slot slot) const;
    // The row the bookmark names, or NoRow.
    Slot slotOf(const Bookmark &bookmark) const;

    // The change log: rows inserted, modified or deleted and not yet applied, in the order of
    // their first change.
    int changeCount() const;
    QList<Slot> changedRows() const;
    // Numbers the row's first pending change.
    void noteChange(Overlay &overlay);
    // The row's values become its values as read.
    void acceptChange(Slot slot);
    void acceptAll();
    // Every row back to its values as read or last applied.
    void revertAll();

private:
    QList<QVariant> storedValues(Slot slot) const;
    bool isChange(Slot slot) const;

    std::vector<DataColumn> m_columns;
    Slot m_storedRows = 0;
    std::vector<State> m_states; // by slot
    std::unordered_map<Slot, std::unique_ptr<Overlay>> m_overlays;
    std::vector<Slot> m_order;
    quint32 m_generation = 0; // of the rows; a bookmark names a row of one generation
    quint64 m_nextChange = 1;
};
