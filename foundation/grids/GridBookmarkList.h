#pragma once

#include "platform/dataset/DataSet.h"

#include <QList>

class TxCustomDBGrid;

// The rows selected in a grid with multi-selection, kept sorted in the dataset's order so that
// a lookup is a binary search; the last lookup is cached because painting asks for every row.
class TxBookmarkList
{
public:
    explicit TxBookmarkList(TxCustomDBGrid *grid);

    int Count() const { return int(m_list.size()); }
    const Bookmark &Item(int index) const { return m_list.at(index); }

    void Clear();
    // The position of the bookmark, or where it would be inserted.
    bool Find(const Bookmark &bookmark, int &index) const;
    // -1 when the bookmark is not selected.
    int IndexOf(const Bookmark &bookmark) const;
    // The dataset's current row; AppError while the dataset is closed.
    Bookmark CurrentRow() const;
    bool CurrentRowSelected() const;
    void setCurrentRowSelected(bool selected);
    // Both refuse an index outside the list with "List index out of bounds (n)".
    void InsertItem(int index, const Bookmark &bookmark);
    void DeleteItem(int index);
    // Deletes the selected records, from the last to the first; a failure stops there with the
    // earlier ones deleted.
    void Delete();
    // Drops the bookmarks whose rows are gone; true when one was dropped.
    bool Refresh();
    // Clears the selection and remembers whether the grid's dataset is open.
    void LinkActive(bool active);

private:
    DataSet *dataSet() const;
    void repaintGrid() const;
    void clearCache() const { m_cacheValid = false; }

    TxCustomDBGrid *m_grid;
    QList<Bookmark> m_list;
    bool m_linkActive = false;
    mutable Bookmark m_cacheBookmark;
    mutable int m_cacheIndex = -1;
    mutable bool m_cacheFound = false;
    mutable bool m_cacheValid = false;
};

using Tx60BookmarkList = TxBookmarkList;
using Tx11BookmarkList = TxBookmarkList;
