#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct sqlite3;

namespace db {

class Connection;

// Sees every row that the connection inserts, updates or deletes while the watch is alive (the
// engine's pre-update hook, which also reports the writes of triggers), and keeps for each its
// table and the values of the named columns before and after the change. A column that the
// table lacks reads as an invalid variant; an inserted row has no values before and a deleted
// row none after. One watch per connection at a time.
class RowWatch
{
public:
    struct Change {
        QString table;
        QVariantList before; // empty for an inserted row
        QVariantList after;  // empty for a deleted row
    };

    // Reads the tables' columns first (of the tables named, or of every table; the connection
    // keeps them until the schema changes), so create it outside the statements it watches.
    RowWatch(Connection &connection, const QStringList &columns, const QStringList &tables = {});
    ~RowWatch();

    RowWatch(const RowWatch &) = delete;
    RowWatch &operator=(const RowWatch &) = delete;

    const QList<Change> &changes() const { return m_changes; }

private:
    void readColumnIndexes(const QStringList &columns, const QStringList &tables);
    static void noteChange(void *watch, sqlite3 *handle, int operation, const char *database, const char *table,
                           long long oldKey, long long newKey);

    Connection &m_connection;
    // Per table (lower case), the index of each watched column in the table; -1 where it lacks it.
    QHash<QString, QList<int>> m_columnIndexes;
    int m_columnCount = 0;
    QList<Change> m_changes;
};

} // namespace db
