/*
 * Keeps the grid's multi-row selection as a list of dataset bookmarks in the dataset's own order,
 * searched by bisection with a one-entry cache of the last lookup. Each insertion or removal drops
 * the cache. Calls that change what is shown repaint the grid's viewport and row header.
 * Current-row calls need the link active, set through LinkActive, which also empties the list, and
 * throw AppError otherwise.
 */
#include "foundation/grids/GridBookmarkList.h"

#include "foundation/grids/CustomDBGrid.h"
#include "platform/core/Errors.h"

#include <QHeaderView>
#include <QScopeGuard>

namespace {

[[noreturn]] void outOfBounds(int index)
{
    throw AppError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

} // namespace

TxBookmarkList::TxBookmarkList(TxCustomDBGrid *grid) : m_grid(grid)
{
}

DataSet *TxBookmarkList::dataSet() const
{
    return m_grid->dataSet();
}

void TxBookmarkList::repaintGrid() const
{
    m_grid->viewport()->update();
    m_grid->verticalHeader()->viewport()->update();
}

void TxBookmarkList::Clear()
{
    if (m_list.isEmpty())
        return;
    m_list.clear();
    clearCache();
    repaintGrid();
}

// A hit stops the loop at the matching index. A miss leaves the insertion point: for [A, C, E] and
// D, middle 1 moves low to 2, then middle 2 moves high to 1, giving index 2. The result is cached
// until the list changes.
bool TxBookmarkList::Find(const Bookmark &bookmark, int &index) const
{
    if (m_cacheValid && m_cacheBookmark == bookmark && m_cacheIndex >= 0) {
        index = m_cacheIndex;
        return m_cacheFound;
    }
    const DataSet *set = dataSet();
    int low = 0;
    int high = int(m_list.size()) - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order = set ? set->compareBookmarks(m_list[middle], bookmark) : 0;
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (order == 0) {
                found = true;
                low = middle;
            }
        }
    }
    index = low;
    m_cacheBookmark = bookmark;
    m_cacheIndex = low;
    m_cacheFound = found;
    m_cacheValid = true;
    return found;
}

int TxBookmarkList::IndexOf(const Bookmark &bookmark) const
{
    int index = -1;
    return Find(bookmark, index) ? index : -1;
}

Bookmark TxBookmarkList::CurrentRow() const
{
    if (!m_linkActive || !dataSet())
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return dataSet()->bookmark();
}

bool TxBookmarkList::CurrentRowSelected() const
{
    int index = -1;
    return Find(CurrentRow(), index);
}

// Find's index serves both branches: the insertion point keeps the list ordered when adding, and
// the match position is removed when clearing.
void TxBookmarkList::setCurrentRowSelected(bool selected)
{
    const Bookmark current = CurrentRow();
    if (current.isNull())
        return;
    int index = -1;
    if (Find(current, index) == selected)
        return;
    if (selected)
        InsertItem(index, current);
    else
        DeleteItem(index);
    repaintGrid();
}

void TxBookmarkList::InsertItem(int index, const Bookmark &bookmark)
{
    if (index < 0 || index > m_list.size())
        outOfBounds(index);
    m_list.insert(index, bookmark);
    clearCache();
}

void TxBookmarkList::DeleteItem(int index)
{
    if (index < 0 || index >= m_list.size())
        outOfBounds(index);
    m_list.removeAt(index);
    clearCache();
}

// Walking backwards keeps each remaining index valid as items go. The guard re-enables the
// dataset's controls even if a delete throws.
void TxBookmarkList::Delete()
{
    DataSet *set = dataSet();
    if (!set)
        return;
    set->disableControls();
    const auto enable = qScopeGuard([set] { set->enableControls(); });
    for (int i = int(m_list.size()) - 1; i >= 0; --i) {
        set->gotoBookmark(m_list[i]);
        set->deleteRecord();
        DeleteItem(i);
    }
}

bool TxBookmarkList::Refresh()
{
    DataSet *set = dataSet();
    if (!set || !set->isActive())
        return false;
    // The dataset is put into browse mode before validity is checked; invalid bookmarks are
    // dropped from the end backwards so indexes stay correct.
    set->checkBrowseMode();
    bool removed = false;
    for (int i = int(m_list.size()) - 1; i >= 0; --i) {
        if (!set->bookmarkValid(m_list[i])) {
            DeleteItem(i);
            removed = true;
        }
    }
    if (removed)
        repaintGrid();
    return removed;
}

// The list is emptied before the flag changes, whichever way the link goes.
void TxBookmarkList::LinkActive(bool active)
{
    Clear();
    m_linkActive = active;
}
