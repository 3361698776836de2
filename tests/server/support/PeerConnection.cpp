/*
 * Opens an IPv4 TCP socket and binds it to the chosen source address with port 0, so the system
 * picks the port, then connects to the server on 127.0.0.1. call numbers each request with the
 * next id, frames it and waits in reply. reply decodes frames from m_decoder, which keeps the
 * bytes left over from one reply for the next.
 */
#include "tests/server/support/PeerConnection.h"

#include "platform/core/Errors.h"
#include "platform/remote/RemoteFrame.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// How long each read in reply waits for bytes before giving up.
constexpr std::chrono::seconds ReplyWait{60};

sockaddr_in loopbackAddress(const QString &address, quint16 port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    // inet_pton returns 1 only for valid dotted IPv4 text.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &result.sin_addr) != 1)
        throw AppError(QStringLiteral("%1 is no IPv4 address").arg(address));
    return result;
}

[[noreturn]] void fail(const QString &what)
{
    // errno must still hold the failed call's error, so fail is called right after that call.
    throw AppError(QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

PeerConnection::PeerConnection(const QString &sourceAddress, quint16 serverPort)
    : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    if (!m_socket.isValid())
        fail(QStringLiteral("socket"));
    const sockaddr_in source = loopbackAddress(sourceAddress, 0);
    if (::bind(m_socket.fd(), reinterpret_cast<const sockaddr *>(&source), sizeof source) != 0)
        fail(QStringLiteral("bind to %1").arg(sourceAddress));
    const sockaddr_in server = loopbackAddress(QStringLiteral("127.0.0.1"), serverPort);
    if (::connect(m_socket.fd(), reinterpret_cast<const sockaddr *>(&server), sizeof server) != 0)
        fail(QStringLiteral("connect from %1").arg(sourceAddress));
}

RemoteReply PeerConnection::call(const QString &className, const QString &methodName, const QList<RemoteValue> &args)
{
    // The pre-increment makes the first id 1, keeping id 0 for server notices.
    send(RemoteFrame::encode(RemoteWire::encodeCall({++m_lastId, className, methodName, args})));
    return reply();
}

void PeerConnection::send(QByteArrayView bytes)
{
    RemoteSocket::sendAll(m_socket, bytes);
}

RemoteReply PeerConnection::reply()
{
    for (;;) {
        // Frames that are not replies, such as progress messages, are decoded and dropped.
        while (const std::optional<QByteArray> frame = m_decoder.next()) {
            const RemoteServerMessage message = RemoteWire::decodeServerMessage(*frame, RemoteTransport::Tcp);
            if (const auto *reply = std::get_if<RemoteReply>(&message))
                return *reply;
        }
        const std::optional<QByteArray> bytes = RemoteSocket::receiveSome(m_socket, ReplyWait);
        // nullopt means 60 s passed without any bytes; an empty array means the server closed the
        // connection.
        if (!bytes)
            throw AppError(QStringLiteral("No reply came"));
        if (bytes->isEmpty())
            throw AppError(QStringLiteral("The server closed the connection"));
        m_decoder.append(*bytes);
    }
}
