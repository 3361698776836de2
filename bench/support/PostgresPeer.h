#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct pg_conn;
struct pg_result;

namespace db {
class Connection;
}

// One libpq connection; throws AppError with PostgreSQL's text when a statement fails.
class PostgresConnection
{
public:
    explicit PostgresConnection(const QByteArray &connectionString);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection &) = delete;
    PostgresConnection &operator=(const PostgresConnection &) = delete;

    pg_conn *handle() const { return m_connection; }

    // Runs a statement that answers no rows.
    void execute(const QString &sql);
    // Runs a query whose rows the caller takes over (into a PostgresResult); throws AppError
    // when it fails.
    pg_result *query(const QByteArray &sql);
    // Parses and plans a statement once on this connection under the name, its parameters
    // written $1, $2 and so on, as a server that keeps its statements does.
    void prepare(const QByteArray &name, const QByteArray &sql, int parameters);
    // Runs the prepared statement with its parameters as texts; the caller takes the result
    // over (into a PostgresResult). Throws AppError when it fails.
    pg_result *queryPrepared(const QByteArray &name, const QList<QByteArray> &parameters);
    // Copies the rows of the SQLite table into a new table of the same name, columns, plain
    // defaults, key and indexes, and values: integers stay integers, REAL amounts become
    // numeric(19,4), texts stay texts (date-times as timestamps), Bit columns Booleans. The
    // table's triggers stay behind.
    void copyTable(db::Connection &sqlite, const QString &table);

private:
    pg_conn *m_connection = nullptr;
};

// A result that frees itself.
class PostgresResult
{
public:
    explicit PostgresResult(pg_result *result) : m_result(result) {}
    ~PostgresResult();
    PostgresResult(const PostgresResult &) = delete;
    PostgresResult &operator=(const PostgresResult &) = delete;

    pg_result *get() const { return m_result; }
    int rows() const;
    int columns() const;
    QByteArray value(int row, int column) const;
    // Reads every value of every row as a client does: its bytes, or that it is null. Answers
    // the number of values read.
    qint64 touchEveryValue() const;

private:
    pg_result *m_result;
};

// The PostgreSQL server a bench compares with, over loopback through libpq: the one that
// scripts/bench started (its connection string in DRAVENOR_BENCH_POSTGRES), or else a
// throw-away cluster of the installed PostgreSQL, started in a temporary folder on a free
// loopback port for this process and removed when the peer ends.
class PostgresPeer
{
public:
    // Nothing when PostgreSQL or libpq is missing or the server does not start; skippedReason()
    // then says why.
    static std::unique_ptr<PostgresPeer> start();
    static QString skippedReason();

    ~PostgresPeer();
    PostgresPeer(const PostgresPeer &) = delete;
    PostgresPeer &operator=(const PostgresPeer &) = delete;

    QByteArray connectionString() const { return m_connectionString; }
    std::unique_ptr<PostgresConnection> connect() const;

    class Cluster;

private:
    PostgresPeer() = default;

    QByteArray m_connectionString;
    std::unique_ptr<Cluster> m_cluster; // none when scripts/bench runs the server
};
