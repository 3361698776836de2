#pragma once

#include <QString>
#include <QStringList>

// The database files of a data folder: "<name>.db", one database each.

// The names (without ".db") of the folder's database files that hold the required tables, in
// name order. Files are only read: one that is no database, or belongs to another program,
// is left out and left alone.
QStringList LabDatabaseNames(const QString &folder);

// The absolute path of the database file of that name in the folder. The name must be a plain
// file name (not blank, without "/", "\" or ".."); AppError otherwise.
QString DatabaseFilePath(const QString &folder, const QString &name);
