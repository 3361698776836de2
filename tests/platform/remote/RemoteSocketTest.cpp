#include "platform/remote/RemoteSocket.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct LoopbackPair
{
    RemoteSocket::Handle listener = RemoteSocket::listenOn(QStringLiteral("127.0.0.1"), 0);
    RemoteSocket::Handle client = RemoteSocket::connectTo(QStringLiteral("127.0.0.1"), RemoteSocket::localPort(listener), 2s);
    RemoteSocket::Handle server{::accept(listener.fd(), nullptr, nullptr)};
};

std::chrono::milliseconds Elapsed(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
}

// A receive waits by a timeout that the socket keeps between calls: each call must still wait
// its own, whichever one came before it.
TEST(RemoteSocketTest, EachReceiveWaitsItsOwnTimeoutWhateverTheOneBefore)
{
    LoopbackPair pair;
    RemoteSocket::sendAll(pair.client, "first");
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 10s), QByteArray("first"));

    auto started = Clock::now();
    EXPECT_FALSE(RemoteSocket::receiveSome(pair.server, 50ms).has_value());
    EXPECT_GE(Elapsed(started), 45ms);
    EXPECT_LT(Elapsed(started), 1500ms);

    started = Clock::now();
    EXPECT_FALSE(RemoteSocket::receiveSome(pair.server, 0ms).has_value());
    EXPECT_LT(Elapsed(started), 45ms);

    // Without a timeout the receive outlasts the short one set before and takes what comes.
    std::thread sender([&] {
        std::this_thread::sleep_for(200ms);
        RemoteSocket::sendAll(pair.client, "late");
    });
    started = Clock::now();
    const std::optional<QByteArray> late = RemoteSocket::receiveSome(pair.server, std::nullopt);
    sender.join();
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(*late, QByteArray("late"));
    EXPECT_GE(Elapsed(started), 150ms);

    // Bytes already there come at once, with no time left or plenty.
    RemoteSocket::sendAll(pair.client, "ab");
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 0ms), QByteArray("ab"));
    RemoteSocket::sendAll(pair.client, "cd");
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 10s), QByteArray("cd"));

    // The end of the connection is an empty answer, not a time that ran out.
    pair.client.reset();
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 10s), QByteArray());
}

// A handle that takes another socket takes none of the old one's timeout with it.
TEST(RemoteSocketTest, AHandleGivenAnotherSocketWaitsByTheNewOnesTimeout)
{
    LoopbackPair first;
    EXPECT_FALSE(RemoteSocket::receiveSome(first.server, 30ms).has_value());

    LoopbackPair second;
    first.server = std::move(second.server);
    // Bytes come late, so a receive that waits for ever instead of 30 ms takes them.
    std::thread sender([&] {
        std::this_thread::sleep_for(1s);
        RemoteSocket::sendAll(second.client, "late");
    });
    const auto started = Clock::now();
    EXPECT_FALSE(RemoteSocket::receiveSome(first.server, 30ms).has_value());
    EXPECT_LT(Elapsed(started), 900ms);
    sender.join();
}

} // namespace
