#include "bench/support/PostgresPeer.h"

#include "platform/core/Errors.h"
#include "platform/db/Statement.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#ifdef DRAVENOR_HAVE_LIBPQ
#include <libpq-fe.h>
#endif
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// Written by Cluster::fail, by start when its first connection throws, and by start in a build
// without libpq; read by skippedReason(). A later successful start does not clear it.
QString SkippedReason;

#ifdef DRAVENOR_HAVE_LIBPQ

// Tries each /usr/lib/postgresql/<version>/bin in the order entryList gives and takes the first
// match, then falls back to PATH; empty when none has the program. Names sort as text, so a folder
// "16" is tried before "9.6".
QString Program(const QString &name)
{
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &version : versions) {
        const QString found =
            QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version)});
        if (!found.isEmpty())
            return found;
    }
    return QStandardPaths::findExecutable(name);
}

// Runs a PostgreSQL program, as the user "postgres" when this process is root (the server
// refuses to run as root).
bool Run(const QString &program, const QStringList &arguments)
{
    // A timeout after 60 seconds, a program that does not start, a crash or a nonzero exit code
    // all count as failure.
    QProcess process;
    if (geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
                          + arguments);
    else
        process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Listening on port 0 lets the system choose a free port; the probe releases it when it goes out
// of scope. Answers 0 when listening fails.
quint16 FreeLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// The column type that holds the same values as SQLite's declared type.
QString PostgresType(const QString &declared)
{
    // Compares in lower case, but a varchar or nvarchar type is returned as declared, its length
    // included. "money" is tested before "date", and "real" becomes numeric(19,4), not a floating
    // type. E.g. "DATETIME" gives timestamp, "Bit" gives boolean, and "blob" or an empty type
    // gives text.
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

// The column's default where SQLite's is a plain number or text, which PostgreSQL reads alike
// (a Bit's 0 or 1 as a Boolean); none otherwise.
QString PostgresDefault(const QString &sqliteDefault, bool boolean)
{
    // Only numbers and single-quoted texts pass; "(0)" or a function call gives no default. On a
    // Boolean column a number becomes true when nonzero: "1" gives " DEFAULT true", "0" gives "
    // DEFAULT false"; elsewhere "0.5" gives " DEFAULT 0.5". The leading space is there because the
    // result is appended right after the type.
    const QString value = sqliteDefault.trimmed();
    if (value.isEmpty())
        return {};
    bool number = false;
    value.toDouble(&number);
    if (number && boolean)
        return value.toDouble() != 0 ? QStringLiteral(" DEFAULT true") : QStringLiteral(" DEFAULT false");
    const bool text = value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''));
    return number || text ? QStringLiteral(" DEFAULT ") + value : QString();
}

// A value in COPY's text form: backslash, tab, newline and carriage return escaped.
void AppendCopyText(QByteArray &line, QByteArrayView text)
{
    // Each byte is handled alone, so multi-byte UTF-8 passes through unchanged. Without these
    // escapes, a tab or newline inside a value would split a column or a row, and a backslash
    // could be read as the null marker \N.
    for (const char c : text) {
        switch (c) {
        case '\\':
            line.append("\\\\");
            break;
        case '\t':
            line.append("\\t");
            break;
        case '\n':
            line.append("\\n");
            break;
        case '\r':
            line.append("\\r");
            break;
        default:
            line.append(c);
        }
    }
}

#endif

} // namespace

#ifdef DRAVENOR_HAVE_LIBPQ

// Owns the temporary folder that holds the data folder and the log. Its destructor body stops the
// server before the member QTemporaryDir removes the folder.
class PostgresPeer::Cluster
{
public:
    ~Cluster()
    {
        // Immediate mode skips a clean shutdown. Only a server that start reported as started is
        // stopped.
        if (m_started)
            Run(m_pgCtl, {QStringLiteral("-D"), dataPath(), QStringLiteral("-m"), QStringLiteral("immediate"),
                          QStringLiteral("stop")});
    }

    // The connection string, or nothing with the reason in SkippedReason.
    std::optional<QByteArray> start()
    {
        const QString initdb = Program(QStringLiteral("initdb"));
        m_pgCtl = Program(QStringLiteral("pg_ctl"));
        if (initdb.isEmpty() || m_pgCtl.isEmpty())
            return fail(QStringLiteral("PostgreSQL is not installed"));
        // As root, the folder is handed to the user postgres, so that initdb and the server, run
        // through runuser, can write in it.
        if (geteuid() == 0) {
            const passwd *user = getpwnam("postgres");
            if (!user || chown(qPrintable(m_folder.path()), user->pw_uid, user->pw_gid) != 0)
                return fail(QStringLiteral("running as root without a user \"postgres\" to run PostgreSQL"));
        }
        // Trust authentication and the superuser postgres let the connection string carry no
        // password; --no-sync skips flushing the new cluster to disk.
        if (!Run(initdb, {QStringLiteral("-D"), dataPath(), QStringLiteral("-A"), QStringLiteral("trust"),
                          QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"),
                          QStringLiteral("UTF8"), QStringLiteral("--no-sync")}))
            return fail(QStringLiteral("initdb failed"));
        const quint16 port = FreeLoopbackPort();
        m_started =
            Run(m_pgCtl,
                {QStringLiteral("-D"), dataPath(), QStringLiteral("-w"), QStringLiteral("-l"),
                 m_folder.filePath(QStringLiteral("log")), QStringLiteral("-o"),
                 QStringLiteral("-p %1 -k %2 -h 127.0.0.1 -c max_connections=200").arg(port).arg(m_folder.path()),
                 QStringLiteral("start")});
        if (!m_started)
            return fail(QStringLiteral("the PostgreSQL server did not start"));
        return QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=postgres").arg(port).toUtf8();
    }

private:
    static std::optional<QByteArray> fail(const QString &reason)
    {
        SkippedReason = reason;
        return std::nullopt;
    }

    QString dataPath() const { return m_folder.filePath(QStringLiteral("data")); }

    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder when it is
    // destroyed.
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/dravenor-postgres.XXXXXX")};
    QString m_pgCtl;
    bool m_started = false;
};

// A connection that failed still needs PQfinish, and because the constructor then throws, the
// destructor does not run to free it.
PostgresConnection::PostgresConnection(const QByteArray &connectionString)
    : m_connection(PQconnectdb(connectionString.constData()))
{
    if (PQstatus(m_connection) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(PQerrorMessage(m_connection)).trimmed();
        PQfinish(m_connection);
        throw AppError(QStringLiteral("No connection to PostgreSQL: %1").arg(reason));
    }
    // Notices ("table ... does not exist, skipping") would mix with the bench's figures.
    PQsetNoticeProcessor(
        m_connection, [](void *, const char *) {}, nullptr);
}

PostgresConnection::~PostgresConnection()
{
    PQfinish(m_connection);
}

void PostgresConnection::execute(const QString &sql)
{
    // The wrapper frees the result on both paths; the message keeps only the first 200 characters
    // of the SQL.
    const PostgresResult result(PQexec(m_connection, sql.toUtf8().constData()));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw AppError(QStringLiteral("PostgreSQL refused \"%1\": %2")
                           .arg(sql.left(200), QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()));
}

// Only a statement that returns rows passes: a command answering PGRES_COMMAND_OK throws here,
// unlike in queryPrepared.
pg_result *PostgresConnection::query(const QByteArray &sql)
{
    PGresult *result = PQexec(m_connection, sql.constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        PQclear(result);
        throw AppError(
            QStringLiteral("PostgreSQL refused \"%1\": %2")
                .arg(QString::fromUtf8(sql.left(200)), QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()));
    }
    return result;
}

void PostgresConnection::prepare(const QByteArray &name, const QByteArray &sql, int parameters)
{
    // Null parameter types let the server infer the type of each $n.
    const PostgresResult result(PQprepare(m_connection, name.constData(), sql.constData(), parameters, nullptr));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw AppError(
            QStringLiteral("PostgreSQL refused to prepare \"%1\": %2")
                .arg(QString::fromUtf8(sql.left(200)), QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()));
}

// The pointers point into the buffers of parameters, which lives for the whole call. Null lengths
// and formats mean text parameters ending at their NUL, and the final 0 asks for text results. A
// COMMAND_OK result is also accepted, so prepared statements that return no rows pass as well.
pg_result *PostgresConnection::queryPrepared(const QByteArray &name, const QList<QByteArray> &parameters)
{
    std::vector<const char *> values;
    values.reserve(size_t(parameters.size()));
    for (const QByteArray &parameter : parameters)
        values.push_back(parameter.constData());
    PGresult *result =
        PQexecPrepared(m_connection, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        PQclear(result);
        throw AppError(QStringLiteral("PostgreSQL refused the prepared statement %1: %2")
                           .arg(QString::fromUtf8(name), QString::fromUtf8(PQerrorMessage(m_connection)).trimmed()));
    }
    return result;
}

void PostgresConnection::copyTable(db::Connection &sqlite, const QString &table)
{
    QStringList definitions;
    QStringList keys;
    QList<bool> booleans;
    // table_info columns used: 1 name, 2 declared type, 4 default, 5 place in the primary key (0
    // when outside it).
    db::Statement info = sqlite.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (info.next()) {
        const QString type = PostgresType(info.toText(2));
        // One flag per column, in column order, so that the row loop can write a Bit column's
        // integers as t or f.
        const bool boolean = type == QLatin1String("boolean");
        definitions.append(info.toText(1) + QLatin1Char(' ') + type + PostgresDefault(info.toText(4), boolean));
        booleans.append(boolean);
        if (info.toInt64(5) > 0)
            keys.append(info.toText(1));
    }
    // A key over several columns becomes one table constraint, e.g. columns A and B give PRIMARY
    // KEY (A, B).
    if (!keys.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", "))));
    // Dropping first lets a table be copied again into the same server; the notice for a missing
    // table is silenced by the constructor.
    execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, definitions.join(QStringLiteral(", "))));

    // The connection stays in COPY IN state until PQputCopyEnd, so no other statement may run on
    // it in between.
    const PostgresResult copying(
        PQexec(m_connection, QStringLiteral("COPY %1 FROM STDIN").arg(table).toUtf8().constData()));
    if (PQresultStatus(copying.get()) != PGRES_COPY_IN)
        throw AppError(QStringLiteral("PostgreSQL refused to copy %1: %2")
                           .arg(table, QString::fromUtf8(PQerrorMessage(m_connection))));
    // SELECT * answers the columns in the same order as table_info, which keeps booleans.at(c) on
    // the right column.
    db::Statement rows = sqlite.prepare(QStringLiteral("SELECT * FROM %1").arg(table));
    QByteArray chunk;
    const auto flush = [&] {
        // Any answer but 1 throws; on success the buffer is emptied for the next rows.
        if (PQputCopyData(m_connection, chunk.constData(), int(chunk.size())) != 1)
            throw AppError(QStringLiteral("Copying %1 to PostgreSQL failed: %2")
                               .arg(table, QString::fromUtf8(PQerrorMessage(m_connection))));
        chunk.clear();
    };
    while (rows.next()) {
        for (int c = 0; c < rows.columnCount(); ++c) {
            if (c > 0)
                chunk.append('\t');
            const db::Cell cell = rows.cell(c);
            // Each cell is written by the type SQLite stored, not by the declared type.
            switch (cell.stored()) {
            case db::Stored::Null:
                chunk.append("\\N");
                break;
            case db::Stored::Integer:
                // On a Bit column 0 gives f and any other integer gives t.
                chunk.append(booleans.at(c) ? (cell.toInt64() ? "t" : "f") : QByteArray::number(cell.toInt64()));
                break;
            case db::Stored::Float:
                // Seventeen significant digits carry a double exactly; a numeric(19,4) column then
                // rounds the value to four places.
                chunk.append(QByteArray::number(cell.toDouble(), 'g', 17));
                break;
            case db::Stored::Text:
                AppendCopyText(chunk, cell.textBytes());
                break;
            case db::Stored::Blob:
                // Written as hex text, whose digits need no escaping.
                AppendCopyText(chunk, cell.blobBytes().toByteArray().toHex());
                break;
            }
        }
        chunk.append('\n');
        // Rows gather until the buffer passes 1 << 20 = 1048576 bytes; the check runs after a
        // whole row, so each send ends on a row boundary.
        if (chunk.size() > 1 << 20)
            flush();
    }
    // Sends what is left, which is all of the table when it holds less than one full buffer.
    flush();
    if (PQputCopyEnd(m_connection, nullptr) != 1)
        throw AppError(QStringLiteral("Copying %1 to PostgreSQL failed: %2")
                           .arg(table, QString::fromUtf8(PQerrorMessage(m_connection))));
    // The first result after the end of the copy says whether the server took the rows; the loop
    // below drains any others so the connection is ready for the next statement.
    const PostgresResult copied(PQgetResult(m_connection));
    if (PQresultStatus(copied.get()) != PGRES_COMMAND_OK)
        throw AppError(QStringLiteral("PostgreSQL refused the rows of %1: %2")
                           .arg(table, QString::fromUtf8(PQerrorMessage(m_connection))));
    while (PGresult *rest = PQgetResult(m_connection))
        PQclear(rest);
    // The table's own indexes, made after the rows as a restore makes them.
    db::Statement indexes = sqlite.prepare(QStringLiteral("PRAGMA index_list(%1)").arg(table));
    while (indexes.next()) {
        // index_list columns used: 1 name, 2 unique flag, 3 origin. Only indexes made by CREATE
        // INDEX (origin "c") are copied; the primary key already came with CREATE TABLE.
        if (indexes.toText(3) != QLatin1String("c"))
            continue;
        QStringList columns;
        // index_info's column 2 is the column name, answered in the index's own order.
        db::Statement indexColumns = sqlite.prepare(QStringLiteral("PRAGMA index_info(%1)").arg(indexes.toText(1)));
        while (indexColumns.next())
            columns.append(indexColumns.toText(2));
        // No name is given, so PostgreSQL chooses one; e.g. a unique index over A and B of table T
        // gives "CREATE UNIQUE INDEX ON T (A, B)".
        execute(QStringLiteral("CREATE %1INDEX ON %2 (%3)")
                    .arg(indexes.toInt64(2) ? QStringLiteral("UNIQUE ") : QString(), table,
                         columns.join(QStringLiteral(", "))));
    }
    // Gathers statistics, so the planner knows the copied rows as it would after a restore.
    execute(QStringLiteral("ANALYZE %1").arg(table));
}

PostgresResult::~PostgresResult()
{
    PQclear(m_result);
}

int PostgresResult::rows() const
{
    return PQntuples(m_result);
}

int PostgresResult::columns() const
{
    return PQnfields(m_result);
}

QByteArray PostgresResult::value(int row, int column) const
{
    // Copies using the length libpq reports; a null value comes back empty, the same as an empty
    // text.
    return QByteArray(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
}

qint64 PostgresResult::touchEveryValue() const
{
    const int rowCount = PQntuples(m_result);
    const int columnCount = PQnfields(m_result);
    qint64 values = 0;
    qint64 bytes = 0;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            if (!PQgetisnull(m_result, r, c))
                bytes += PQgetlength(m_result, r, c) + quint8(*PQgetvalue(m_result, r, c));
            ++values;
        }
    }
    // Keeps the reads from being dropped as unused.
    asm volatile("" : : "r"(bytes));
    // Nulls count too: 3 rows of 4 columns answer 12 whatever they hold.
    return values;
}

std::unique_ptr<PostgresPeer> PostgresPeer::start()
{
    std::unique_ptr<PostgresPeer> peer(new PostgresPeer);
    const QByteArray given = qgetenv("DRAVENOR_BENCH_POSTGRES");
    // A connection string from the environment takes precedence, and then no cluster is started.
    if (!given.isEmpty()) {
        peer->m_connectionString = given;
    } else {
        peer->m_cluster = std::make_unique<Cluster>();
        const std::optional<QByteArray> started = peer->m_cluster->start();
        if (!started)
            return nullptr;
        peer->m_connectionString = *started;
    }
    try {
        // The connection is opened and dropped at once only to prove the server answers. On
        // failure the peer, and with it any cluster it started, is destroyed on return.
        peer->connect();
    } catch (const AppError &error) {
        SkippedReason = error.message();
        return nullptr;
    }
    return peer;
}

std::unique_ptr<PostgresConnection> PostgresPeer::connect() const
{
    // Each call opens a new connection, owned by the caller.
    return std::make_unique<PostgresConnection>(m_connectionString);
}

#else

// Without libpq there is never a peer, so nothing below is reached.
class PostgresPeer::Cluster
{};

PostgresConnection::PostgresConnection(const QByteArray &)
{
    // Always throws, so connect never answers a connection in this build.
    throw AppError(QStringLiteral("libpq was not found when the bench was built"));
}

PostgresConnection::~PostgresConnection() = default;
void PostgresConnection::execute(const QString &)
{
}
pg_result *PostgresConnection::query(const QByteArray &)
{
    return nullptr;
}
void PostgresConnection::prepare(const QByteArray &, const QByteArray &, int)
{
}
pg_result *PostgresConnection::queryPrepared(const QByteArray &, const QList<QByteArray> &)
{
    return nullptr;
}
void PostgresConnection::copyTable(db::Connection &, const QString &)
{
}
PostgresResult::~PostgresResult() = default;
int PostgresResult::rows() const
{
    return 0;
}
int PostgresResult::columns() const
{
    return 0;
}
QByteArray PostgresResult::value(int, int) const
{
    return {};
}
qint64 PostgresResult::touchEveryValue() const
{
    return 0;
}

std::unique_ptr<PostgresPeer> PostgresPeer::start()
{
    // The same text the constructor throws in this build.
    SkippedReason = QStringLiteral("libpq was not found when the bench was built");
    return nullptr;
}

std::unique_ptr<PostgresConnection> PostgresPeer::connect() const
{
    return std::make_unique<PostgresConnection>(m_connectionString);
}

#endif

// Defined here, where Cluster is a complete type, so that unique_ptr<Cluster> can delete it.
PostgresPeer::~PostgresPeer() = default;

QString PostgresPeer::skippedReason()
{
    return SkippedReason;
}
