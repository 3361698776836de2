#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the daily backup's check of the database (PRAGMA quick_check, run on every set it
// writes) found last in this run. A database that fails it gets no backup, so the damage is
// kept here until a later check passes, for the server's window and for the administrators at
// their login. Safe from any thread.
struct DatabaseDamage
{
    QString findings;  // what the check found, in the database engine's words
    QDateTime foundAt; // the first check of this run that found it
};

void NoteDatabaseDamage(const QString &findings, const QDateTime &when);
void NoteDatabaseSound();
std::optional<DatabaseDamage> FoundDatabaseDamage();
