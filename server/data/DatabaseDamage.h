#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// What the daily check of the database (PRAGMA integrity_check, on the backup's set when one is
// written, else on the served file) found last in this run. A damaged database gets no backup,
// so the damage is kept here until a later check passes, for the server's window and for the
// administrators at their login. Safe from any thread.
struct DatabaseDamage
{
    QString findings;  // what the check found, in the database engine's words
    QDateTime foundAt; // the first check of this run that found it
};

void NoteDatabaseDamage(const QString &findings, const QDateTime &when);
// A check that passed on the day; a null day forgets every check.
void NoteDatabaseSound(const QDate &day);
std::optional<DatabaseDamage> FoundDatabaseDamage();
// Whether a check of this run passed on the day, with no damage found since.
bool DatabaseCheckedSoundOn(const QDate &day);
