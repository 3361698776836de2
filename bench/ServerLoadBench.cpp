// The time of each call while thirty clients read and write through DravenorSvr over TCP at
// once, next to one client alone doing the same, and next to PostgreSQL doing the same work with
// thirty libpq connections over loopback. Each client looks a row up three times for every row it
// inserts; every insert is committed on its own and durable when it is answered. The clients take
// order numbers one after another, as the laboratory's reception does, and PostgreSQL's table has
// the indexes of the laboratory's Orders table.
//
//   server_load_bench [seconds per measurement, default 3] [rounds, default 3]
//
// The rounds alternate between the two servers and each figure is the median of the rounds.
// PostgreSQL is the benches' peer (bench/support/PostgresPeer), with fsync and synchronous_commit
// on; the bench makes and drops its own table there.

#include "bench/support/PostgresPeer.h"
#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"

#include <QCoreApplication>

#ifdef DRAVENOR_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Clients = 30;
constexpr int LookupsPerInsert = 3;

struct Timings {
    std::vector<double> all;     // milliseconds of every call
    std::vector<double> inserts; // of the inserts alone
    double seconds = 0;          // how long the clients called

    void add(const Timings &other)
    {
        all.insert(all.end(), other.all.begin(), other.all.end());
        inserts.insert(inserts.end(), other.inserts.begin(), other.inserts.end());
    }
    double callsPerSecond() const { return seconds > 0 ? double(all.size()) / seconds : 0; }
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

// What one client does: insert the row of the key, then read the key and the two before it.
class LoadClient
{
public:
    virtual ~LoadClient() = default;
    virtual void insert(int key) = 0;
    virtual void lookup(int key) = 0;
};

class DravenorClient : public LoadClient
{
public:
    explicit DravenorClient(const ServerProcess &server) : m_client(server, RemoteTransport::Tcp) {}

    void insert(int key) override
    {
        if (!m_client.exec(QStringLiteral("INSERT INTO Orders (Order_id, Order_StatusId, Patient_name_e) "
                                          "VALUES (%1, 1, 'load %1')")
                               .arg(key)))
            throw AppError(m_client.errorMessage());
    }
    void lookup(int key) override
    {
        m_client.lookup(QStringLiteral("Orders"), QStringLiteral("Patient_name_e"), QStringLiteral("Order_id = %1").arg(key));
    }

private:
    AdminClient m_client;
};

#ifdef DRAVENOR_HAVE_LIBPQ

class PostgresClient : public LoadClient
{
public:
    explicit PostgresClient(const QByteArray &connectionString)
        : m_connection(PQconnectdb(connectionString.constData()))
    {
        if (PQstatus(m_connection) != CONNECTION_OK)
            throw AppError(
                QStringLiteral("No connection to PostgreSQL: %1").arg(QString::fromUtf8(PQerrorMessage(m_connection))));
    }
    ~PostgresClient() override { PQfinish(m_connection); }

    void insert(int key) override
    {
        run(QStringLiteral("INSERT INTO orders (order_id, order_statusid, patient_name_e) VALUES (%1, 1, 'load %1')").arg(key),
            PGRES_COMMAND_OK);
    }
    void lookup(int key) override
    {
        run(QStringLiteral("SELECT patient_name_e FROM orders WHERE order_id = %1").arg(key), PGRES_TUPLES_OK);
    }
    void run(const QString &sql, ExecStatusType expected)
    {
        PGresult *result = PQexec(m_connection, sql.toUtf8().constData());
        const bool ok = PQresultStatus(result) == expected;
        // The value is taken as the server's lookup answer is.
        if (ok && expected == PGRES_TUPLES_OK && PQntuples(result) > 0)
            m_lastValue = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
        if (!ok)
            throw AppError(QString::fromUtf8(PQerrorMessage(m_connection)));
    }

private:
    PGconn *m_connection;
    QString m_lastValue;
};

#endif

// Calls until the deadline: inserts a row of its own, then looks rows up.
Timings Work(LoadClient &client, int clientId, Clock::time_point deadline, int round)
{
    Timings timings;
    const auto timed = [&](auto call) {
        const auto start = Clock::now();
        call();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (int row = 0; Clock::now() < deadline; ++row) {
        // The numbers the thirty clients take interleave, as next numbers handed out in turn do.
        const int key = 100000 + round * 10000000 + row * Clients + clientId;
        const double insert = timed([&] { client.insert(key); });
        timings.all.push_back(insert);
        timings.inserts.push_back(insert);
        for (int i = 0; i < LookupsPerInsert; ++i)
            timings.all.push_back(timed([&] { client.lookup(key - i); }));
    }
    return timings;
}

Timings Measure(std::vector<std::unique_ptr<LoadClient>> &clients, int count, std::chrono::milliseconds duration,
                int round)
{
    std::vector<Timings> each(count);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto deadline = start + duration;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            try {
                each[i] = Work(*clients[i], i, deadline, round);
            } catch (const std::exception &error) {
                std::fprintf(stderr, "client %d: %s\n", i, error.what());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    Timings all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const Timings &timings : each)
        all.add(timings);
    return all;
}

// The figures of the rounds of one server, each the median over the rounds.
struct Figures {
    std::vector<double> p50, p99, insertsP50, insertsP99, callsPerSecond;

    void add(const Timings &timings)
    {
        p50.push_back(Percentile(timings.all, 0.5));
        p99.push_back(Percentile(timings.all, 0.99));
        insertsP50.push_back(Percentile(timings.inserts, 0.5));
        insertsP99.push_back(Percentile(timings.inserts, 0.99));
        callsPerSecond.push_back(timings.callsPerSecond());
    }
    void print(const char *name) const
    {
        std::printf("%s, %d clients: p50 %.2f ms, p99 %.2f ms, inserts p50 %.2f ms, p99 %.2f ms, %.0f calls/s\n", name,
                    Clients, Median(p50), Median(p99), Median(insertsP50), Median(insertsP99), Median(callsPerSecond));
    }
};

// The PostgreSQL that scripts/bench runs, or a throw-away one of the installed PostgreSQL; its
// connection string, or none when PostgreSQL is not measured.
std::optional<QByteArray> PostgresConnectionString(const PostgresPeer *peer)
{
    if (!peer) {
        std::printf("PostgreSQL: not measured (%s)\n", qPrintable(PostgresPeer::skippedReason()));
        return std::nullopt;
    }
    return peer->connectionString();
}

// Thirty libpq connections to a new, empty orders table like the laboratory's; none when
// PostgreSQL is not measured.
std::vector<std::unique_ptr<LoadClient>> PostgresClients(const std::optional<QByteArray> &connectionString)
{
    std::vector<std::unique_ptr<LoadClient>> clients;
#ifdef DRAVENOR_HAVE_LIBPQ
    if (!connectionString)
        return clients;
    PostgresClient setup(*connectionString);
    setup.run(QStringLiteral("DROP TABLE IF EXISTS orders"), PGRES_COMMAND_OK);
    setup.run(QStringLiteral("CREATE TABLE orders (order_id integer PRIMARY KEY, center_id smallint DEFAULT 0, "
                             "doctor_id smallint DEFAULT 0, order_statusid smallint DEFAULT 0, "
                             "patient_name_e varchar(80), delivery_date integer, user_id smallint DEFAULT 0, "
                             "touser_id smallint DEFAULT 0)"),
              PGRES_COMMAND_OK);
    // The laboratory's Orders table carries these seven indexes, so each insert updates them.
    for (const char *column :
         {"order_id", "center_id", "doctor_id", "user_id", "order_statusid", "delivery_date", "touser_id"})
        setup.run(QStringLiteral("CREATE INDEX ON orders (%1)").arg(QLatin1String(column)), PGRES_COMMAND_OK);
    for (int i = 0; i < Clients; ++i)
        clients.push_back(std::make_unique<PostgresClient>(*connectionString));
#else
    Q_UNUSED(connectionString);
#endif
    return clients;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    const int rounds = argc > 2 ? qBound(1, QString::fromLocal8Bit(argv[2]).toInt(), 15) : 3;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 60000));

    try {
        ServerProcess server;
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QString::number(Clients));
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        // One after another: logins under way at once count against the failed-login throttle.
        std::vector<std::unique_ptr<LoadClient>> ours;
        for (int i = 0; i < Clients; ++i)
            ours.push_back(std::make_unique<DravenorClient>(server));
        const std::unique_ptr<PostgresPeer> postgres = PostgresPeer::start();
        std::vector<std::unique_ptr<LoadClient>> peer = PostgresClients(PostgresConnectionString(postgres.get()));

        const Timings alone = Measure(ours, 1, duration, 0);
        Figures oursTogether;
        Figures peerTogether;
        for (int round = 1; round <= rounds; ++round) {
            oursTogether.add(Measure(ours, Clients, duration, round));
            if (!peer.empty())
                peerTogether.add(Measure(peer, Clients, duration, round));
        }

        const double aloneP99 = Percentile(alone.all, 0.99);
        const double oursP99 = Median(oursTogether.p99);
        const double oursRate = Median(oursTogether.callsPerSecond);
        std::printf("one client: %zu calls, p50 %.2f ms, p99 %.2f ms; inserts p99 %.2f ms; %.0f calls/s\n",
                    alone.all.size(), Percentile(alone.all, 0.5), aloneP99, Percentile(alone.inserts, 0.99),
                    alone.callsPerSecond());
        oursTogether.print("DravenorSvr");
        if (!peer.empty())
            peerTogether.print("PostgreSQL");
        // The table's rows: ours, one client alone and the ratio, then PostgreSQL and the ratio.
        const auto peerCells = [&](double ours, double theirs, int decimals, const char *unit) {
            return peer.empty() ? QStringLiteral("- | -")
                                : QStringLiteral("%1%2 | %3x")
                                      .arg(theirs, 0, 'f', decimals)
                                      .arg(unit)
                                      .arg(ours / theirs, 0, 'f', 2);
        };
        std::printf("| 30 clients reading and writing, TCP: p99 | %.2f ms | %.2f ms one client alone | %.2fx | %s |\n",
                    oursP99, aloneP99, oursP99 / aloneP99,
                    qPrintable(peerCells(oursP99, Median(peerTogether.p99), 2, " ms")));
        std::printf("| 30 clients reading and writing, TCP: calls/s | %.0f | %.0f one client alone | %.2fx | %s |\n",
                    oursRate, alone.callsPerSecond(), oursRate / alone.callsPerSecond(),
                    qPrintable(peerCells(oursRate, Median(peerTogether.callsPerSecond), 0, "")));
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
