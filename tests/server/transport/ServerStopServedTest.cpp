#include "tests/server/support/AdminClient.h"
#include "tests/server/support/ListAtAPace.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

// The server's stop under readers that take their answers slowly or not at all: it ends in its
// time, and each reader sees its answer fail.
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString ClerkPassword = QStringLiteral("clerk's pass");

struct StopCase {
    const char *name;
    int signal;
};

void PrintTo(const StopCase &stop, std::ostream *os)
{
    *os << stop.name;
}

class ServerStop : public testing::TestWithParam<StopCase>
{};

// A user without any right opens the list on six connections of his own, over TCP, HTTP/1.1 and
// HTTP/1.0, taking 64 KiB every 5 s or nothing at all, and the server gets the signal. Before, an
// HTTP reader held the stop for as long as it read (a reader that read nothing, for 59 s), and
// every other user was shut out meanwhile. Now the server ends once its running calls have had
// their 10 s, and each reader finds its answer broken off, never whole.
TEST_P(ServerStop, EndsInItsTimeWhateverItsReadersDo)
{
    // A stop that waits for its readers takes the minute of the send timeout for a reader that
    // reads nothing and hours for a slow one; the stop's own end (its 10 s, the threads' end, the
    // database's close) comes well before this however busy the machine. The figure shows it.
    constexpr auto Bound = 45s;
    ServerProcess server;
    const QString spillFolder = server.folder() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(spillFolder));
    server.setEnvironment(QStringLiteral("TMPDIR"), spillFolder);
    server.setIni(QStringLiteral("Limits"), QStringLiteral("DatabaseDiskReserveMiB"), QStringLiteral("1"));
    // A list stopped at the statement's 5 s, as a busy machine can make it, would end in a whole
    // answer of its refusal.
    server.letStatementsRunLong();
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    AdminClient(server, RemoteTransport::Tcp).addUserWithoutRights(3, QStringLiteral("Clerk"), ClerkPassword);

    const std::vector<PacedReaderKind> readers = ReadersOfEveryTransport(5s);
    // Lists of 30,000 rows of 1 KB: far more than the sockets hold, and hours of reading at the
    // readers' pace.
    std::vector<std::unique_ptr<PacedReader>> peers;
    for (const auto &reader : readers)
        peers.push_back(OpenListAtAPace(reader.transport == RemoteTransport::Tcp ? server.tcpPort() : server.httpPort(),
                                        reader.transport, reader.httpVersion, QStringLiteral("Clerk"), ClerkPassword,
                                        GeneratedRows(30000, 1000), reader.pause));
    std::atomic<bool> hurry = false;
    std::vector<std::thread> threads;
    for (const auto &peer : peers)
        threads.emplace_back([&hurry, reader = peer.get()] { reader->read(hurry); });
    const auto patience = Clock::now() + 120s;
    while (Clock::now() < patience
           && !std::all_of(peers.begin(), peers.end(), [](const auto &peer) { return peer->hasBegun(); }))
        std::this_thread::sleep_for(10ms);
    const bool begun = std::all_of(peers.begin(), peers.end(), [](const auto &peer) { return peer->hasBegun(); });

    const auto signalled = Clock::now();
    const int exitCode = server.stop(GetParam().signal);
    const auto ended = Clock::now() - signalled;
    hurry = true;
    for (std::thread &thread : threads)
        thread.join();

    std::printf("[  figure  ] %s with six readers of 30 MB each: the server ended %.1f s after the signal; the readers "
                "had received",
                GetParam().name, std::chrono::duration<double>(ended).count());
    for (size_t i = 0; i < peers.size(); ++i)
        std::printf("%s %.2f MB (%s)", i == 0 ? "" : ",", double(peers[i]->bytesReceived()) / 1e6, readers[i].name);
    std::printf("\n");
    ASSERT_TRUE(begun) << "an answer did not begin";
    EXPECT_EQ(exitCode, 0) << server.errorOutput().toStdString();
    EXPECT_LT(ended, Bound);
    EXPECT_TRUE(server.logText().contains(QStringLiteral("Dravenor Server stopped.")))
        << server.logText().toStdString();
    for (size_t i = 0; i < peers.size(); ++i) {
        SCOPED_TRACE(readers[i].name);
        EXPECT_TRUE(peers[i]->hasEnded()) << "the connection stayed open";
        EXPECT_FALSE(peers[i]->gotWholeAnswer()) << peers[i]->bytesReceived() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, ServerStop, testing::Values(StopCase{"SIGTERM", SIGTERM}, StopCase{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

} // namespace
