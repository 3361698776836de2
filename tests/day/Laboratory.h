#pragma once

#include "tests/server/support/ServerProcess.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// The laboratory on the morning of the day: a real DravenorSvr on a fresh database holding the
// reference data of laboratory.sql (centres, doctors, drivers, materials with their routes and
// prices, departments) and the staff of DayStaff.h, its backups switched on in the server's
// options window. The test reads what was stored beside the server, never through the screens
// it checks.
class DayLaboratory
{
public:
    // Seeded: the staff of DayStaff.h; AdministratorOnly: only the set-up's administrator, for a
    // test in which the administrator sets the staff up through the screens.
    enum class Staffing { Seeded, AdministratorOnly };

    explicit DayLaboratory(Staffing staffing = Staffing::Seeded);
    ~DayLaboratory();

    const ServerProcess &server() const { return m_server; }
    ServerProcess &server() { return m_server; }
    QString databasePath() const { return m_server.databasePath(); }
    // The folder of the server's monthly backup files.
    QString backupFolder() const { return m_server.folder() + QStringLiteral("/BackUp/"); }

    // One value read from the stored database; an invalid QVariant for no row.
    QVariant stored(const QString &sql, const QVariantList &values = {}) const;
    // Every row of the query, each row's columns joined with " | ", for comparisons that show
    // what differs.
    QStringList storedRows(const QString &sql, const QVariantList &values = {}) const;

private:
    ServerProcess m_server;
};
