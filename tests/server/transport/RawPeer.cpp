/*
 * Opens loopback TCP connections from a chosen source address to a local port and drives them by
 * hand: a blocking or non-blocking connect, sends that never wait, and reads until the server
 * closes or a deadline passes. A failure resets the socket handle instead of throwing, and the
 * calls check that the handle is valid before using it. SlowRequests opens its peers and keeps a
 * thread sending one byte to each of them every pause until its destructor stops and joins it.
 */
#include "tests/server/transport/RawPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(const char *address, quint16 port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    inet_pton(AF_INET, address, &result.sin_addr);
    return result;
}

int msLeft(Clock::time_point deadline)
{
    // Rounds up, so a deadline 0.3 ms away still gives poll 1 ms; a past deadline gives 0, so poll
    // returns at once.
    return static_cast<int>(
        std::max<qint64>(0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

} // namespace

RawPeer::RawPeer(const char *sourceAddress, quint16 port)
{
    open(sourceAddress, port, true);
}

RawPeer RawPeer::startConnecting(const char *sourceAddress, quint16 port)
{
    RawPeer peer;
    peer.open(sourceAddress, port, false);
    return peer;
}

void RawPeer::open(const char *sourceAddress, quint16 port, bool wait)
{
    m_socket = RemoteSocket::Handle(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0));
    // Port 0 lets the system pick the source port; only the address is fixed.
    const sockaddr_in source = loopback(sourceAddress, 0);
    const sockaddr_in target = loopback("127.0.0.1", port);
    // A non-blocking connect answers EINPROGRESS and finishes later; isEstablished then tells how
    // it went.
    if (::bind(m_socket.fd(), reinterpret_cast<const sockaddr *>(&source), sizeof source) != 0)
        m_socket.reset();
    else if (::connect(m_socket.fd(), reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0
             && errno != EINPROGRESS)
        m_socket.reset();
}

bool RawPeer::isEstablished() const
{
    // A zero timeout only samples; a writable socket means the connect finished, and SO_ERROR
    // tells whether it succeeded.
    pollfd entry{m_socket.fd(), POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    return m_socket.isValid() && poll(&entry, 1, 0) == 1
        && getsockopt(m_socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool RawPeer::send(QByteArrayView bytes) const
{
    // MSG_DONTWAIT keeps even a blocking socket from waiting, a partial send counts as failure,
    // and MSG_NOSIGNAL avoids SIGPIPE on a closed connection.
    return m_socket.isValid()
        && ::send(m_socket.fd(), bytes.data(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT)
        == bytes.size();
}

std::optional<QByteArray> RawPeer::readUntilClosed(std::chrono::milliseconds wait) const
{
    const auto deadline = Clock::now() + wait;
    QByteArray received;
    char buffer[4096];
    while (m_socket.isValid()) {
        pollfd entry{m_socket.fd(), POLLIN, 0};
        // A timeout answers nullopt and discards any bytes already received.
        if (poll(&entry, 1, msLeft(deadline)) <= 0)
            return std::nullopt;
        const ssize_t count = ::recv(m_socket.fd(), buffer, sizeof buffer, 0);
        // Zero means the server closed; an error also ends the read with what came.
        if (count <= 0)
            break;
        received.append(buffer, count);
    }
    return received;
}

bool RawPeer::dribbleUntilClosed(QByteArrayView bytes, std::chrono::milliseconds pause,
                                 std::chrono::milliseconds wait) const
{
    const auto deadline = Clock::now() + wait;
    for (qsizetype next = 0; Clock::now() < deadline; ++next) {
        // A refused send is taken as the server having closed.
        if (next < bytes.size() && !send(bytes.sliced(next, 1)))
            return true;
        pollfd entry{m_socket.fd(), POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(pause.count())) > 0 && readUntilClosed(pause))
            return true;
    }
    return false;
}

SlowRequests::SlowRequests(const std::vector<const char *> &sourceAddresses, quint16 port, int count,
                           std::chrono::milliseconds pause)
{
    // Addresses go round: five peers over two addresses use 0, 1, 0, 1, 0.
    for (int i = 0; i < count; ++i)
        m_peers.emplace_back(sourceAddresses[static_cast<size_t>(i) % sourceAddresses.size()], port).send("P");
    m_dribbler = std::thread([this, pause] {
        while (m_sending) {
            for (const RawPeer &peer : m_peers)
                peer.send("O");
            std::this_thread::sleep_for(pause);
        }
    });
}

SlowRequests::~SlowRequests()
{
    // The thread notices the cleared flag after at most one more pause, so join returns.
    m_sending = false;
    m_dribbler.join();
}
