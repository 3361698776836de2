#include "platform/remote/TcpServerTransport.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

struct PeerAddress
{
    QString host; // empty when unknown
    quint16 port = 0;

    QString name() const
    {
        return host.isEmpty() ? QStringLiteral("an unknown peer") : QStringLiteral("%1:%2").arg(host).arg(port);
    }
};

PeerAddress peerAddress(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    char host[INET6_ADDRSTRLEN] = {};
    quint16 port = 0;
    if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, host, sizeof host);
        port = ntohs(v6.sin6_port);
    } else {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, host, sizeof host);
        port = ntohs(v4.sin_port);
    }
    return {QString::fromLatin1(host), port};
}

// How long a stop waits for running calls to send their answers before it cuts the
// connections; the calls themselves always run to their end.
constexpr std::chrono::seconds AnswerGrace{10};

const QString ClosingMessage = QStringLiteral("The server is closing its connections; the call was not run.");

QByteArray noticeFrame(const QString &message)
{
    return RemoteFrame::encode(RemoteWire::encodeReply(RemoteWire::errorReply(RemoteWire::NoticeId, message)));
}

} // namespace

TcpServerTransport::TcpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options)
    : m_dispatcher(dispatcher), m_options(options)
{}

TcpServerTransport::~TcpServerTransport()
{
    stop();
}

void TcpServerTransport::start()
{
    m_listener = RemoteSocket::listenOn(m_options.bindAddress, m_options.tcpPort);
    m_port = RemoteSocket::localPort(m_listener);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0)
        throw AppError(QStringLiteral("Could not make the TCP transport's wake-up pipe."));
    m_wakeReader = RemoteSocket::Handle(wake[0]);
    m_wakeWriter = RemoteSocket::Handle(wake[1]);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

void TcpServerTransport::stop()
{
    if (m_acceptor.joinable()) {
        const char byte = 0;
        while (write(m_wakeWriter.fd(), &byte, 1) < 0 && errno == EINTR) {
        }
        m_acceptor.join();
    }
    m_listener.reset();
    m_stopping = true;
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(m_mutex);
        connections.swap(m_connections);
    }
    // Idle connections wake to their end; a running call still sends its answer.
    for (const auto &connection : connections)
        RemoteSocket::shutdownReceiving(connection->socket);
    const auto allFinished = [&connections] {
        return std::all_of(connections.begin(), connections.end(),
                           [](const auto &connection) { return connection->finished.load(); });
    };
    const auto deadline = std::chrono::steady_clock::now() + AnswerGrace;
    while (!allFinished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (const auto &connection : connections)
        RemoteSocket::shutdownBoth(connection->socket);
    for (const auto &connection : connections)
        connection->thread.join();
}

void TcpServerTransport::acceptLoop()
{
    for (;;) {
        pollfd entries[2] = {{m_listener.fd(), POLLIN, 0}, {m_wakeReader.fd(), POLLIN, 0}};
        if (poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            m_options.log(QStringLiteral("The TCP transport stopped accepting: poll failed (%1).").arg(errno));
            return;
        }
        if (entries[1].revents != 0)
            return;
        const int fd = accept4(m_listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            admit(RemoteSocket::Handle(fd));
        } else if (errno != EINTR && errno != ECONNABORTED) {
            // Out of descriptors or memory: give the connections time to end before trying again.
            m_options.log(QStringLiteral("The TCP transport could not accept a connection (error %1).").arg(errno));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void TcpServerTransport::admit(RemoteSocket::Handle socket)
{
    const PeerAddress address = peerAddress(socket.fd());
    const QString peer = address.name();
    std::lock_guard lock(m_mutex);
    if (reapFinished() >= m_options.maxTcpConnections) {
        const QString message
            = QStringLiteral("The server already serves its limit of %1 connections.").arg(m_options.maxTcpConnections);
        m_options.log(QStringLiteral("Refused the TCP connection of %1: %2").arg(peer, message));
        try {
            RemoteSocket::sendAll(socket, noticeFrame(message));
        } catch (const AppError &) {
            // The peer has gone already; there is nobody left to tell.
        }
        return;
    }
    RemoteSocket::setNoDelay(socket);
    auto connection = std::make_unique<Connection>();
    connection->socket = std::move(socket);
    connection->peer = peer;
    connection->peerHost = address.host;
    Connection &served = *connection;
    try {
        served.thread = std::thread([this, &served] { serve(served); });
    } catch (const std::system_error &error) {
        m_options.log(QStringLiteral("Refused the TCP connection of %1: no thread to serve it (%2).")
                          .arg(peer, QString::fromLocal8Bit(error.what())));
        return;
    }
    m_connections.push_back(std::move(connection));
}

int TcpServerTransport::reapFinished()
{
    int live = 0;
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if ((*it)->finished) {
            (*it)->thread.join();
            it = m_connections.erase(it);
        } else {
            ++live;
            ++it;
        }
    }
    return live;
}

void TcpServerTransport::serve(Connection &connection)
{
    {
        RemoteSession session(NewSessionToken());
        session.setPeerAddress(connection.peerHost);
        RemoteFrame::Decoder decoder(m_options.maxMessageBytes);
        try {
            serveFrames(session, connection.socket, decoder);
        } catch (const RemoteProtocolError &error) {
            m_options.log(QStringLiteral("Closed the TCP connection of %1: %2").arg(connection.peer, error.message()));
            try {
                RemoteSocket::sendAll(connection.socket, noticeFrame(error.message()));
            } catch (const AppError &) {
                // The peer has gone already.
            }
        } catch (const AppError &error) {
            m_options.log(QStringLiteral("Lost the TCP connection of %1: %2").arg(connection.peer, error.message()));
        } catch (const std::exception &error) {
            m_options.log(QStringLiteral("Dropped the TCP connection of %1: %2")
                              .arg(connection.peer, QString::fromLocal8Bit(error.what())));
        }
    }
    // The descriptor stays open until the connection is reaped, so stop() never shuts down a
    // number that the system has given to another socket meanwhile.
    RemoteSocket::shutdownBoth(connection.socket);
    connection.finished = true;
}

void TcpServerTransport::serveFrames(RemoteSession &session, const RemoteSocket::Handle &socket,
                                     RemoteFrame::Decoder &decoder)
{
    for (;;) {
        const QByteArray bytes = *RemoteSocket::receiveSome(socket, std::nullopt);
        if (bytes.isEmpty()) {
            if (decoder.hasPartialFrame())
                throw RemoteProtocolError(QStringLiteral("The connection ended inside a frame."));
            return;
        }
        decoder.append(bytes);
        while (const std::optional<QByteArray> payload = decoder.next()) {
            const RemoteCall call = RemoteWire::decodeCall(*payload, RemoteTransport::Tcp);
            if (m_stopping) {
                RemoteSocket::sendAll(socket, RemoteFrame::encode(RemoteWire::encodeReply(
                                                  RemoteWire::errorReply(call.id, ClosingMessage))));
                return;
            }
            const RemoteProgressSink progress = [&](const RemoteValue &value) {
                const QByteArray message = RemoteWire::encodeProgress({*call.id, value});
                if (!fitsFrame(message))
                    throw AppError(tooLarge(message));
                RemoteSocket::sendAll(socket, RemoteFrame::encode(message));
            };
            std::lock_guard lock(session.callMutex());
            QByteArray reply = RemoteWire::encodeReply(m_dispatcher.dispatch(session, call, progress));
            // The peer would drop a frame this large; an error that fits keeps the stream in step.
            if (!fitsFrame(reply))
                reply = RemoteWire::encodeReply(RemoteWire::errorReply(call.id, tooLarge(reply)));
            RemoteSocket::sendAll(socket, RemoteFrame::encode(reply));
        }
    }
}

bool TcpServerTransport::fitsFrame(const QByteArray &message) const
{
    return message.size() <= static_cast<qsizetype>(m_options.maxMessageBytes);
}

QString TcpServerTransport::tooLarge(const QByteArray &message) const
{
    return QStringLiteral("An answer of %1 bytes exceeds the limit of %2 bytes.")
        .arg(message.size())
        .arg(m_options.maxMessageBytes);
}
