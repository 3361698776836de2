// The time of one round trip of DravenorSvr's remote methods on 1, 8 and 32 concurrent connections,
// next to a bare TCP request and response of the same sizes on loopback, which is what the
// transport, the dispatch and the method add their cost to, and next to PostgreSQL answering the
// same query over loopback through libpq (where it is installed). Each lookup asks for another row
// than the one before, as clients do. PostgreSQL's lookup is measured twice: as a text parsed and
// planned at every call, and prepared once per connection with the key as its parameter, which
// is like for like with the server, as that keeps its prepared statements. They all take turns
// over five runs after a shorter warm-up run; the table rows give the time of one round trip on
// each connection, each ratio the median of the runs' ratios.
//
//   server_round_trips_bench [--busy[=N]] [seconds per measurement, default 1]
//
// --busy keeps N processes spinning beside the bench (by default one per processor but one), so
// that the figures of a busy machine can be taken again under the same load.

#include "bench/support/BenchFigures.h"
#include "bench/support/BusyMachine.h"
#include "bench/support/PostgresPeer.h"
#include "foundation/utils/Encodings.h"
#include "foundation/vocabulary/OrderCodes.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSocket.h"
#include "tests/server/support/ServerProcess.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>

using namespace BenchFigures;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Runs = 5;
constexpr int ConnectionCounts[] = {1, 8, 32};

// A loopback server that answers every frame with a frame of a fixed size.
class BareServer
{
public:
    explicit BareServer(qsizetype replySize)
        : m_listener(RemoteSocket::listenOn(QStringLiteral("127.0.0.1"), 0)),
          m_reply(RemoteFrame::encode(QByteArray(replySize, 'r')))
    {
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~BareServer()
    {
        m_stopping = true;
        RemoteSocket::shutdownBoth(m_listener);
        m_acceptor.join();
        for (auto &peer : m_peers)
            RemoteSocket::shutdownBoth(*peer.socket);
        for (auto &peer : m_peers)
            peer.thread.join();
    }

    quint16 port() const { return RemoteSocket::localPort(m_listener); }

private:
    struct Peer {
        std::unique_ptr<RemoteSocket::Handle> socket;
        std::thread thread;
    };

    void acceptLoop()
    {
        while (!m_stopping) {
            const int fd = ::accept(m_listener.fd(), nullptr, nullptr);
            if (fd < 0)
                return;
            auto socket = std::make_unique<RemoteSocket::Handle>(fd);
            RemoteSocket::setNoDelay(*socket);
            RemoteSocket::Handle *raw = socket.get();
            m_peers.push_back({std::move(socket), std::thread([this, raw] { serve(*raw); })});
        }
    }

    void serve(const RemoteSocket::Handle &socket) const
    {
        RemoteFrame::Decoder decoder(RemoteConnection::DefaultMaxMessageBytes);
        try {
            for (;;) {
                const auto bytes = RemoteSocket::receiveSome(socket, std::nullopt);
                if (!bytes || bytes->isEmpty())
                    return;
                decoder.append(*bytes);
                while (decoder.next())
                    RemoteSocket::sendAll(socket, m_reply);
            }
        } catch (const std::exception &) {
        }
    }

    RemoteSocket::Handle m_listener;
    QByteArray m_reply;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::vector<Peer> m_peers;
};

// One bare round trip: a request frame out, a reply frame back.
class BareClient
{
public:
    BareClient(quint16 port, qsizetype requestSize)
        : m_socket(RemoteSocket::connectTo(QStringLiteral("127.0.0.1"), port, std::chrono::seconds(5))),
          m_request(RemoteFrame::encode(QByteArray(requestSize, 'q'))),
          m_decoder(RemoteConnection::DefaultMaxMessageBytes)
    {
        RemoteSocket::setNoDelay(m_socket);
    }

    void roundTrip()
    {
        RemoteSocket::sendAll(m_socket, m_request);
        for (;;) {
            if (m_decoder.next())
                return;
            const auto bytes = RemoteSocket::receiveSome(m_socket, std::chrono::seconds(10));
            if (!bytes || bytes->isEmpty())
                throw AppError(QStringLiteral("The bare server stopped answering."));
            m_decoder.append(*bytes);
        }
    }

private:
    RemoteSocket::Handle m_socket;
    QByteArray m_request;
    RemoteFrame::Decoder m_decoder;
};

using RoundTrips = std::vector<std::function<void()>>;

// One round-trip function per connection, each tried once.
RoundTrips Connect(int connections, const std::function<std::function<void()>()> &makeConnection)
{
    RoundTrips roundTrips;
    for (int i = 0; i < connections; ++i)
        roundTrips.push_back(makeConnection());
    for (auto &roundTrip : roundTrips)
        roundTrip();
    return roundTrips;
}

// Runs each connection's round trips on a thread of its own for the given time and answers the
// round trips per second of all of them together. The time starts once every thread is there, and
// each makes one round trip at least, however late the machine lets it run.
double Measure(RoundTrips &roundTrips, std::chrono::milliseconds duration)
{
    std::atomic<bool> go{false};
    std::atomic<long long> total{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    Clock::time_point deadline; // written before go
    std::vector<std::thread> threads;
    for (auto &roundTrip : roundTrips) {
        threads.emplace_back([&go, &total, &roundTrip, &failure, &failureMutex, &deadline] {
            while (!go)
                std::this_thread::yield();
            long long count = 0;
            try {
                do {
                    roundTrip();
                    ++count;
                } while (Clock::now() < deadline);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                failure = std::current_exception();
            }
            total += count;
        });
    }
    const auto start = Clock::now();
    deadline = start + duration;
    go = true;
    for (auto &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(total) / seconds;
}

// A lookup's key goes round the statuses 1 to 27, as a screen's lookups name another row each
// time: criteria of their own at every call to our server and to PostgreSQL's lookup as text, the
// parameter of its prepared lookup.
constexpr int LookupKeys = 27;

int LookupKey(int call)
{
    return call % LookupKeys + 1;
}

QString LookupCriteria(int call)
{
    return QStringLiteral("Order_StatusId = %1").arg(LookupKey(call));
}

// What PostgreSQL is asked for the same answer, and how.
struct PeerWork {
    enum Form {
        Text,     // the whole query sent as text and planned at each call, %1 the lookup's criteria
        Prepared, // prepared once per connection, $1 the lookup's key
    };
    QByteArray query;
    const char *name;
    Form form = Text;
    // The measure's name for this peer, after the workload's; none for the first peer.
    const char *measureSuffix = nullptr;
};

struct Workload {
    const char *method;
    RemoteTransport transport;
    RemoteCall call;   // a DLookup's criteria are made anew for every call
    RemoteReply reply; // of the size the server answers
    std::vector<PeerWork> peers;
};

bool IsLookup(const RemoteCall &call)
{
    return call.methodName == QLatin1String("DLookup");
}

// One round trip of the query on a libpq connection of its own, the rows read.
std::function<void()> PeerRoundTrip(const PostgresPeer &peer, const PeerWork &work)
{
    std::shared_ptr<PostgresConnection> connection = peer.connect();
    auto calls = std::make_shared<int>(0);
    const auto check = [](const PostgresResult &result) {
        if (result.touchEveryValue() != 1)
            throw AppError(QStringLiteral("PostgreSQL answered no value."));
    };
    if (work.form == PeerWork::Prepared) {
        const QByteArray statement = QByteArrayLiteral("lookup");
        connection->prepare(statement, work.query, 1);
        return [connection, statement, calls, check] {
            check(PostgresResult(connection->queryPrepared(statement, {QByteArray::number(LookupKey((*calls)++))})));
        };
    }
    const QByteArray query = work.query;
    return [connection, query, calls, check] {
        const QByteArray text =
            query.contains("%1") ? QString::fromUtf8(query).arg(LookupCriteria((*calls)++)).toUtf8() : query;
        check(PostgresResult(connection->query(text)));
    };
}

qsizetype PayloadSize(const RemoteCall &call)
{
    return RemoteWire::encodeCall(call).size();
}

qsizetype PayloadSize(const RemoteReply &reply)
{
    return RemoteWire::encodeReply(reply).size();
}

// The table's name of the measure, as "DLookup round trips over HTTP, 8 connections", with the
// peer's suffix where it has one.
QString MeasureName(const Workload &workload, const PeerWork &peer, int connections, int busyProcesses)
{
    const QString plural = connections == 1 ? QString() : QStringLiteral("s");
    QString name = workload.transport == RemoteTransport::Tcp
                       ? QStringLiteral("%1 round trips, %2 TCP connection%3")
                       : QStringLiteral("%1 round trips over HTTP, %2 connection%3");
    name = name.arg(QLatin1String(workload.method)).arg(connections).arg(plural);
    if (busyProcesses > 0)
        name += QStringLiteral(", busy machine (%1 spinning processes)").arg(busyProcesses);
    if (peer.measureSuffix)
        name += QLatin1String(peer.measureSuffix);
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const int busyProcesses = BusyMachine::TakeOption(arguments);
    const double seconds = arguments.isEmpty() ? 1.0 : arguments.first().toDouble();
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 60000));
    RemoteSocket::ignoreBrokenPipeSignal();

    try {
        ServerProcess server(ServerProcess::Session::OfItsOwn);
        // Room for the largest count of connections, and for those of the count before it while
        // the server closes them.
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QStringLiteral("80"));
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }

        RemoteReply versionReply;
        versionReply.id = 1;
        versionReply.result = RemoteValue::text(QString::fromLatin1(ProgramVersion));
        const RemoteCall lookup{1,
                                "TMethodAdmin",
                                "DLookup",
                                {RemoteValue::text(EncodeLetterPairs("Orders_Status")),
                                 RemoteValue::text(EncodeLetterPairs("name_e")),
                                 RemoteValue::text(EncodeUrlLetterPairs(
                                     QStringLiteral("Order_StatusId = %1").arg(OrderStatus::Import)))}};
        RemoteReply lookupReply;
        lookupReply.id = 1;
        lookupReply.result = RemoteValue::text(QStringLiteral("Import order"));
        const RemoteCall version{1, "TMethodAdmin", "GetVersion", {}};
        const std::vector<PeerWork> versionQuery{{"Select '1.0.2'", "libpq, a constant"}};
        const std::vector<PeerWork> lookupQueries{
            {"Select name_e From Orders_Status Where (%1)", "libpq, point lookup planned at each call"},
            {"Select name_e From Orders_Status Where (Order_StatusId = $1)", "libpq, prepared point lookup",
             PeerWork::Prepared, ", against prepared libpq"},
        };
        const Workload workloads[] = {
            {"GetVersion", RemoteTransport::Tcp, version, versionReply, versionQuery},
            {"DLookup", RemoteTransport::Tcp, lookup, lookupReply, lookupQueries},
            {"GetVersion", RemoteTransport::Http, version, versionReply, versionQuery},
            {"DLookup", RemoteTransport::Http, lookup, lookupReply, lookupQueries},
        };
        const std::unique_ptr<PostgresPeer> peer = PostgresPeer::start();
        if (peer) {
            db::Connection database(server.databasePath());
            peer->connect()->copyTable(database, QStringLiteral("Orders_Status"));
        } else {
            std::printf("PostgreSQL comparison skipped: %s\n", qPrintable(PostgresPeer::skippedReason()));
        }
        const QList<RemoteValue> login{RemoteValue::text(EncodeUrlLetterPairs("Admin")),
                                       RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))};

        const BusyMachine busy(busyProcesses);
        std::vector<Row> rows;
        for (const Workload &workload : workloads) {
            BareServer bareServer(PayloadSize(workload.reply));
            for (const int connections : ConnectionCounts) {
                RoundTrips served = Connect(connections, [&] {
                    auto connection = std::shared_ptr<RemoteConnection>(server.connect(workload.transport));
                    connection->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"), login);
                    auto calls = std::make_shared<int>(0);
                    return [connection, &workload, calls] {
                        QList<RemoteValue> args = workload.call.args;
                        if (IsLookup(workload.call))
                            args[2] = RemoteValue::text(EncodeUrlLetterPairs(LookupCriteria((*calls)++)));
                        connection->call(workload.call.className, workload.call.methodName, args);
                    };
                });
                RoundTrips bare = Connect(connections, [&] {
                    auto client = std::make_shared<BareClient>(bareServer.port(), PayloadSize(workload.call));
                    return [client] { client->roundTrip(); };
                });
                // One set of connections per way of asking PostgreSQL.
                std::vector<RoundTrips> peered;
                if (peer)
                    for (const PeerWork &work : workload.peers)
                        peered.push_back(Connect(connections, [&] { return PeerRoundTrip(*peer, work); }));
                // The time of one round trip on each connection in each run: each connection waits
                // for its answer, so one round trip takes connections / rate.
                Series servedMicros, bareMicros;
                std::vector<Series> peerMicros(peered.size());
                const auto step = [&](RoundTrips &roundTrips, Series &micros) {
                    return [&, trips = &roundTrips, times = &micros](bool record) {
                        if (!record) {
                            Measure(*trips, duration / 4);
                            return;
                        }
                        times->push_back(connections * 1e6 / Measure(*trips, duration));
                    };
                };
                std::vector<std::function<void(bool)>> steps = {step(served, servedMicros), step(bare, bareMicros)};
                for (size_t p = 0; p < peered.size(); ++p)
                    steps.push_back(step(peered[p], peerMicros[p]));
                RunInTurns(Runs, steps);

                // Ours and the baseline once without a peer, else once beside each way of asking it.
                for (size_t p = 0; p < std::max<size_t>(1, peered.size()); ++p) {
                    const PeerWork &work = workload.peers.at(p);
                    const QString name = MeasureName(workload, work, connections, busyProcesses);
                    Row row{.measure = name,
                            .ours = QStringLiteral("%1 µs").arg(Median(servedMicros), 0, 'f', 1),
                            .baseline =
                                QStringLiteral("%1 µs bare TCP request/response").arg(Median(bareMicros), 0, 'f', 1),
                            .ratio = RatioText(RatioOf(servedMicros, bareMicros)),
                            .runs = Runs};
                    if (peer) {
                        row.peer = QStringLiteral("%1 µs (%2)")
                                       .arg(Median(peerMicros[p]), 0, 'f', 1)
                                       .arg(QLatin1String(work.name));
                        row.peerRatio = RatioText(RatioOf(servedMicros, peerMicros[p]));
                    }
                    std::printf("%s: %s, %s, PostgreSQL %s\n", qPrintable(name), qPrintable(row.ours),
                                qPrintable(row.baseline), qPrintable(row.peer));
                    rows.push_back(row);
                }
            }
        }
        server.stop();
        for (const Row &row : rows)
            PrintRow(row);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
