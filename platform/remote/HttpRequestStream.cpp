/*
 * Moves one HTTP connection's bytes over a non-blocking socket. waitFor polls for readiness
 * against a deadline, and transfer retries a send or receive call around that wait, adding what
 * moved to a counter. The receive lambda given to m_input picks the deadline. While
 * receiveRequestWithin has set m_idleWait, it hands the idle wait to RemoteSocket::receiveWithin;
 * inside a request, it waits until m_started plus the options' message time for the bytes received
 * so far. beginRequest must be called as each request starts, and sendAll counts its bytes into
 * m_sent.
 */
#include "platform/remote/HttpRequestStream.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <span>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/uio.h>

namespace {

using Clock = HttpRequestStream::Clock;

// Waits for the events until the deadline; false when the time ran out first.
bool waitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        // Rounded up, so that 0.3 ms left still polls for 1 ms instead of spinning at zero; a
        // deadline already past gives a negative count, clamped below to 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{socket, events, 0};
        // Each poll lasts at most 60 seconds, so a longer deadline is reached over several rounds
        // of the loop.
        const int ready = poll(&entry, 1, static_cast<int>(std::clamp<qint64>(left.count(), 0, 60000)));
        if (ready > 0)
            return true;
        // A signal interrupts poll with EINTR, which retries with the time left; any other error
        // ends the wait as if it timed out.
        if (ready < 0 && errno != EINTR)
            return false;
        // A poll that timed out before the deadline, because of the 60-second cap, loops again.
        if (ready == 0 && Clock::now() >= deadline)
            return false;
    }
}

// Runs the non-blocking call until it moves bytes, fails, or the wait for readiness ends without
// it; counts the bytes moved.
template <class Call, class Wait>
qint64 transfer(const Call &call, const Wait &wait, qint64 &count)
{
    for (;;) {
        // The call returns -1 with errno set when it moves nothing; zero, the end of the
        // connection on a receive, is returned like any other count.
        const ssize_t moved = call();
        if (moved >= 0) {
            count += moved;
            return moved;
        }
        // Only a socket that is not ready leads to a wait; a wait that ends without readiness
        // makes the transfer fail with -1.
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait())
                return -1;
        } else if (errno != EINTR) {
            return -1;
        }
    }
}

} // namespace

HttpRequestStream::HttpRequestStream(int socket, const RemoteServerOptions &options)
    : m_socket(socket), m_options(options), m_input([this](char *space, qint64 size) { return receive(space, size); })
{
}

bool HttpRequestStream::hasBytesWithin(std::chrono::milliseconds timeout) const
{
    // Bytes already buffered count at once without touching the socket.
    return m_input.buffered() > 0 || waitFor(m_socket, POLLIN, Clock::now() + timeout);
}

bool HttpRequestStream::receiveRequestWithin(std::chrono::milliseconds timeout)
{
    if (m_input.buffered() > 0)
        return true;
    // While this is set, receive waits through RemoteSocket with this timeout instead of the
    // request's deadline.
    m_idleWait = timeout;
    const bool received = m_input.receiveMore();
    m_idleWait.reset();
    return received;
}

void HttpRequestStream::beginRequest()
{
    // The request's time limit starts here, and bytes of it already buffered count toward the size
    // that sets that limit.
    m_started = Clock::now();
    m_received = m_input.buffered();
    m_sent = 0;
}

bool HttpRequestStream::sendAll(std::initializer_list<QByteArrayView> pieces)
{
    // A piece that comes once eight slots are filled throws before anything is sent; empty pieces
    // fill no slot.
    constexpr size_t MaxPieces = 8;
    iovec vectors[MaxPieces];
    size_t count = 0;
    for (const QByteArrayView piece : pieces) {
        if (count == MaxPieces)
            throw std::logic_error("too many pieces for one gathered send");
        if (!piece.isEmpty())
            vectors[count++] = {const_cast<char *>(piece.data()), size_t(piece.size())};
    }
    // Loops until every vector has gone out; after a partial send, next points at the first piece
    // not yet whole.
    for (iovec *next = vectors; count > 0;) {
        msghdr message{};
        message.msg_iov = next;
        message.msg_iovlen = count;
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, and each wait for
        // room gets the full send timeout afresh.
        qint64 sent =
            transfer([&] { return ::sendmsg(m_socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT); },
                     [this] { return waitFor(m_socket, POLLOUT, Clock::now() + m_options.sendTimeout); }, m_sent);
        if (sent < 0)
            return false;
        // Skips what went out, which may end inside a piece.
        for (; count > 0 && size_t(sent) >= next->iov_len; ++next, --count)
            sent -= qint64(next->iov_len);
        // Example: with pieces of 10 and 20 bytes and 15 sent, the first is skipped with 5 left
        // over, so the second starts 5 bytes in with 15 still to send.
        if (count > 0) {
            next->iov_base = static_cast<char *>(next->iov_base) + sent;
            next->iov_len -= size_t(sent);
        }
    }
    return true;
}

qint64 HttpRequestStream::receive(char *space, qint64 size)
{
    if (m_idleWait)
        return RemoteSocket::receiveWithin(m_socket, m_receiveTimeout, std::span<char>(space, size_t(size)),
                                           *m_idleWait);
    // The deadline is worked out again for each wait from the bytes received so far, so it follows
    // messageTime as the request grows.
    return transfer([&] { return ::recv(m_socket, space, size_t(size), MSG_DONTWAIT); },
                    [this] { return waitFor(m_socket, POLLIN, m_started + m_options.messageTime(m_received)); },
                    m_received);
}
