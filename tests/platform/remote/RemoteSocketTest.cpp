#include "platform/remote/RemoteSocket.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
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

// Waits until bytes are there to read, or the socket's end: a minute at most, which only a hang
// reaches.
bool Readable(const RemoteSocket::Handle &socket)
{
    pollfd wanted{socket.fd(), POLLIN, 0};
    return ::poll(&wanted, 1, 60000) == 1;
}

// A receive waits by a timeout that the socket keeps between calls: each call must still wait
// its own, whichever one came before it. The call before each short one waited up to a minute,
// so one that took the old timeout over would take that minute.
TEST(RemoteSocketTest, EachReceiveWaitsItsOwnTimeoutWhateverTheOneBefore)
{
    LoopbackPair pair;
    RemoteSocket::sendAll(pair.client, "first");
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 60s), QByteArray("first"));

    auto started = Clock::now();
    EXPECT_FALSE(RemoteSocket::receiveSome(pair.server, 50ms).has_value());
    EXPECT_GE(Elapsed(started), 45ms);
    EXPECT_LT(Elapsed(started), 30s);

    RemoteSocket::sendAll(pair.client, "second");
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 60s), QByteArray("second"));
    started = Clock::now();
    EXPECT_FALSE(RemoteSocket::receiveSome(pair.server, 0ms).has_value());
    EXPECT_LT(Elapsed(started), 30s);

    // Without a timeout the receive outlasts the short one set before and takes what comes.
    started = Clock::now();
    std::thread sender([&] {
        std::this_thread::sleep_for(200ms);
        RemoteSocket::sendAll(pair.client, "late");
    });
    const std::optional<QByteArray> late = RemoteSocket::receiveSome(pair.server, std::nullopt);
    sender.join();
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(*late, QByteArray("late"));
    EXPECT_GE(Elapsed(started), 200ms);

    // Bytes already there come at once, with no time left or plenty.
    RemoteSocket::sendAll(pair.client, "ab");
    ASSERT_TRUE(Readable(pair.server));
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 0ms), QByteArray("ab"));
    RemoteSocket::sendAll(pair.client, "cd");
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 60s), QByteArray("cd"));

    // The end of the connection is an empty answer, not a time that ran out.
    pair.client.reset();
    EXPECT_EQ(RemoteSocket::receiveSome(pair.server, 60s), QByteArray());
}

// A handle that takes another socket takes none of the old one's timeout with it.
TEST(RemoteSocketTest, AHandleGivenAnotherSocketWaitsByTheNewOnesTimeout)
{
    LoopbackPair first;
    EXPECT_FALSE(RemoteSocket::receiveSome(first.server, 30ms).has_value());

    LoopbackPair second;
    first.server = std::move(second.server);
    // Bytes come once the receive has given up, or after a minute: a receive that waits for ever
    // instead of 30 ms takes them.
    std::mutex mutex;
    std::condition_variable changed;
    bool received = false;
    std::thread sender([&] {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 60s, [&] { return received; });
        RemoteSocket::sendAll(second.client, "late");
    });
    EXPECT_FALSE(RemoteSocket::receiveSome(first.server, 30ms).has_value());
    {
        std::lock_guard lock(mutex);
        received = true;
    }
    changed.notify_all();
    sender.join();
}

} // namespace
