/*
 * Ends a server connection in one of two ways. refuse writes a whole 503 answer, carrying an
 * encoded error reply, in a single non-blocking send and then half-closes. close half-closes and,
 * when asked, reads and drops incoming bytes before closing the descriptor.
 */
#include "platform/remote/HttpConnectionEnd.h"

#include "platform/remote/RemoteHttp.h"
#include "platform/remote/RemoteMessage.h"

#include <QDeadlineTimer>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace HttpConnectionEnd {

void refuse(int socket, const QString &message)
{
    const QByteArray body = RemoteWire::encodeReply(RemoteWire::errorReply(std::nullopt, message));
    const QByteArray answer = QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Type: ")
                              + RemoteHttp::ContentType + QByteArrayLiteral("\r\nContent-Length: ")
                              + QByteArray::number(body.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n")
                              + body;
    ::send(socket, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
}

void close(int socket, bool peerMayBeSending)
{
    ::shutdown(socket, SHUT_WR);
    if (peerMayBeSending) {
        constexpr qint64 LingerBytes = 4 * 1024 * 1024;
        const QDeadlineTimer deadline(1000);
        char discarded[16384];
        qint64 read = 0;
        pollfd readable{socket, POLLIN, 0};
        // Stops after 4 MiB read, at the deadline, when nothing arrives before it, or (below) when
        // the peer ends or recv fails.
        while (read < LingerBytes && !deadline.hasExpired()
               && ::poll(&readable, 1, static_cast<int>(deadline.remainingTime())) > 0) {
            const ssize_t got = ::recv(socket, discarded, sizeof discarded, MSG_DONTWAIT);
            if (got <= 0)
                break;
            read += got;
        }
    }
    ::close(socket);
}

} // namespace HttpConnectionEnd
