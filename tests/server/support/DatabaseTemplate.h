#pragma once

#include <QString>

// The database that test servers start from, made once per build by the set-up's own code: the
// user "Admin" with ServerProcess::AdminPassword (hashed at the lowest cost) in the group
// "Administrators الإدارة" and the set-up's settings. Copying it takes milliseconds where the
// set-up's password hash takes most of a second.
namespace DatabaseTemplate {

// A new database file at path, as the set-up makes it.
void CopyTo(const QString &path);

// Gives the database at path the template's content in one write transaction, as SQLite's online
// backup writes it: connections that another program keeps open on the file (a running server's)
// find a new database at their next transaction.
void WriteInto(const QString &path);

} // namespace DatabaseTemplate
