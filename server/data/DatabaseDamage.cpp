/*
 * Keeps the last damage found and the day of the last passing check under one mutex; noting damage
 * clears that day, and noting soundness clears the damage.
 */
#include "server/data/DatabaseDamage.h"

#include <QMutex>

namespace {

QMutex damageMutex;
std::optional<DatabaseDamage> found;
QDate soundOn;

} // namespace

void NoteDatabaseDamage(const QString &findings, const QDateTime &when)
{
    QMutexLocker locker(&damageMutex);
    soundOn = QDate();
    // Repeated damage updates the findings but keeps the time it was first found.
    if (found)
        found->findings = findings;
    else
        found = DatabaseDamage{findings, when};
}

void NoteDatabaseSound(const QDate &day)
{
    QMutexLocker locker(&damageMutex);
    found.reset();
    soundOn = day;
}

std::optional<DatabaseDamage> FoundDatabaseDamage()
{
    QMutexLocker locker(&damageMutex);
    return found;
}

bool DatabaseCheckedSoundOn(const QDate &day)
{
    QMutexLocker locker(&damageMutex);
    // An invalid day never matches, so after a null day every query is false.
    return day.isValid() && soundOn == day;
}
