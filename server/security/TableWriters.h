#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which screens of the client write which tables, one row per table. A client's statement,
// delta or method text that inserts rows into a table needs the "Add" right of one of the
// table's adding screens, an update the "Edit" right of one of its editing screens, a deletion
// the "Delete" right of one of its deleting screens. A table without a row, or an operation
// without screens, is refused to every client: its rows are written by the server's own
// methods only.
struct TableWriters {
    const char *table;
    QStringList add;
    QStringList edit;
    QStringList remove;
    // The accounts and their screen rights: decided by the administration rights instead
    // (SessionWriteRules), whatever the screens' rights.
    bool administration = false;
};

// Stands in a screen list for "every logged-in user": the Settings rows that the client's
// setup data inserts at login with their defaults.
inline const QString EveryUser = QStringLiteral("*");

const QList<TableWriters> &ClientTableWriters();
// The row of the table (names compare ignoring case); null for a table no client writes.
const TableWriters *WritersOf(const QString &table);
