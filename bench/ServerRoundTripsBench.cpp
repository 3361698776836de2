// Round trips per second of DravenorSvr's remote methods on one and on eight concurrent
// connections, next to a bare TCP request and response of the same sizes on loopback, which
// is what the transport, the dispatch and the method add their cost to, and next to PostgreSQL
// answering the same query over loopback through libpq (where it is installed). Each lookup asks
// for another row than the one before, as clients do. Prints the table rows as the time of one
// round trip on each connection.
//
//   server_round_trips_bench [seconds per measurement, default 1; each is the median of 3]

#include "bench/support/BenchFigures.h"
#include "bench/support/PostgresPeer.h"
#include "foundation/utils/Encodings.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSocket.h"
#include "tests/server/support/ServerProcess.h"

#include <QCoreApplication>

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

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rounds = 3;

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
// round trips per second of all of them together.
double Measure(RoundTrips &roundTrips, std::chrono::milliseconds duration)
{
    std::atomic<bool> go{false};
    std::atomic<long long> total{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto start = Clock::now();
    const auto deadline = start + duration;
    std::vector<std::thread> threads;
    for (auto &roundTrip : roundTrips) {
        threads.emplace_back([&go, &total, &roundTrip, &failure, &failureMutex, deadline] {
            while (!go)
                std::this_thread::yield();
            long long count = 0;
            try {
                while (Clock::now() < deadline) {
                    roundTrip();
                    ++count;
                }
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                failure = std::current_exception();
            }
            total += count;
        });
    }
    go = true;
    for (auto &thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(total) / seconds;
}

// A lookup's key goes round the statuses 1 to 27, as a screen's lookups name another row each
// time: a text of its own at every call, on both servers.
constexpr int LookupKeys = 27;

QString LookupCriteria(int call)
{
    return QStringLiteral("Order_StatusId = %1").arg(call % LookupKeys + 1);
}

struct PeerWork {
    QByteArray query; // with %1 for the lookup's criteria when it has any
    const char *name;
};

struct Workload {
    const char *method;
    RemoteTransport transport;
    RemoteCall call;   // a DLookup's criteria are made anew for every call
    RemoteReply reply; // of the size the server answers
    PeerWork peer;     // what PostgreSQL is asked for the same answer
};

bool IsLookup(const RemoteCall &call)
{
    return call.methodName == QLatin1String("DLookup");
}

// One round trip of the query on a libpq connection of its own, the rows read.
std::function<void()> PeerRoundTrip(const PostgresPeer &peer, const QByteArray &query)
{
    std::shared_ptr<PostgresConnection> connection = peer.connect();
    auto calls = std::make_shared<int>(0);
    return [connection, query, calls] {
        const QByteArray text =
            query.contains("%1") ? QString::fromUtf8(query).arg(LookupCriteria((*calls)++)).toUtf8() : query;
        const PostgresResult result(connection->query(text));
        if (result.touchEveryValue() != 1)
            throw AppError(QStringLiteral("PostgreSQL answered no value."));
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

// The table's name of the measure, as "DLookup round trips over HTTP, 8 connections".
QString MeasureName(const Workload &workload, int connections)
{
    if (workload.transport == RemoteTransport::Tcp)
        return QStringLiteral("%1 round trips, %2 TCP connection%3")
            .arg(QLatin1String(workload.method))
            .arg(connections)
            .arg(connections == 1 ? "" : "s");
    return QStringLiteral("%1 round trips over HTTP, %2 connection%3")
        .arg(QLatin1String(workload.method))
        .arg(connections)
        .arg(connections == 1 ? "" : "s");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 60000));
    RemoteSocket::ignoreBrokenPipeSignal();

    try {
        ServerProcess server;
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }

        RemoteReply versionReply;
        versionReply.id = 1;
        versionReply.result = RemoteValue::text(QStringLiteral("1.0.2"));
        const RemoteCall lookup{1, "TMethodAdmin", "DLookup",
                                {RemoteValue::text(EncodeLetterPairs("Orders_Status")),
                                 RemoteValue::text(EncodeLetterPairs("name_e")),
                                 RemoteValue::text(EncodeUrlLetterPairs("Order_StatusId = 1"))}};
        RemoteReply lookupReply;
        lookupReply.id = 1;
        lookupReply.result = RemoteValue::text(QStringLiteral("Import order"));
        const RemoteCall version{1, "TMethodAdmin", "GetVersion", {}};
        const PeerWork versionQuery{"Select '1.0.2'", "libpq, a constant"};
        const PeerWork lookupQuery{"Select name_e From Orders_Status Where (%1)", "libpq, point lookup"};
        const Workload workloads[] = {
            {"GetVersion", RemoteTransport::Tcp, version, versionReply, versionQuery},
            {"DLookup", RemoteTransport::Tcp, lookup, lookupReply, lookupQuery},
            {"GetVersion", RemoteTransport::Http, version, versionReply, versionQuery},
            {"DLookup", RemoteTransport::Http, lookup, lookupReply, lookupQuery},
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

        std::vector<QStringList> rows;
        for (const Workload &workload : workloads) {
            BareServer bareServer(PayloadSize(workload.reply));
            for (const int connections : {1, 8}) {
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
                RoundTrips peered;
                if (peer)
                    peered = Connect(connections, [&] { return PeerRoundTrip(*peer, workload.peer.query); });
                // In turns, so that the machine's other load falls on all three alike.
                std::vector<double> servedRates, bareRates, peerRates;
                for (int round = 0; round < Rounds; ++round) {
                    servedRates.push_back(Measure(served, duration));
                    bareRates.push_back(Measure(bare, duration));
                    if (peer)
                        peerRates.push_back(Measure(peered, duration));
                }
                const double servedRate = BenchFigures::Median(servedRates);
                const double baseline = BenchFigures::Median(bareRates);
                const double peerRate = BenchFigures::Median(peerRates);
                const QString name = MeasureName(workload, connections);
                std::printf("%s: %.0f round trips/s, bare TCP %.0f/s, PostgreSQL %.0f/s\n", qPrintable(name), servedRate, baseline,
                            peerRate);
                // Each connection waits for its answer, so one round trip takes connections / rate.
                const double servedMicros = connections * 1e6 / servedRate;
                const double bareMicros = connections * 1e6 / baseline;
                const double peerMicros = peer ? connections * 1e6 / peerRate : 0;
                if (workload.transport == RemoteTransport::Http || connections > 1)
                    rows.push_back(
                        QStringList{name, QStringLiteral("%1 µs").arg(servedMicros, 0, 'f', 1),
                                    QStringLiteral("%1 µs bare TCP request/response").arg(bareMicros, 0, 'f', 1),
                                    BenchFigures::Ratio(servedMicros / bareMicros),
                                    peer ? QStringLiteral("%1 µs (%2)")
                                               .arg(peerMicros, 0, 'f', 1)
                                               .arg(QLatin1String(workload.peer.name))
                                         : QStringLiteral("-"),
                                    peer ? BenchFigures::Ratio(servedMicros / peerMicros) : QStringLiteral("-")});
            }
        }
        server.stop();
        for (const QStringList &cells : rows)
            BenchFigures::PrintRow(cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
