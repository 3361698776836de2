/*
 * Blocking socket calls for the TCP transport: name resolution, listening and connecting, sending
 * whole buffers or gathered pieces, receiving with a deadline, and shutdown. Handle owns a
 * descriptor and carries a ReceiveTimeout record, so that receiveWithin sets SO_RCVTIMEO only when
 * the wanted timeout changes and then lets one recv do the waiting, using poll only when the
 * socket cannot hold the time or a signal cut the wait short. Setup failures throw AppError; send,
 * receive and wait failures throw RemoteError with the system's reason. A timeout during a receive
 * or a wait is returned, not thrown.
 */
#include "platform/remote/RemoteSocket.h"

#include "platform/core/Errors.h"
#include "platform/remote/RemoteErrors.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

namespace RemoteSocket {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void throwSystemError(const QString &what, int error)
{
    throw AppError(QStringLiteral("%1: %2").arg(what, systemError(error)));
}

// Pairs the system's text for the error code with ArabicSystemReason's text for the same code.
RemoteErrorDetail systemReason(int error)
{
    return {systemError(error), ArabicSystemReason(error)};
}

// Frees the getaddrinfo list on every way out of listenOn and connectTo, including a throw and the
// early return of a socket.
struct AddressList
{
    addrinfo *first = nullptr;
    ~AddressList()
    {
        if (first)
            freeaddrinfo(first);
    }
};

// Answers getaddrinfo's error code, 0 when the list holds the addresses.
int resolve(AddressList &list, const QString &host, quint16 port, bool passive)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // No AI_ADDRCONFIG: it hides "localhost" on a machine whose only interface is loopback.
    hints.ai_flags = passive ? (AI_PASSIVE | AI_NUMERICHOST) : 0;
    // The port goes in as decimal text, so getaddrinfo writes it into each address; an empty host
    // becomes a null node, which with AI_PASSIVE means the wildcard addresses.
    const QByteArray service = QByteArray::number(port);
    const QByteArray node = host.toUtf8();
    return getaddrinfo(node.isEmpty() ? nullptr : node.constData(), service.constData(), &hints, &list.first);
}

QString resolveError(int result)
{
    return QString::fromLocal8Bit(gai_strerror(result));
}

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// Waits for the events until the deadline (without one: for ever): 1 when they came, 0 when the
// time ran out, -1 with errno set when the wait failed.
int pollUntil(int fd, short events, Deadline deadline)
{
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            // Rounded up, so that 0.3 ms left waits 1 ms instead of reporting at once that the
            // time ran out; a deadline already past clamps to 0, and poll then only checks.
            const auto left
                = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            timeoutMs = static_cast<int>(std::clamp<qint64>(left.count(), 0, std::numeric_limits<int>::max()));
        }
        pollfd entry{fd, events, 0};
        // The time left is computed again on each pass, so a wait retried after EINTR takes only
        // the rest of it.
        const int ready = poll(&entry, 1, timeoutMs);
        // Any ready entry counts, including one that reports only an error or a hangup; the
        // caller's next call on the socket then meets that condition.
        if (ready >= 0)
            return ready > 0 ? 1 : 0;
        if (errno != EINTR)
            return -1;
    }
}

// As pollUntil; false when the time ran out, a failed wait throws.
bool waitFor(int fd, short events, Deadline deadline)
{
    const int ready = pollUntil(fd, events, deadline);
    // errno is read straight after the wait, before another call can change it.
    if (ready < 0)
        throw RemoteError(RemoteErrorId::WaitFailed, {systemReason(errno)});
    return ready > 0;
}

Address addressOf(const sockaddr_storage &address)
{
    // INET6_ADDRSTRLEN is large enough for the text of an IPv6 address and of an IPv4 one.
    char host[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
        return {QString::fromLatin1(host), ntohs(v6.sin6_port)};
    }
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
        return {QString::fromLatin1(host), ntohs(v4.sin_port)};
    }
    return {};
}

} // namespace

QString Address::name() const
{
    // The host is empty when getpeername or getsockname failed or the family was neither IPv4 nor
    // IPv6.
    return host.isEmpty() ? QStringLiteral("an unknown peer") : QStringLiteral("%1:%2").arg(host).arg(port);
}

Address peerAddress(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0 ? addressOf(address) : Address{};
}

Address localAddress(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0 ? addressOf(address) : Address{};
}

Handle &Handle::operator=(Handle &&other) noexcept
{
    // Without the check, reset would close the descriptor that is about to be kept.
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int Handle::release()
{
    const int fd = m_fd;
    m_fd = -1;
    // The record goes back to unknown (-1), so the next apply on whatever descriptor this Handle
    // later holds calls setsockopt.
    m_receiveTimeout = {};
    return fd;
}

void Handle::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_receiveTimeout = {};
}

// Example: 1500 ms becomes 1 s and 500000 µs. No timeout becomes zero, which SO_RCVTIMEO reads as
// waiting for ever; a zero or negative timeout is refused before the socket is touched, since the
// socket would read it as for ever too.
bool ReceiveTimeout::apply(int fd, std::optional<std::chrono::milliseconds> timeout)
{
    using std::chrono::milliseconds;
    if (timeout && *timeout <= milliseconds(0))
        return false;
    const milliseconds wanted = timeout.value_or(milliseconds(0));
    // The same timeout as last time costs no system call.
    if (wanted == m_set)
        return true;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wanted);
    const timeval value{static_cast<time_t>(seconds.count()),
                        static_cast<suseconds_t>(std::chrono::microseconds(wanted - seconds).count())};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) != 0) {
        // The socket's setting is now unknown, so the next apply tries again instead of trusting
        // the record.
        m_set = milliseconds(-1);
        return false;
    }
    m_set = wanted;
    return true;
}

Handle listenOn(const QString &address, quint16 port)
{
    const QString what = QStringLiteral("Could not listen on %1 port %2").arg(address).arg(port);
    AddressList list;
    if (const int result = resolve(list, address, port, true))
        throw AppError(QStringLiteral("%1: %2").arg(what, resolveError(result)));
    // The error reported when the resolved list holds no entry.
    int lastError = EADDRNOTAVAIL;
    for (addrinfo *entry = list.first; entry; entry = entry->ai_next) {
        // A socket that fails to bind or listen is closed by Handle's destructor when the loop
        // moves on.
        Handle socket(::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol));
        if (!socket.isValid()) {
            lastError = errno;
            continue;
        }
        // Lets a restarted server take its port at once; Linux still refuses a second listener.
        const int on = 1;
        setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(socket.fd(), entry->ai_addr, entry->ai_addrlen) == 0 && ::listen(socket.fd(), SOMAXCONN) == 0)
            return socket;
        lastError = errno;
    }
    // The error of the last entry that failed.
    throwSystemError(what, lastError);
}

void setNoDelay(const Handle &socket)
{
    const int on = 1;
    setsockopt(socket.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void setSendTimeout(const Handle &socket, std::chrono::milliseconds timeout)
{
    // The same seconds and microseconds split as in ReceiveTimeout::apply; a zero timeout lets a
    // send wait for ever.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timeval value{static_cast<time_t>(seconds.count()),
                        static_cast<suseconds_t>(std::chrono::microseconds(timeout - seconds).count())};
    setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value);
}

void setUnsentBound(int fd, int bytes)
{
    setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &bytes, sizeof bytes);
}

quint16 localPort(const Handle &socket)
{
    // An empty host means getsockname failed, so errno still holds its reason.
    const Address address = localAddress(socket.fd());
    if (address.host.isEmpty())
        throwSystemError(QStringLiteral("Could not read the local port"), errno);
    return address.port;
}

Handle connectTo(const QString &host, quint16 port, std::chrono::milliseconds timeout)
{
    const QString server = QStringLiteral("%1:%2").arg(host).arg(port);
    // One deadline for all resolved addresses: time spent on a slow first address is lost to the
    // next ones.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    AddressList list;
    if (const int result = resolve(list, host, port, false))
        throw RemoteError(RemoteErrorId::ConnectFailed,
                          {server, {resolveError(result), QStringLiteral("لم يعرف اسم الجهاز أو عنوانه")}});
    int lastError = EHOSTUNREACH;
    for (addrinfo *entry = list.first; entry; entry = entry->ai_next) {
        // Non-blocking, so connect returns EINPROGRESS at once and the wait for it is bounded by
        // the deadline.
        Handle socket(
            ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, entry->ai_protocol));
        if (!socket.isValid()) {
            lastError = errno;
            continue;
        }
        if (::connect(socket.fd(), entry->ai_addr, entry->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                lastError = errno;
                continue;
            }
            // A failed poll throws here instead of moving on to the next address.
            if (!waitFor(socket.fd(), POLLOUT, Deadline(deadline))) {
                lastError = ETIMEDOUT;
                continue;
            }
            int error = 0;
            socklen_t length = sizeof error;
            // A socket that becomes writable after a connect may still have failed; SO_ERROR holds
            // the outcome.
            getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0) {
                lastError = error;
                continue;
            }
        }
        // Back to blocking, since the sends and receives here wait inside the system call, bounded
        // by SO_SNDTIMEO and SO_RCVTIMEO.
        fcntl(socket.fd(), F_SETFL, fcntl(socket.fd(), F_GETFL) & ~O_NONBLOCK);
        setNoDelay(socket);
        return socket;
    }
    throw RemoteError(RemoteErrorId::ConnectFailed, {server, systemReason(lastError)});
}

void sendAll(const Handle &socket, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        // With MSG_NOSIGNAL a peer that has gone away gives EPIPE instead of SIGPIPE; once a send
        // timeout passes, the send fails and throws SendFailed as well.
        const ssize_t sent = ::send(socket.fd(), data, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            throw RemoteError(RemoteErrorId::SendFailed, {systemReason(errno)});
        }
        data += sent;
        left -= sent;
    }
}

void sendAllGathered(const Handle &socket, std::initializer_list<QByteArrayView> pieces)
{
    // A fixed array of iovecs needs no allocation; more pieces than fit is a caller's error.
    constexpr size_t MaxPieces = 8;
    if (pieces.size() > MaxPieces)
        throw std::logic_error("too many pieces for one gathered send");
    iovec vectors[MaxPieces];
    size_t count = 0;
    for (const QByteArrayView piece : pieces) {
        // Empty pieces are left out; when every piece is empty, count stays 0 and no system call
        // is made.
        if (!piece.isEmpty())
            vectors[count++] = {const_cast<char *>(piece.data()), size_t(piece.size())};
    }
    iovec *next = vectors;
    while (count > 0) {
        msghdr message{};
        message.msg_iov = next;
        message.msg_iovlen = count;
        ssize_t sent = ::sendmsg(socket.fd(), &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            throw RemoteError(RemoteErrorId::SendFailed, {systemReason(errno)});
        }
        // Skips what went out, which may end inside a piece.
        while (count > 0 && size_t(sent) >= next->iov_len) {
            sent -= ssize_t(next->iov_len);
            ++next;
            --count;
        }
        // Example: pieces of 10 and 20 bytes and 15 sent: the first piece is dropped with 5 left
        // over, so the second now starts 5 bytes in with 15 to go.
        if (count > 0) {
            next->iov_base = static_cast<char *>(next->iov_base) + sent;
            next->iov_len -= size_t(sent);
        }
    }
}

bool waitForBytes(const Handle &socket, std::chrono::milliseconds timeout)
{
    return waitFor(socket.fd(), POLLIN, Deadline(std::chrono::steady_clock::now() + timeout));
}

qsizetype receiveWithin(int fd, ReceiveTimeout &timeoutSet, std::span<char> space,
                        std::optional<std::chrono::milliseconds> timeout)
{
    // The deadline is taken before apply, so the time spent setting the socket's timeout counts
    // against it.
    Deadline deadline;
    if (timeout)
        deadline.emplace(std::chrono::steady_clock::now() + *timeout);
    // A timeout the socket cannot take (none left) is waited for first; the receive then finds
    // the bytes there.
    const bool waitFirst = !timeoutSet.apply(fd, timeout);
    // Only the first pass may skip poll; once recv has been interrupted, the socket's own timeout
    // would start again from its full length.
    for (bool wait = waitFirst;; wait = true) {
        if (wait) {
            const int ready = pollUntil(fd, POLLIN, deadline);
            if (ready <= 0) {
                // EAGAIN makes a poll that ran out look like a receive whose socket timeout ran
                // out.
                if (ready == 0)
                    errno = EAGAIN;
                return -1;
            }
        }
        // When the socket's receive timeout expires, recv fails with EAGAIN or EWOULDBLOCK, and
        // that is returned to the caller as is.
        const ssize_t received = ::recv(fd, space.data(), space.size(), 0);
        if (received >= 0)
            return qsizetype(received);
        // A signal cut the wait short: the rest of the time is waited for, not all of it again.
        if (errno != EINTR)
            return -1;
    }
}

std::optional<qsizetype> receiveInto(const Handle &socket, std::span<char> space,
                                     std::optional<std::chrono::milliseconds> timeout)
{
    const qsizetype received = receiveWithin(socket.fd(), socket.receiveTimeout(), space, timeout);
    if (received >= 0)
        return received;
    // Both names are checked, as a platform may give them different values.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return std::nullopt;
    // A reset counts as the end of the connection, so the caller sees 0, the same as for an
    // orderly close.
    if (errno == ECONNRESET)
        return 0;
    throw RemoteError(RemoteErrorId::ReceiveFailed, {systemReason(errno)});
}

std::optional<QByteArray> receiveSome(const Handle &socket, std::optional<std::chrono::milliseconds> timeout)
{
    // Received into the thread's buffer, so that a small message does not cost a large allocation.
    thread_local char buffer[64 * 1024];
    // At most the buffer's 64 KiB per call; the array returned is copied at the size that arrived.
    const std::optional<qsizetype> received = receiveInto(socket, buffer, timeout);
    if (!received)
        return std::nullopt;
    return QByteArray(buffer, *received);
}

void shutdownBoth(const Handle &socket)
{
    // A Handle that owns no descriptor is skipped.
    if (socket.isValid())
        ::shutdown(socket.fd(), SHUT_RDWR);
}

void shutdownReceiving(const Handle &socket)
{
    if (socket.isValid())
        ::shutdown(socket.fd(), SHUT_RD);
}

void ignoreBrokenPipeSignal()
{
    static std::once_flag once;
    // call_once sets the signal's disposition once, even when several threads call at the same
    // time.
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

} // namespace RemoteSocket
