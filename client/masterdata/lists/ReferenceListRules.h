#pragma once

#include "client/masterdata/lists/ListDesign.h"

#include <QVariant>

class DataSet;
class ScreenLookups;

// The rules of the reference lists over a dataset and the server's lookups: no widgets. A
// refusal is the number of the screen's message with the place of the focus; 0 lets the action
// go on.
struct ListRefusal
{
    int message = 0;
    ListFocus focus = ListFocus::None;

    explicit operator bool() const { return message != 0; }
};

// The key of a new row: the largest key of the table plus one.
QVariant NextListKey(const ListDesign &design, ScreenLookups &lookups);

// Before a row is posted: the key again when the row is new (and the design fetches it
// again), then the design's check. May write the row: the key, and a blank name filled from
// the other.
ListRefusal ListPostRefusal(DataSet &rows, const ListDesign &design, ScreenLookups &lookups);

// Whether a row of another table holds the key; a null key is never in use.
bool IsListKeyInUse(const ListDesign &design, const QVariant &key, ScreenLookups &lookups);

// The criteria that find the rows of the usage's table holding the key in any of its columns.
QString ListUsageCriteria(const ListUsage &usage, qint64 key);

// Whether the current row may be deleted from the bar: the dataset is browsing a row that no
// other table uses.
bool ListRowDeletable(const DataSet &rows, const ListDesign &design, ScreenLookups &lookups);

// Before the current row is deleted, once the right is checked: the in-use message.
ListRefusal ListDeleteRefusal(const DataSet &rows, const ListDesign &design, ScreenLookups &lookups);

// Whether another row of the table holds the name (compared as the design says) in that name
// field. A row is looked up only when one is found, so that no name counts as taken because
// the lookup answers "0" for no row.
bool ListNameTaken(const DataSet &rows, const ListDesign &design, const QString &nameField, ScreenLookups &lookups);

// Whether another row of the table already holds the detail row's key under the same list row:
// the row's value of keyField together with its value of linkField. A row being edited that
// keeps its stored key is not its own duplicate; a row without a key (null or 0) takes none.
bool DetailKeyTaken(const DataSet &row, const QString &table, const QString &linkField, const QString &keyField,
                    ScreenLookups &lookups);
