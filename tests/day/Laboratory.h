#pragma once

#include "tests/server/support/ServerProcess.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// The laboratory on the morning of the day: a real DravenorSvr on a fresh database holding the
// reference data of laboratory.sql (centres, doctors, drivers, materials with their routes and
// prices, departments) and the staff of DayStaff.h. The test reads what was stored beside the
// server, never through the screens it checks.
class DayLaboratory
{
public:
    DayLaboratory();
    ~DayLaboratory();

    const ServerProcess &server() const { return m_server; }
    ServerProcess &server() { return m_server; }
    QString databasePath() const { return m_server.databasePath(); }

    // One value read from the stored database; an invalid QVariant for no row.
    QVariant stored(const QString &sql, const QVariantList &values = {}) const;
    // Every row of the query, each row's columns joined with " | ", for comparisons that show
    // what differs.
    QStringList storedRows(const QString &sql, const QVariantList &values = {}) const;

private:
    ServerProcess m_server;
};
