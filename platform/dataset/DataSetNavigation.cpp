/*
 * Cursor movement and searching over the dataset's view m_view, its row slots in display order,
 * with m_current the position in it (-1 when empty) and m_bof and m_eof marking the edges. Most
 * moves check that the dataset is active and in browse mode, fire beforeScroll, change m_current,
 * send DataSetScrolled with the signed distance only when the position changed, and fire
 * afterScroll. Bookmarks map to slots through m_rows and to view positions through each slot's
 * viewIndex. findRow is the shared linear search behind locate and lookup.
 */
#include "platform/dataset/DataSet.h"

#include "platform/core/Errors.h"

#include <algorithm>

// ---- navigation ------------------------------------------------------------------------

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    fire(events.beforeScroll);
    const int old = m_current;
    // On an empty view the cursor goes to -1 with both bof and eof set.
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
    // An empty view gives -1 here, with both edge flags set.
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
    // Moving forward at eof or backward at bof does nothing, and a distance of zero moves nothing.
    if (!m_view.empty() && ((distance > 0 && !m_eof) || (distance < 0 && !m_bof))) {
        // Clamped in 64 bits so a large distance cannot overflow. With 5 rows at position 3,
        // moveBy(4) reaches 4, moves 1, and sets eof since 1 is less than 4.
        const qint64 target = std::clamp<qint64>(qint64(m_current) + distance, 0, qint64(m_view.size()) - 1);
        moved = int(target - m_current);
        if (distance > 0) {
            m_eof = moved < distance;
            m_bof = false;
        } else {
            // Distances are negative here: at position 1, moveBy(-3) reaches 0 and moves -1, which
            // is more than -3, so bof is set.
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
    // recNo counts from one and is clamped, so 0 goes to the first row and a number past the end
    // to the last; the edge flags are cleared even then.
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

// ---- bookmarks and searching -----------------------------------------------------------

Bookmark DataSet::bookmark() const
{
    return m_rows.bookmarkOf(activeRow());
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    const Slot slot = m_rows.slotOf(bookmark);
    // Valid only when the slot belongs to the current generation and the row is still in the view.
    return slot != NoRow && m_rows.state(slot).viewIndex >= 0;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        throw AppError(QStringLiteral("Record not found"));
    fire(events.beforeScroll);
    const int old = m_current;
    m_current = m_rows.state(m_rows.slotOf(bookmark)).viewIndex;
    m_bof = m_eof = false;
    if (m_current != old)
        notify(DataEventKind::DataSetScrolled, nullptr, m_current - old);
    fire(events.afterScroll);
}

int DataSet::compareBookmarks(const Bookmark &a, const Bookmark &b) const
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    const Slot slotA = m_rows.slotOf(a);
    const Slot slotB = m_rows.slotOf(b);
    if (slotA != NoRow && slotB != NoRow) {
        const int viewA = m_rows.state(slotA).viewIndex;
        const int viewB = m_rows.state(slotB).viewIndex;
        // Rows both in the view compare by view position.
        if (viewA >= 0 && viewB >= 0)
            return (viewA > viewB) - (viewA < viewB);
    }
    // Otherwise the raw ids decide, generation first and then slot.
    return (a.id > b.id) - (a.id < b.id);
}

bool DataSet::matches(Slot slot, const QList<Field *> &fields, const QVariantList &values, LocateOptions options) const
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QVariant &wanted = values[i];
        // Integers as stored are compared without making their values.
        if (!m_rows.state(slot).hasOverlay && IsIntegerFieldType(fields[i]->dataType())) {
            const DataColumn &column = m_rows.column(fields[i]->index());
            if (column.isNull(slot) || !wanted.isValid()) {
                if (column.isNull(slot) != !wanted.isValid())
                    return false;
            } else if (column.integerAt(slot) != wanted.toLongLong()) {
                return false;
            }
            continue;
        }
        // Other values are read through any overlay; two nulls match and one null fails.
        const QVariant stored = m_rows.value(slot, fields[i]->index());
        if (!wanted.isValid() || !stored.isValid()) {
            if (wanted.isValid() != stored.isValid())
                return false;
            continue;
        }
        if (IsTextFieldType(fields[i]->dataType())) {
            const Qt::CaseSensitivity cs =
                options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = stored.toString();
            // With PartialKey a stored "Smithson" matches "Smith"; the case option applies either
            // way.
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
            // Text search values are converted to String whatever the field's text type, others to
            // the field's own type, so matches compares like with like.
            wanted.append(IsTextFieldType(fields[i]->dataType()) ? ConvertFieldValue(FieldType::String, values[i])
                                                                 : ConvertFieldValue(fields[i]->dataType(), values[i]));
        } catch (const AppError &) {
            return -1; // a value the field cannot hold matches no row
        }
    }
    // Linear scan; the first matching row in view order wins.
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
    // beforeScroll fires before searching; when nothing is found the cursor stays put and
    // afterScroll is not fired.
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
    // Does not move the cursor or require browse mode, and searches with default options.
    const int found = findRow(fieldList(keyFields), values, {});
    if (found < 0)
        return QVariant();
    const Slot slot = m_view[size_t(found)];
    const QList<Field *> results = fieldList(resultFields);
    // One result field gives its plain value, several give a list in the order named.
    if (results.size() == 1)
        return m_rows.value(slot, results.first()->index());
    QVariantList list;
    for (const Field *field : results)
        list.append(m_rows.value(slot, field->index()));
    return list;
}
