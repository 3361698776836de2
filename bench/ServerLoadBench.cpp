// The time of each call while thirty clients read and write through DravenorSvr over TCP at
// once, next to one client alone doing the same, and next to PostgreSQL doing the same work with
// one and with thirty libpq connections over loopback. Each client looks a row up three times for
// every row it inserts; every insert is committed on its own and durable when it is answered. The
// clients take order numbers one after another, as the laboratory's reception does. PostgreSQL's
// table is a copy of the server's Orders table (its 36 columns, defaults, key and indexes), and
// each of its connections prepares its insert and lookup once, as the server keeps its statements.
//
//   server_load_bench [seconds per measurement, default 3] [runs, default 5]
//                     [one writer's runs, default 21]
//
// In each run the four measurements (ours alone, ours thirty, PostgreSQL alone, PostgreSQL
// thirty) take turns, after a shorter warm-up run; each ratio is the median of the runs' ratios.
// The one writer's inserts against PostgreSQL's one connection differ by less than a burst of the
// machine's load, so they are measured apart afterwards, over more and shorter runs in which the
// two take turns row by row (an insert and its three lookups each), nothing else running.
// PostgreSQL is the benches' peer (bench/support/PostgresPeer), with fsync and synchronous_commit
// on; the bench makes its own table there.

#include "bench/support/BenchFigures.h"
#include "bench/support/PostgresPeer.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace BenchFigures;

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

// What one client does: insert an order, then read it and the two before it. The server gives
// its order numbers itself; PostgreSQL takes the number the bench hands out in turn.
class LoadClient
{
public:
    virtual ~LoadClient() = default;
    // The order's number.
    virtual int insert(int key) = 0;
    virtual void lookup(int key) = 0;
};

class DravenorClient : public LoadClient
{
public:
    explicit DravenorClient(const ServerProcess &server) : m_client(server, RemoteTransport::Tcp) {}

    int insert(int) override
    {
        // The reception's registration of a new order of centre 1, as the administrator (2).
        const int key = m_client.saveReception(0, 1, 0, QStringLiteral("load"), QStringLiteral("1:930:20261214"), 2);
        if (key == 0)
            throw AppError(m_client.errorMessage());
        return key;
    }
    void lookup(int key) override
    {
        m_client.lookup(QStringLiteral("Orders"), QStringLiteral("Patient_name_e"), QStringLiteral("Order_id = %1").arg(key));
    }

private:
    AdminClient m_client;
};

// Prepares its insert and lookup once, as the server keeps its statements.
class PostgresClient : public LoadClient
{
public:
    explicit PostgresClient(const PostgresPeer &peer) : m_connection(peer.connect())
    {
        m_connection->prepare("insert",
                              "INSERT INTO orders (order_id, order_statusid, patient_name_e) VALUES ($1, 1, $2)", 2);
        m_connection->prepare("lookup", "SELECT patient_name_e FROM orders WHERE order_id = $1", 1);
    }

    int insert(int key) override
    {
        const PostgresResult inserted(m_connection->queryPrepared("insert", {QByteArray::number(key), "load"}));
        return key;
    }
    void lookup(int key) override
    {
        const PostgresResult found(m_connection->queryPrepared("lookup", {QByteArray::number(key)}));
        // The value is taken as the server's lookup answer is.
        if (found.rows() > 0)
            m_lastValue = QString::fromUtf8(found.value(0, 0));
    }

private:
    std::unique_ptr<PostgresConnection> m_connection;
    QString m_lastValue;
};

// One row of a client's work: inserts its order, then reads it and the ones before it.
void WorkRow(LoadClient &client, int clientId, int row, int batch, Timings &timings)
{
    const auto timed = [&](auto call) {
        const auto start = Clock::now();
        call();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // The numbers the thirty clients take interleave, as next numbers handed out in turn do.
    int key = 100000 + batch * 10000000 + row * Clients + clientId;
    const double insert = timed([&] { key = client.insert(key); });
    timings.all.push_back(insert);
    timings.inserts.push_back(insert);
    for (int i = 0; i < LookupsPerInsert; ++i)
        timings.all.push_back(timed([&] { client.lookup(key - i); }));
}

// Calls until the deadline: inserts a row of its own, then looks rows up.
Timings Work(LoadClient &client, int clientId, Clock::time_point deadline, int batch)
{
    Timings timings;
    for (int row = 0; Clock::now() < deadline; ++row)
        WorkRow(client, clientId, row, batch, timings);
    return timings;
}

// Two single clients taking turns row by row until the time is up, each alone while it works,
// so that a burst of the machine's load (the disk's above all, which every commit waits for)
// falls on both alike. Each row the other one starts, so neither always follows the other's
// commit.
std::pair<Timings, Timings> WorkInTurns(LoadClient &first, LoadClient &second, std::chrono::milliseconds duration,
                                        int batch)
{
    std::pair<Timings, Timings> timings;
    const auto start = Clock::now();
    for (int row = 0; Clock::now() < start + duration; ++row) {
        const bool firstStarts = row % 2 == 0;
        WorkRow(firstStarts ? first : second, 0, row, batch, firstStarts ? timings.first : timings.second);
        WorkRow(firstStarts ? second : first, 0, row, batch, firstStarts ? timings.second : timings.first);
    }
    timings.first.seconds = timings.second.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return timings;
}

// The clients' calls from the moment every thread is there until the deadline.
Timings Measure(std::vector<std::unique_ptr<LoadClient>> &clients, int count, std::chrono::milliseconds duration,
                int batch)
{
    std::vector<Timings> each(count);
    std::vector<std::thread> threads;
    std::atomic<bool> go{false};
    Clock::time_point deadline; // written before go
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            while (!go)
                std::this_thread::yield();
            try {
                each[i] = Work(*clients[i], i, deadline, batch);
            } catch (const std::exception &error) {
                std::fprintf(stderr, "client %d: %s\n", i, error.what());
            }
        });
    }
    const auto start = Clock::now();
    deadline = start + duration;
    go = true;
    for (std::thread &thread : threads)
        thread.join();
    Timings all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const Timings &timings : each)
        all.add(timings);
    return all;
}

// The figures of one server with one count of clients, one value per run.
struct Figures {
    Series p50, p99, insertsP50, insertsP99, callsPerSecond;

    void add(const Timings &timings)
    {
        p50.push_back(Percentile(timings.all, 0.5));
        p99.push_back(Percentile(timings.all, 0.99));
        insertsP50.push_back(Percentile(timings.inserts, 0.5));
        insertsP99.push_back(Percentile(timings.inserts, 0.99));
        callsPerSecond.push_back(timings.callsPerSecond());
    }
    void print(const char *name, int clients) const
    {
        std::printf("%s, %d client%s: p50 %.2f ms, p99 %.2f ms, inserts p50 %.2f ms, p99 %.2f ms, %.0f calls/s\n", name,
                    clients, clients == 1 ? "" : "s", Median(p50), Median(p99), Median(insertsP50), Median(insertsP99),
                    Median(callsPerSecond));
    }
};

// Thirty libpq connections to a copy of the server's Orders table (its columns, defaults, key
// and indexes, empty), each with its insert and lookup prepared; none when PostgreSQL is not
// measured.
std::vector<std::unique_ptr<LoadClient>> PostgresClients(const PostgresPeer *peer, const ServerProcess &server)
{
    std::vector<std::unique_ptr<LoadClient>> clients;
    if (!peer) {
        std::printf("PostgreSQL: not measured (%s)\n", qPrintable(PostgresPeer::skippedReason()));
        return clients;
    }
    db::Connection database(server.databasePath());
    peer->connect()->copyTable(database, QStringLiteral("Orders"));
    for (int i = 0; i < Clients; ++i)
        clients.push_back(std::make_unique<PostgresClient>(*peer));
    return clients;
}

} // namespace

QString Ms(const Series &values)
{
    return QStringLiteral("%1 ms").arg(Median(values), 0, 'f', 2);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    const int runs = argc > 2 ? qBound(1, QString::fromLocal8Bit(argv[2]).toInt(), 15) : 5;
    const int writerRuns = argc > 3 ? qBound(1, QString::fromLocal8Bit(argv[3]).toInt(), 99) : 21;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 60000));

    try {
        ServerProcess server(ServerProcess::Session::OfItsOwn);
        db::Connection(server.databasePath())
            .execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'c', 'c')"));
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
        std::vector<std::unique_ptr<LoadClient>> peer = PostgresClients(postgres.get(), server);

        // Every measurement takes order numbers of its own.
        int batch = 0;
        const auto step = [&](std::vector<std::unique_ptr<LoadClient>> &clients, int count, Figures &figures,
                              std::chrono::milliseconds time) {
            return [&, count, time, all = &clients, kept = &figures](bool record) {
                const Timings timings = Measure(*all, count, record ? time : time / 4, ++batch);
                if (record)
                    kept->add(timings);
            };
        };
        Figures oursAlone, oursTogether, peerAlone, peerTogether;
        std::vector<std::function<void(bool)>> steps = {step(ours, 1, oursAlone, duration),
                                                        step(ours, Clients, oursTogether, duration)};
        if (!peer.empty()) {
            steps.push_back(step(peer, 1, peerAlone, duration));
            steps.push_back(step(peer, Clients, peerTogether, duration));
        }
        RunInTurns(runs, steps);
        // The one writer apart: ours and PostgreSQL's in turns row by row, each run a ratio.
        const auto writerDuration = std::max(std::chrono::milliseconds(100), duration / 2);
        Figures oursWriter, peerWriter;
        if (peer.empty())
            RunInTurns(writerRuns, {step(ours, 1, oursWriter, writerDuration)});
        else
            RunInTurns(writerRuns, {[&](bool record) {
                           const auto [oursTimings, peerTimings] =
                               WorkInTurns(*ours.front(), *peer.front(), record ? writerDuration : writerDuration / 4,
                                           ++batch);
                           if (record) {
                               oursWriter.add(oursTimings);
                               peerWriter.add(peerTimings);
                           }
                       }});
        server.stop();

        oursAlone.print("DravenorSvr", 1);
        oursTogether.print("DravenorSvr", Clients);
        if (!peer.empty()) {
            peerAlone.print("PostgreSQL", 1);
            peerTogether.print("PostgreSQL", Clients);
        }
        oursWriter.print("DravenorSvr, the one writer in turns with PostgreSQL's", 1);
        if (!peer.empty()) {
            peerWriter.print("PostgreSQL, the one writer in turns with ours", 1);
            std::printf("the one writer's insert p50 over PostgreSQL's, run by run:");
            for (size_t run = 0; run < oursWriter.insertsP50.size(); ++run)
                std::printf(" %.2f", oursWriter.insertsP50[run] / peerWriter.insertsP50[run]);
            std::printf("\n");
        }
        // The table's rows: ours and the baseline, then PostgreSQL doing the same, each ratio the
        // median of the runs' ratios.
        const auto row = [&](const QString &measure, const QString &ours, const QString &baseline, const QString &ratio,
                             const Series &oursValues, const Series &peerValues, const QString &peerFigure,
                             int rowRuns) {
            Row cells{.measure = measure, .ours = ours, .baseline = baseline, .ratio = ratio, .runs = rowRuns};
            if (!peer.empty()) {
                cells.peer = peerFigure;
                cells.peerRatio = RatioText(RatioOf(oursValues, peerValues));
            }
            PrintRow(cells);
        };
        const auto rate = [](const Series &values) { return QStringLiteral("%1").arg(Median(values), 0, 'f', 0); };
        row(QStringLiteral("30 clients reading and writing, TCP: p99"), Ms(oursTogether.p99),
            Ms(oursAlone.p99) + QStringLiteral(" one client alone"),
            RatioText(RatioOf(oursTogether.p99, oursAlone.p99)), oursTogether.p99, peerTogether.p99,
            Ms(peerTogether.p99), runs);
        row(QStringLiteral("30 clients reading and writing, TCP: calls/s"), rate(oursTogether.callsPerSecond),
            rate(oursAlone.callsPerSecond) + QStringLiteral(" one client alone"),
            RatioText(RatioOf(oursTogether.callsPerSecond, oursAlone.callsPerSecond)), oursTogether.callsPerSecond,
            peerTogether.callsPerSecond, rate(peerTogether.callsPerSecond), runs);
        row(QStringLiteral("one writer alone, TCP: insert p50"), Ms(oursWriter.insertsP50), QStringLiteral("-"),
            QStringLiteral("-"), oursWriter.insertsP50, peerWriter.insertsP50,
            Ms(peerWriter.insertsP50) + QStringLiteral(" (one libpq writer)"), writerRuns);
        row(QStringLiteral("one writer alone, TCP: insert p99"), Ms(oursWriter.insertsP99), QStringLiteral("-"),
            QStringLiteral("-"), oursWriter.insertsP99, peerWriter.insertsP99,
            Ms(peerWriter.insertsP99) + QStringLiteral(" (one libpq writer)"), writerRuns);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
