// What a well-behaved client gets from DravenorSvr while anonymous peers attack its transports,
// and how much memory the attacks make the server hold:
//   - answer times (median and slowest) of a client that connects and asks for the version,
//     under 100 hanging TCP connections, 100 slow HTTP requests and a flood of anonymous HTTP
//     requests, the attackers spread over seven loopback addresses;
//   - the server's peak resident memory (VmHWM) after anonymous peers announce 32 MiB frames
//     and send chunked HTTP bodies of 1 GiB, and its resident memory (VmRSS) after a burst of
//     large logged-in calls has ended.
//
//   transport_attack_bench

#include "foundation/utils/Encodings.h"
#include "platform/remote/RemoteMessage.h"
#include "platform/remote/RemoteSocket.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/transport/RawPeer.h"

#include <QCoreApplication>
#include <QFile>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <list>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char *const Attackers[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5",
                                 "127.0.0.6", "127.0.0.7", "127.0.0.8"};

const char *attacker(int index)
{
    return Attackers[index % std::size(Attackers)];
}

// Kibibytes of a line of /proc/<pid>/status.
long statusKiB(const ServerProcess &server, const char *key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(server.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return -1;
}

QList<RemoteValue> loginArgs()
{
    return {RemoteValue::text(EncodeUrlLetterPairs("Admin")),
            RemoteValue::text(EncodeUrlLetterPairs(ServerProcess::AdminPassword))};
}

// Connects, logs in when asked, and asks for the version twenty times; prints the times.
void measureClient(const ServerProcess &server, RemoteTransport transport, bool logIn, const char *attack)
{
    std::vector<double> times;
    int failures = 0;
    for (int i = 0; i < 20; ++i) {
        const auto start = Clock::now();
        try {
            RemoteConnection client;
            client.setTimeout(30s);
            client.open(server.endpoint(transport));
            if (logIn)
                client.call("TUserSecurity", "Login_User", loginArgs());
            client.call("TMethodAdmin", "GetVersion");
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        } catch (const AppError &) {
            ++failures;
        }
        std::this_thread::sleep_for(50ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-52s median %8.1f ms   slowest %8.1f ms   failed %d of 20\n", attack,
                times.empty() ? 0.0 : times[times.size() / 2], times.empty() ? 0.0 : times.back(), failures);
}

void hangingTcpConnections(const ServerProcess &server)
{
    std::list<RawPeer> hanging;
    for (int i = 0; i < 100; ++i)
        hanging.emplace_back(attacker(i), server.tcpPort()).send(QByteArray("\0\0", 2));
    measureClient(server, RemoteTransport::Tcp, false, "100 hanging TCP connections:");
}

void slowHttpRequests(const ServerProcess &server)
{
    const SlowRequests slow(std::vector<const char *>(std::begin(Attackers), std::end(Attackers)), server.httpPort(),
                            100, 1s);
    measureClient(server, RemoteTransport::Http, false, "100 HTTP requests, a header byte a second:");
}

void sessionFlood(const ServerProcess &server)
{
    std::atomic<bool> attacking = true;
    std::atomic<int> requests = 0;
    std::vector<std::thread> flooders;
    for (int i = 0; i < 4; ++i)
        flooders.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.httpPort());
            const std::string call = RemoteWire::encodeCall({std::nullopt, "TMethodAdmin", "GetVersion", {}}).toStdString();
            while (attacking) {
                client.Post("/rpc", call, "application/json");
                ++requests;
            }
        });
    measureClient(server, RemoteTransport::Http, true, "anonymous HTTP requests without pause (login):");
    attacking = false;
    for (std::thread &flooder : flooders)
        flooder.join();
    std::printf("%-52s %d\n", "  anonymous requests made meanwhile:", requests.load());
}

void announcedFrames(const ServerProcess &server)
{
    std::list<RawPeer> peers;
    const QByteArray part(1024 * 1024, ' ');
    for (int i = 0; i < 100; ++i) {
        RawPeer &peer = peers.emplace_back(attacker(i), server.tcpPort());
        peer.send(QByteArray("\x01\xff\xff\xff", 4));
        for (int mib = 0; mib < 31 && peer.send(part); ++mib) {
        }
    }
    std::printf("%-52s %8ld KiB\n", "VmHWM after 100 announced 32 MiB TCP frames:", statusKiB(server, "VmHWM:"));
}

void chunkedBodies(const ServerProcess &server)
{
    std::vector<std::thread> senders;
    for (int i = 0; i < 8; ++i)
        senders.emplace_back([&] {
            httplib::Client client("127.0.0.1", server.httpPort());
            qint64 sent = 0;
            const std::string chunk(1024 * 1024, ' ');
            client.Post(
                "/rpc",
                [&](size_t, httplib::DataSink &sink) {
                    if (sent >= 1024 * 1024 * 1024 || !sink.write(chunk.data(), chunk.size()))
                        sink.done();
                    sent += static_cast<qint64>(chunk.size());
                    return true;
                },
                "application/json");
        });
    for (std::thread &sender : senders)
        sender.join();
    std::printf("%-52s %8ld KiB\n", "VmHWM after 8 chunked HTTP bodies of 1 GiB:", statusKiB(server, "VmHWM:"));
}

void largeLoggedInCalls(const ServerProcess &server)
{
    const RemoteValue large = RemoteValue::text(QString(8 * 1024 * 1024, 'x'));
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&] {
            try {
                auto client = server.connect(RemoteTransport::Tcp);
                client->call("TUserSecurity", "Login_User", loginArgs());
                for (int call = 0; call < 4; ++call) {
                    try {
                        client->call("TMethodAdmin", "GetVersion", {large});
                    } catch (const AppError &) {
                        // GetVersion takes no argument: the message was received and parsed whole.
                    }
                }
            } catch (const AppError &error) {
                std::printf("a large call failed: %s\n", qPrintable(error.message()));
            }
        });
    for (std::thread &caller : callers)
        caller.join();
    std::this_thread::sleep_for(1s);
    std::printf("%-52s %8ld KiB\n", "VmHWM during 8 x 4 logged-in calls of 8 MiB:", statusKiB(server, "VmHWM:"));
    std::printf("%-52s %8ld KiB\n", "VmRSS once they have ended:", statusKiB(server, "VmRSS:"));
}

// Each attack against a server of its own, so that one attack's peers do not count in the next.
void run(void (*attack)(const ServerProcess &))
{
    ServerProcess server;
    if (!server.start()) {
        std::printf("the server did not start: %s\n", qPrintable(server.errorOutput()));
        return;
    }
    attack(server);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RemoteSocket::ignoreBrokenPipeSignal();
    {
        ServerProcess server;
        if (server.start())
            std::printf("%-52s %8ld KiB\n", "VmHWM of an idle server:", statusKiB(server, "VmHWM:"));
        measureClient(server, RemoteTransport::Tcp, false, "no attack, TCP:");
        measureClient(server, RemoteTransport::Http, false, "no attack, HTTP:");
        measureClient(server, RemoteTransport::Http, true, "no attack, HTTP (login):");
    }
    run(hangingTcpConnections);
    run(slowHttpRequests);
    run(sessionFlood);
    run(announcedFrames);
    run(chunkedBodies);
    run(largeLoggedInCalls);
    return 0;
}
