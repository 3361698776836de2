#pragma once

#include <QtGlobal>

namespace db {

// Counts the commits of this process that may have changed a table, so that what a caller read
// of a small table can be kept until the count moves rather than read again at every use.
// Every connection of the process moves the count of a table that one of its statements (or a
// trigger) writes, once the transaction that wrote it has ended, committed or undone: a caller
// that reads the count and then the table sees the change now, or a new count at its next look.
// Changing a factory's file moves every count. Writes by other processes are not counted.
//
// A table is watched from the process's start (an object at namespace scope), before any
// statement that writes it is prepared: statements record the watched tables they write when
// they are prepared.
class WatchedTable
{
public:
    // The name as the schema spells it, compared without case; at most 64 tables are watched.
    explicit WatchedTable(const char *name);

    // How many commits may have changed the table so far.
    quint64 commits() const;

private:
    int m_index;
};

namespace tablecommits {

// The bits of the watched tables among those a statement writes: table as the authorizer names
// it for an insert, update or delete.
quint64 watchedBit(const char *table);
// Moves the counts of the tables of the bits, once their writes have ended.
void noteEnded(quint64 tables);
// Moves every count: the file itself was changed.
void noteAllChanged();

} // namespace tablecommits
} // namespace db
