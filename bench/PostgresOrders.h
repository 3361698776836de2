#pragma once

#include <QList>
#include <QString>

#include <functional>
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

// What libpq holds for a query's result.
struct PostgresResult
{
    qint64 bytes = 0; // the result's own measure of its memory (PQresultMemorySize)
    double milliseconds = 0;
    qint64 rows = 0;
};

// Fills the table Orders by the statement seed (run as it is) and reads the query whole
// through libpq, calling whileHeld while its result is kept; nothing when PostgreSQL or libpq
// is not there (PostgresSkippedReason says why).
std::optional<PostgresResult> PostgresHoldResult(const QList<PostgresColumn> &columns, const QString &seed, const QString &query,
                                                 const std::function<void()> &whileHeld);
