#pragma once

#include <QString>

namespace db {
class Connection;
}

// The first group and user of a new database, as the set-up asks for them.
struct FirstAccounts {
    QString groupName = QStringLiteral("Administrators الإدارة");
    QString userName = QStringLiteral("Admin");
    QString password;
};

// Writes the first accounts and settings into a new database: the group as account 1 and the
// user as account 2 in it, both with every right (Features 4095) and the user with a hash of
// the password; then the settings rows of the version, the backup switch (off), the backup
// folder beside the program, one backup set to keep and no backup made yet. Throws AppError
// for a blank name, a name holding "|", or a password that CheckNewPassword refuses.
void WriteFirstAccounts(db::Connection &connection, const FirstAccounts &accounts);

// A new database file at path with the whole schema and the first accounts and settings, made
// at once or not at all (createDatabase).
void createLabDatabase(const QString &path, const FirstAccounts &accounts);
