#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

// The database's daily check: every page and row, and every index against its table (PRAGMA
// integrity_check). quick_check leaves the last out, and a key changed in an index's leaf then
// hides its row from every read that goes through the index while quick_check answers ok.

// Runs the check in the connection's open read transaction, so it checks that moment and holds
// no writer back (WAL). Answers the first findings in the engine's words, joined by "; " and
// without its line that names the schema; empty when the database is sound.
QString DatabaseCheckFindings(db::Connection &reader);

// The check of the served file itself, for a day that writes no backup set: a connection of its
// own in one read transaction, while the server's connections keep reading and writing. Notes
// what it found at now (DatabaseDamage.h) and logs it with its time. Answers whether the database
// was sound; none when the check could not run (logged, nothing noted).
std::optional<bool> CheckServedDatabase(const QString &path, const QDateTime &now);
