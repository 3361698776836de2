/*
 * Builds a throw-away PostgreSQL cluster in a temporary folder, makes a table Orders whose column
 * types are mapped from SQLite declarations, seeds it and times queries through libpq.
 * Cluster::start finds initdb and pg_ctl, creates the data folder with trust login and starts the
 * server on a free loopback port; its destructor stops the server at once. Each of the two public
 * functions starts its own cluster and connection and closes them when it returns. Any failure is
 * written to SkippedReason and turns into an empty result, so PostgresSkippedReason should be read
 * after a call answers nothing.
 */
#include "bench/PostgresOrders.h"

#include "tests/server/support/ServerProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef DRAVENOR_HAVE_LIBPQ
#include <libpq-fe.h>
#endif
#include <pwd.h>
#include <unistd.h>

namespace {

// Holds when the bench was built without libpq; otherwise each Skip overwrites it, so the reason
// of the latest failure stands.
QString SkippedReason = QStringLiteral("libpq was not found when the bench was built");

// Returns an empty optional so that callers can write "return Skip(reason)" in a single step.
std::optional<double> Skip(const QString &reason)
{
    SkippedReason = reason;
    return std::nullopt;
}

#ifdef DRAVENOR_HAVE_LIBPQ

// PATH is searched first; when it has no such program, each folder under /usr/lib/postgresql is
// searched in turn, and whatever the search of the last folder listed found is returned. An empty
// string means not found.
QString Program(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &version : versions)
            found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version)});
    }
    return found;
}

// Runs a PostgreSQL program, as the user "postgres" when this process is root (the server
// refuses to run as root).
bool Run(const QString &program, const QStringList &arguments)
{
    // Success needs a normal exit with code 0 within 60 seconds; a timeout or a crash counts as
    // failure. As root the command becomes "runuser -u postgres -- program arguments".
    QProcess process;
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    else
        process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Matches on the lower-cased name, and the order of the tests decides: "VARCHAR(40)" is kept as
// declared, "smallmoney" becomes numeric(19,4) before the date test is reached, "datetime" becomes
// timestamp, and anything unknown becomes text.
QString PostgresType(const QString &declared)
{
    const QString type = declared.toLower();
    if (type.startsWith(QLatin1String("varchar")) || type.startsWith(QLatin1String("nvarchar")))
        return declared;
    if (type == QLatin1String("integer") || type == QLatin1String("int"))
        return QStringLiteral("integer");
    if (type == QLatin1String("smallint") || type == QLatin1String("tinyint"))
        return QStringLiteral("smallint");
    if (type == QLatin1String("bigint"))
        return QStringLiteral("bigint");
    if (type == QLatin1String("real") || type.contains(QLatin1String("money")))
        return QStringLiteral("numeric(19,4)");
    if (type == QLatin1String("float"))
        return QStringLiteral("double precision");
    if (type == QLatin1String("bit"))
        return QStringLiteral("boolean");
    if (type.contains(QLatin1String("date")))
        return QStringLiteral("timestamp");
    return QStringLiteral("text");
}

// The temporary folder is a member, so it is removed only after the destructor body has stopped
// the server that writes into it. Call start once, before port.
class Cluster
{
public:
    ~Cluster()
    {
        if (m_started)
            Run(m_pgCtl, {QStringLiteral("-D"), dataPath(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    }

    // Answers the reason for a failure, or nothing when the server is up.
    std::optional<QString> start()
    {
        const QString initdb = Program(QStringLiteral("initdb"));
        m_pgCtl = Program(QStringLiteral("pg_ctl"));
        if (initdb.isEmpty() || m_pgCtl.isEmpty())
            return QStringLiteral("PostgreSQL is not installed");
        // As root, the temporary folder is handed to "postgres" so that initdb, run as that user,
        // can create the data folder inside it.
        if (geteuid() == 0) {
            const passwd *user = getpwnam("postgres");
            if (!user || chown(qPrintable(m_folder.path()), user->pw_uid, user->pw_gid) != 0)
                return QStringLiteral("running as root without a user \"postgres\" to run PostgreSQL");
        }
        // Trust login lets the libpq connection below log in as "postgres" without a password;
        // --no-sync skips flushing the new files to disk.
        if (!Run(initdb, {QStringLiteral("-D"), dataPath(), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                          QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync")}))
            return QStringLiteral("initdb failed");
        m_port = FreeLoopbackPort();
        m_started = Run(m_pgCtl, {QStringLiteral("-D"), dataPath(), QStringLiteral("-w"), QStringLiteral("-l"),
                                  m_folder.filePath(QStringLiteral("log")), QStringLiteral("-o"),
                                  QStringLiteral("-p %1 -k %2 -h 127.0.0.1 -c fsync=off").arg(m_port).arg(m_folder.path()),
                                  QStringLiteral("start")});
        if (!m_started)
            return QStringLiteral("the PostgreSQL server did not start");
        return std::nullopt;
    }

    quint16 port() const { return m_port; }

private:
    QString dataPath() const { return m_folder.filePath(QStringLiteral("data")); }

    QTemporaryDir m_folder;
    QString m_pgCtl;
    quint16 m_port = 0;
    bool m_started = false;
};

// True only for PGRES_COMMAND_OK, so a statement that answers rows counts as a failure here; the
// result is cleared either way.
bool Exec(PGconn *connection, const QString &sql)
{
    PGresult *result = PQexec(connection, sql.toUtf8().constData());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    return ok;
}

// With columns Order_id "int" and Remarks "varchar(40)" this gives "CREATE TABLE Orders (Order_id
// integer, Remarks varchar(40), PRIMARY KEY (Order_id))"; the list must therefore hold an Order_id
// column.
QString OrdersTable(const QList<PostgresColumn> &columns)
{
    QStringList definitions;
    for (const PostgresColumn &column : columns)
        definitions.append(column.name + QLatin1Char(' ') + PostgresType(column.declaredType));
    return QStringLiteral("CREATE TABLE Orders (%1, PRIMARY KEY (Order_id))").arg(definitions.join(QStringLiteral(", ")));
}

#endif

} // namespace

std::optional<double> PostgresOrdersMilliseconds(const QList<PostgresColumn> &columns, int seededRows, int rows, int runs)
{
#ifdef DRAVENOR_HAVE_LIBPQ
    // The connection's guard is declared after the cluster, so PQfinish runs before the cluster
    // stops the server.
    Cluster cluster;
    if (const std::optional<QString> failure = cluster.start())
        return Skip(*failure);
    PGconn *connection = PQconnectdb(
        QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=postgres").arg(cluster.port()).toUtf8().constData());
    const auto close = qScopeGuard([connection] { PQfinish(connection); });
    if (PQstatus(connection) != CONNECTION_OK)
        return Skip(QStringLiteral("no connection to PostgreSQL: %1").arg(QString::fromUtf8(PQerrorMessage(connection))));
    // Only the seven named columns get values and the rest stay null, so all seven must be among
    // the columns. The chain stops at the first statement that fails.
    const bool seeded = Exec(connection, OrdersTable(columns))
        && Exec(connection, QStringLiteral("INSERT INTO Orders (Order_id, Center_id, Patient_name_a, Patient_name_e, "
                                           "Delivery_date, Total_Cost, Remarks) SELECT i, i % 50, 'مريض ' || i, "
                                           "'Patient ' || i, 20260101 + i % 28, i * 0.25, 'remark ' || i "
                                           "FROM generate_series(1, %1) AS i")
                                .arg(seededRows))
        && Exec(connection, QStringLiteral("ANALYZE Orders"));
    if (!seeded)
        return Skip(QStringLiteral("seeding PostgreSQL failed: %1").arg(QString::fromUtf8(PQerrorMessage(connection))));
    // Each run's time covers the query and the conversion of every value to a QString, with SQL
    // null becoming a null QString.
    const QByteArray sql = QStringLiteral("Select * from Orders Where Order_id <= %1").arg(rows).toUtf8();
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        PGresult *result = PQexec(connection, sql.constData());
        QList<QString> values;
        values.reserve(PQntuples(result) * PQnfields(result));
        for (int r = 0; r < PQntuples(result); ++r)
            for (int c = 0; c < PQnfields(result); ++c)
                values.append(PQgetisnull(result, r, c) ? QString() : QString::fromUtf8(PQgetvalue(result, r, c)));
        PQclear(result);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The best run is kept: 12.0, 9.5 and 10.1 ms give 9.5.
        best = run == 0 ? ms : std::min(best, ms);
        // Every run must answer rows × columns values, for example 1000 × 36 = 36,000; this fails
        // whenever seededRows is below rows.
        if (values.size() != qsizetype(rows) * columns.size())
            return Skip(QStringLiteral("PostgreSQL answered %1 values").arg(values.size()));
    }
    return best;
#else
    Q_UNUSED(columns);
    Q_UNUSED(seededRows);
    Q_UNUSED(rows);
    Q_UNUSED(runs);
    return Skip(SkippedReason);
#endif
}

// The seed is run as it is given, and the time covers PQexec alone: the values are not read.
std::optional<PostgresResult> PostgresHoldResult(const QList<PostgresColumn> &columns, const QString &seed, const QString &query,
                                                 const std::function<void()> &whileHeld)
{
#ifdef DRAVENOR_HAVE_LIBPQ
    Cluster cluster;
    if (const std::optional<QString> failure = cluster.start()) {
        Skip(*failure);
        return std::nullopt;
    }
    PGconn *connection = PQconnectdb(
        QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=postgres").arg(cluster.port()).toUtf8().constData());
    const auto close = qScopeGuard([connection] { PQfinish(connection); });
    if (PQstatus(connection) != CONNECTION_OK) {
        Skip(QStringLiteral("no connection to PostgreSQL: %1").arg(QString::fromUtf8(PQerrorMessage(connection))));
        return std::nullopt;
    }
    if (!Exec(connection, OrdersTable(columns)) || !Exec(connection, seed) || !Exec(connection, QStringLiteral("ANALYZE Orders"))) {
        Skip(QStringLiteral("seeding PostgreSQL failed: %1").arg(QString::fromUtf8(PQerrorMessage(connection))));
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    PGresult *result = PQexec(connection, query.toUtf8().constData());
    PostgresResult figures;
    // The time is taken straight after PQexec, so a query that fails has been timed too.
    figures.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    // Declared after the connection's guard, so the result is cleared before the connection is
    // closed, and only after whileHeld has returned.
    const auto clear = qScopeGuard([result] { PQclear(result); });
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        Skip(QStringLiteral("the query failed in PostgreSQL: %1").arg(QString::fromUtf8(PQresultErrorMessage(result))));
        return std::nullopt;
    }
    figures.bytes = qint64(PQresultMemorySize(result));
    figures.rows = PQntuples(result);
    // The result is still held here, so whatever whileHeld measures includes the memory of the
    // result.
    whileHeld();
    return figures;
#else
    Q_UNUSED(columns);
    Q_UNUSED(seed);
    Q_UNUSED(query);
    Q_UNUSED(whileHeld);
    // Skip's empty return is dropped because this function answers a different optional type.
    Skip(SkippedReason);
    return std::nullopt;
#endif
}

// The reason set by the most recent Skip, or the build-time text when no Skip has run.
QString PostgresSkippedReason()
{
    return SkippedReason;
}
