#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <span>

// Blocking POSIX sockets for both ends of the TCP transport. A call waits on the socket
// itself and never runs an event loop. Failures throw AppError with the system's reason.
namespace RemoteSocket {

// How long a blocking receive on a socket waits before it fails, set on the socket only when it
// changes: a receive that waits by it is one system call where a wait for bytes and the receive
// after it would be two, and a connection waits by the same timeout call after call.
class ReceiveTimeout
{
public:
    // Whether the socket's receive now waits the timeout (none: for ever). A zero timeout is not
    // one that a socket can have.
    bool apply(int fd, std::optional<std::chrono::milliseconds> timeout);

private:
    // As the socket has it: zero waits for ever, negative is not known yet.
    std::chrono::milliseconds m_set{-1};
};

// Owns one file descriptor.
class Handle
{
public:
    Handle() = default;
    explicit Handle(int fd) : m_fd(fd) {}
    Handle(Handle &&other) noexcept : m_fd(other.release()) {}
    Handle &operator=(Handle &&other) noexcept;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { reset(); }

    int fd() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release();
    void reset();

    // The socket's receive timeout, which a receive sets as it waits.
    ReceiveTimeout &receiveTimeout() const { return m_receiveTimeout; }

private:
    int m_fd = -1;
    mutable ReceiveTimeout m_receiveTimeout;
};

// A numeric address and port; the host is empty when the system gave none.
struct Address
{
    QString host;
    quint16 port = 0;

    // "host:port" for the log.
    QString name() const;
};
Address peerAddress(int fd);
Address localAddress(int fd);

// A listening socket on the numeric address (port 0: a free port chosen by the system).
Handle listenOn(const QString &address, quint16 port);
quint16 localPort(const Handle &socket);

// Sends small messages at once instead of holding them back for an acknowledgement.
void setNoDelay(const Handle &socket);

// A send that can pass no byte for this long fails instead of waiting for ever.
void setSendTimeout(const Handle &socket, std::chrono::milliseconds timeout);

// A send waits while the socket holds this many bytes that have not left for the peer yet, so
// that what a slow peer still has to read before the next message stays small; the bytes on
// the way to the peer are not counted, so a fast peer's transfer is not slowed.
void setUnsentBound(int fd, int bytes);

// Connects to a host name or address within the timeout.
Handle connectTo(const QString &host, quint16 port, std::chrono::milliseconds timeout);

// Sends every byte; a peer that has gone away is an error, never a signal.
void sendAll(const Handle &socket, QByteArrayView bytes);
// Sends the pieces one after the other in as few system calls as the socket takes, without
// joining them into one buffer first.
void sendAllGathered(const Handle &socket, std::initializer_list<QByteArrayView> pieces);

// Waits up to the timeout for bytes (or the end of the connection) to arrive; false when the
// time ran out.
bool waitForBytes(const Handle &socket, std::chrono::milliseconds timeout);

// Waits up to the timeout (without one: for ever) for bytes and returns what arrived: an empty
// array when the peer has closed the connection, nothing when the time ran out.
std::optional<QByteArray> receiveSome(const Handle &socket, std::optional<std::chrono::milliseconds> timeout);

// As receiveSome, into the caller's space: the count of bytes that arrived (0 when the peer
// has closed the connection), nothing when the time ran out.
std::optional<qsizetype> receiveInto(const Handle &socket, std::span<char> space,
                                     std::optional<std::chrono::milliseconds> timeout);

// As receiveInto on a descriptor that the caller owns, without throwing: the count of bytes that
// arrived (0 at the end of the connection), or -1 with errno set, EAGAIN when the time ran out.
// A signal during the wait does not end it.
qsizetype receiveWithin(int fd, ReceiveTimeout &timeoutSet, std::span<char> space,
                        std::optional<std::chrono::milliseconds> timeout);

// Ends both directions at once, waking a thread that is blocked on the socket.
void shutdownBoth(const Handle &socket);
// Ends the receiving direction: a thread waiting for bytes sees the end of the connection,
// while answers can still be sent.
void shutdownReceiving(const Handle &socket);

// A peer that closes a connection must not end this process with SIGPIPE (the HTTP library
// writes without MSG_NOSIGNAL). Safe to call more than once.
void ignoreBrokenPipeSignal();

} // namespace RemoteSocket
