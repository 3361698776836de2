#include "server/data/DatabaseDamage.h"

#include <QMutex>

namespace {

QMutex damageMutex;
std::optional<DatabaseDamage> found;

} // namespace

void NoteDatabaseDamage(const QString &findings, const QDateTime &when)
{
    QMutexLocker locker(&damageMutex);
    if (found)
        found->findings = findings;
    else
        found = DatabaseDamage{findings, when};
}

void NoteDatabaseSound()
{
    QMutexLocker locker(&damageMutex);
    found.reset();
}

std::optional<DatabaseDamage> FoundDatabaseDamage()
{
    QMutexLocker locker(&damageMutex);
    return found;
}
