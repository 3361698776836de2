#pragma once

#include <QList>
#include <QString>

#include <optional>

// The orders query against PostgreSQL over loopback: a throw-away cluster of the installed
// PostgreSQL (run as the user "postgres" when the bench runs as root), a table with the columns
// of the SQLite Orders table and the same rows, read whole through libpq.
struct PostgresColumn
{
    QString name;
    QString declaredType; // as SQLite declares it
};

// The best of the runs in milliseconds for "Select * ... Where Order_id <= rows", with every
// value read; nothing when PostgreSQL or libpq is not there (PostgresSkippedReason says why).
std::optional<double> PostgresOrdersMilliseconds(const QList<PostgresColumn> &columns, int seededRows, int rows, int runs);
QString PostgresSkippedReason();
