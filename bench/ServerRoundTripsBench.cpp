// Round trips per second of DravenorSvr's remote methods on one and on eight concurrent
// connections, next to a bare TCP request and response of the same sizes on loopback, which
// is what the transport, the dispatch and the method add their cost to. Prints the table rows
// as the time of one round trip on each connection.
//
//   server_round_trips_bench [seconds per measurement, default 2]

#include "foundation/utils/Encodings.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSocket.h"
#include "tests/server/support/ServerProcess.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;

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

// Runs one round-trip function per connection on its own thread for the given time and
// answers the round trips per second of all of them together.
double Measure(int connections, std::chrono::milliseconds duration,
               const std::function<std::function<void()>()> &makeConnection)
{
    std::vector<std::function<void()>> roundTrips;
    for (int i = 0; i < connections; ++i)
        roundTrips.push_back(makeConnection());
    for (auto &roundTrip : roundTrips)
        roundTrip();

    std::atomic<bool> go{false};
    std::atomic<long long> total{0};
    const auto start = Clock::now();
    const auto deadline = start + duration;
    std::vector<std::thread> threads;
    for (auto &roundTrip : roundTrips) {
        threads.emplace_back([&go, &total, &roundTrip, deadline] {
            while (!go)
                std::this_thread::yield();
            long long count = 0;
            while (Clock::now() < deadline) {
                roundTrip();
                ++count;
            }
            total += count;
        });
    }
    go = true;
    for (auto &thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return double(total) / seconds;
}

struct Workload {
    const char *method;
    RemoteTransport transport;
    RemoteCall call;
    RemoteReply reply; // of the size the server answers
};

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
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 2.0;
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
        const Workload workloads[] = {
            {"GetVersion", RemoteTransport::Tcp, version, versionReply},
            {"DLookup", RemoteTransport::Tcp, lookup, lookupReply},
            {"GetVersion", RemoteTransport::Http, version, versionReply},
            {"DLookup", RemoteTransport::Http, lookup, lookupReply},
        };
        const QList<RemoteValue> login{RemoteValue::text(EncodeUrlLetterPairs("Admin")),
                                       RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))};

        QStringList rows;
        for (const Workload &workload : workloads) {
            BareServer bare(PayloadSize(workload.reply));
            for (const int connections : {1, 8}) {
                const double served = Measure(connections, duration, [&] {
                    auto connection = std::shared_ptr<RemoteConnection>(server.connect(workload.transport));
                    connection->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"), login);
                    return [connection, &workload] {
                        connection->call(workload.call.className, workload.call.methodName, workload.call.args);
                    };
                });
                const double baseline = Measure(connections, duration, [&] {
                    auto client = std::make_shared<BareClient>(bare.port(), PayloadSize(workload.call));
                    return [client] { client->roundTrip(); };
                });
                const QString name = MeasureName(workload, connections);
                std::printf("%s: %.0f round trips/s, bare TCP %.0f/s\n", qPrintable(name), served, baseline);
                // Each connection waits for its answer, so one round trip takes connections / rate.
                const double servedMicros = connections * 1e6 / served;
                const double bareMicros = connections * 1e6 / baseline;
                if (workload.transport == RemoteTransport::Http || connections > 1)
                    rows.append(QStringLiteral("| %1 | %2 µs | %3 µs bare TCP request/response | %4x |")
                                    .arg(name)
                                    .arg(servedMicros, 0, 'f', 1)
                                    .arg(bareMicros, 0, 'f', 1)
                                    .arg(servedMicros / bareMicros, 0, 'f', 2));
            }
        }
        server.stop();
        for (const QString &row : std::as_const(rows))
            std::printf("%s\n", row.toUtf8().constData());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
