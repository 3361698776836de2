#include "platform/remote/HttpServerTransport.h"

#include "platform/core/BothLanguages.h"
#include "platform/remote/HttpMessage.h"
#include "platform/remote/RemoteFrame.h"
#include "platform/remote/RemoteHttp.h"
#include "platform/remote/RemoteMemory.h"
#include "platform/remote/RemoteSocket.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long a connection waits for its next request, and how many it serves: enough that a busy
// client connects again seldom, as each new connection waits for a handshake, the listener's turn
// on a processor and the hand-over to a thread (on 32 busy connections, a thousand requests per
// connection doubled a lookup's time).
constexpr std::chrono::seconds KeepAliveTimeout{5};
constexpr int KeepAliveRequests = 100000;
// The most a request's line and header fields may take.
constexpr qint64 HeadBytes = 16 * 1024;

// httplib sets is_running only once its listening thread has begun; a stop() before that
// would be lost and leave the thread running.
bool waitUntilRunning(const httplib::Server &server)
{
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

QString tooLargeMessage(quint32 maxBytes)
{
    return InBothLanguages(QStringLiteral("The request is larger than %1 bytes."),
                           QStringLiteral("الطلب أكبر من %1 بايت."))
        .arg(maxBytes);
}

QString SessionExpiredText()
{
    return InBothLanguages(QStringLiteral("The session is unknown or has expired."),
                           QStringLiteral("الجلسة غير معروفة أو انتهت مدتها."));
}

QString unknownPathMessage()
{
    return InBothLanguages(QStringLiteral("Unknown path: calls go to POST %1."),
                           QStringLiteral("مسار غير معروف: تُرسل الاستدعاءات إلى POST %1."))
        .arg(QLatin1String(RemoteHttp::CallPath));
}

// Waits for the events until the deadline; false when the time ran out first.
bool waitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{socket, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::clamp<qint64>(left.count(), 0, 60000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && Clock::now() >= deadline)
            return false;
    }
}

// The connection of one HTTP peer. Each request must arrive whole within the time the options
// give for its size, however the peer spreads its bytes; an answer that the peer does not take
// within the send timeout fails.
class RequestStream
{
public:
    RequestStream(int socket, const RemoteServerOptions &options)
        : m_socket(socket),
          m_options(options),
          m_input([this](char *space, qint64 size) { return receive(space, size); })
    {
    }

    HttpMessage::Input &input() { return m_input; }

    // Whether bytes of the next request are here or arrive within the timeout (or the connection
    // ends meanwhile), for a wait that may go on.
    bool hasBytesWithin(std::chrono::milliseconds timeout) const
    {
        return m_input.buffered() > 0 || waitFor(m_socket, POLLIN, Clock::now() + timeout);
    }

    // Receives the first bytes of the next request within the timeout; false when none came or
    // the connection ended, after which it serves no more.
    bool receiveRequestWithin(std::chrono::milliseconds timeout)
    {
        if (m_input.buffered() > 0)
            return true;
        m_idleWait = timeout;
        const bool received = m_input.receiveMore();
        m_idleWait.reset();
        return received;
    }

    void beginRequest()
    {
        m_started = Clock::now();
        m_received = m_input.buffered();
        m_sent = 0;
    }

    // The larger of what the request and its answer took on the wire.
    qint64 requestBytes() const { return std::max(m_received, m_sent); }

    // Sends the pieces one after another in as few system calls as the socket takes; false when
    // the peer did not take them in time.
    bool sendAll(std::initializer_list<QByteArrayView> pieces)
    {
        constexpr size_t MaxPieces = 8;
        iovec vectors[MaxPieces];
        size_t count = 0;
        for (const QByteArrayView piece : pieces) {
            if (count == MaxPieces)
                throw std::logic_error("too many pieces for one gathered send");
            if (!piece.isEmpty())
                vectors[count++] = {const_cast<char *>(piece.data()), size_t(piece.size())};
        }
        for (iovec *next = vectors; count > 0;) {
            msghdr message{};
            message.msg_iov = next;
            message.msg_iovlen = count;
            qint64 sent =
                transfer([&] { return ::sendmsg(m_socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT); },
                         [this] { return waitFor(m_socket, POLLOUT, Clock::now() + m_options.sendTimeout); }, m_sent);
            if (sent < 0)
                return false;
            // Skips what went out, which may end inside a piece.
            for (; count > 0 && size_t(sent) >= next->iov_len; ++next, --count)
                sent -= qint64(next->iov_len);
            if (count > 0) {
                next->iov_base = static_cast<char *>(next->iov_base) + sent;
                next->iov_len -= size_t(sent);
            }
        }
        return true;
    }

    std::chrono::milliseconds sendTimeout() const { return m_options.sendTimeout; }

private:
    // Between requests, waits in the receive itself. Inside one, takes what has arrived without
    // asking first whether anything has, and waits for more within the request's time otherwise.
    qint64 receive(char *space, qint64 size)
    {
        if (m_idleWait)
            return RemoteSocket::receiveWithin(m_socket, m_receiveTimeout, std::span<char>(space, size_t(size)),
                                               *m_idleWait);
        return transfer([&] { return ::recv(m_socket, space, size_t(size), MSG_DONTWAIT); },
                        [this] { return waitFor(m_socket, POLLIN, m_started + m_options.messageTime(m_received)); },
                        m_received);
    }

    // Runs the non-blocking call until it moves bytes, fails, or the wait for readiness ends
    // without it; counts the bytes moved.
    template <class Call, class Wait>
    static qint64 transfer(const Call &call, const Wait &wait, qint64 &count)
    {
        for (;;) {
            const ssize_t moved = call();
            if (moved >= 0) {
                count += moved;
                return moved;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!wait())
                    return -1;
            } else if (errno != EINTR) {
                return -1;
            }
        }
    }

    int m_socket;
    const RemoteServerOptions &m_options;
    Clock::time_point m_started = Clock::now();
    qint64 m_received = 0;
    qint64 m_sent = 0;
    // Set while the connection waits for its next request.
    std::optional<std::chrono::milliseconds> m_idleWait;
    RemoteSocket::ReceiveTimeout m_receiveTimeout;
    HttpMessage::Input m_input;
};

// The server's threads, one for each connection being served. When all are busy, a new
// connection makes room for itself, and the newest waiting connection is served first: under
// a flood of slow connections a new one does not queue behind them. A connection goes to the
// thread that became idle last, whose database connections, caches and heap are warm: a client
// that connects again (every KeepAliveRequests) does not wake a thread that must open its own.
class ConnectionThreads : public httplib::TaskQueue
{
public:
    ConnectionThreads(size_t threads, std::function<void()> whenFull)
        : m_whenFull(std::move(whenFull)), m_workers(threads)
    {
        m_threads.reserve(threads);
        for (Worker &worker : m_workers)
            m_threads.emplace_back([this, &worker] { work(worker); });
    }

    void enqueue(std::function<void()> task) override
    {
        bool full = false;
        Worker *woken = nullptr;
        {
            std::lock_guard lock(m_mutex);
            full = ++m_busy > m_threads.size();
            m_waiting.push_back(std::move(task));
            if (!m_idle.empty()) {
                woken = m_idle.back();
                m_idle.pop_back();
                woken->called = true;
            }
        }
        if (full)
            m_whenFull();
        if (woken)
            woken->wake.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_idle.clear();
        }
        for (Worker &worker : m_workers)
            worker.wake.notify_one();
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    struct Worker {
        std::condition_variable wake;
        bool called = false;
    };

    void work(Worker &self)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (m_waiting.empty()) {
                if (m_stopping)
                    return;
                self.called = false;
                m_idle.push_back(&self);
                self.wake.wait(lock, [&] { return self.called || m_stopping; });
            }
            std::function<void()> task = std::move(m_waiting.back());
            m_waiting.pop_back();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            --m_busy;
        }
    }

    std::function<void()> m_whenFull;
    std::vector<Worker> m_workers;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_waiting;
    // The idle threads, the one that became idle last at the back.
    std::vector<Worker *> m_idle;
    size_t m_busy = 0;
    bool m_stopping = false;
};

// The answer to a connection that is not served, sent without reading its request.
void refuseConnection(int socket, const QString &message)
{
    const QByteArray body = RemoteWire::encodeReply(RemoteWire::errorReply(std::nullopt, message));
    const QByteArray answer = QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nContent-Type: ")
                              + RemoteHttp::ContentType + QByteArrayLiteral("\r\nContent-Length: ")
                              + QByteArray::number(body.size()) + QByteArrayLiteral("\r\nConnection: close\r\n\r\n")
                              + body;
    // A peer that takes nothing is not waited for.
    ::send(socket, answer.constData(), static_cast<size_t>(answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(socket, SHUT_WR);
}

// Closes the connection. When the server closed it after an answer while the peer may still be
// sending (a body refused unread), the data left unread would make the peer's end reset, and a
// reset can overtake the answer (a 413) on its way: what the peer still sends is read and dropped
// until it closes its end, for a second at most.
void closeConnection(int socket, bool peerMayBeSending)
{
    ::shutdown(socket, SHUT_WR);
    if (peerMayBeSending) {
        constexpr qint64 LingerBytes = 4 * 1024 * 1024;
        const QDeadlineTimer deadline(1000);
        char discarded[16384];
        qint64 read = 0;
        pollfd readable{socket, POLLIN, 0};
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

} // namespace

// The body of the request being answered, read only once the server wants it.
class HttpRequestBody
{
public:
    HttpRequestBody(const HttpMessage::Head &head, RequestStream &stream) : m_head(head), m_stream(stream) {}

    // Throws RemoteProtocolError for a length or coding that cannot be read.
    const HttpMessage::Framing &framing()
    {
        if (!m_framing)
            m_framing = HttpMessage::requestFraming(m_head);
        return *m_framing;
    }

    bool declaresMoreThan(qint64 limit)
    {
        return framing().kind == HttpMessage::Framing::Kind::Length && framing().length > limit;
    }

    // Reads a body of a declared length away unkept; false for any other or a failure.
    bool skip()
    {
        if (framing().kind != HttpMessage::Framing::Kind::Length || !sendContinue())
            return false;
        m_read = m_stream.input().skipBody(framing()) == HttpMessage::Input::Result::Complete;
        return m_read;
    }

    HttpMessage::Input::Result read(qint64 limit, QByteArray &body)
    {
        if (!sendContinue())
            return HttpMessage::Input::Result::Failed;
        const HttpMessage::Input::Result result = m_stream.input().readBody(framing(), limit, body);
        m_read = result == HttpMessage::Input::Result::Complete;
        return result;
    }

    // Whether the connection is ready for the next request: the body was read or there is none.
    bool isConsumed()
    {
        try {
            return m_read || framing().kind == HttpMessage::Framing::Kind::Empty;
        } catch (const RemoteProtocolError &) {
            return false;
        }
    }

private:
    // A peer that waits for leave to send its body gets it now; false when it cannot be told.
    bool sendContinue()
    {
        const std::optional<QByteArrayView> expect = m_head.field("Expect");
        return !(expect && expect->compare("100-continue", Qt::CaseInsensitive) == 0 && m_head.minorVersion == 1
                 && framing().kind != HttpMessage::Framing::Kind::Empty
                 && !m_stream.sendAll({"HTTP/1.1 100 Continue\r\n\r\n"}));
    }

    const HttpMessage::Head &m_head;
    RequestStream &m_stream;
    std::optional<HttpMessage::Framing> m_framing;
    bool m_read = false;
};

// An answer of frames that goes out while its call runs: its head with the first piece of data,
// each data message and its data as a chunk of their own, and the reply as the last chunk (to a
// peer of HTTP/1.0, a body that ends with the connection). So the pages of a dataset wait in
// their call's queue within the bounds of pages on disk, as over TCP, never in the answer. The
// pieces come from the thread that sends the call's pages while the connection's thread waits in
// the call; the end comes from the connection's thread once the call has returned.
class HttpFramesAnswer
{
public:
    HttpFramesAnswer(RequestStream &stream, const HttpMessage::Head &request, bool mayKeepAlive)
        : m_stream(stream), m_chunked(request.minorVersion == 1), m_keepAlive(mayKeepAlive && request.keepsAlive())
    {
    }

    bool hasStarted() const { return m_started; }

    // Sends a piece of the call's data behind its data message, after the head that names the
    // session's token, if any. Throws AppError when the peer did not take it in time: the
    // connection then carries nothing more.
    void sendData(std::optional<qint64> callId, QByteArrayView bytes, const std::optional<QString> &token)
    {
        if (m_broken)
            throw AppError(
                InBothLanguages(QStringLiteral("The answer was broken off."), QStringLiteral("انقطعت الإجابة.")));
        const QByteArray message = RemoteFrame::encode(RemoteWire::encodeDataHeader({callId, bytes.size()}));
        const std::array<char, RemoteFrame::HeaderSize> header = RemoteFrame::header(bytes.size());
        QByteArray start;
        if (!m_started) {
            std::vector<std::pair<QByteArray, QByteArray>> fields;
            if (token)
                fields.emplace_back(RemoteHttp::SessionHeader, token->toLatin1());
            if (!keepsConnection())
                fields.emplace_back("Connection", "close");
            start = HttpMessage::streamedResponseHead(200, RemoteHttp::FramesContentType, m_chunked, fields);
            m_started = true;
        }
        if (m_chunked)
            start += HttpMessage::chunkHeader(message.size() + qsizetype(header.size()) + bytes.size());
        if (!m_stream.sendAll({start, message, QByteArrayView(header.data(), header.size()), bytes,
                               m_chunked ? QByteArrayView("\r\n") : QByteArrayView()})) {
            m_broken = true;
            throw AppError(
                InBothLanguages(QStringLiteral("The peer took no byte of the answer for %1 ms."),
                                QStringLiteral("لم يستلم الطرف الآخر أي بايت من الإجابة خلال %1 مللي ثانية."))
                    .arg(m_stream.sendTimeout().count()));
        }
    }

    // Sends the reply's frame and ends the body; false when the answer was broken off or the peer
    // did not take the end.
    bool finish(QByteArrayView replyFrame)
    {
        if (m_broken)
            return false;
        if (!m_chunked)
            return m_stream.sendAll({replyFrame});
        return m_stream.sendAll({HttpMessage::chunkHeader(replyFrame.size()), replyFrame, "\r\n0\r\n\r\n"});
    }

    // Whether the connection may carry another request after the answer.
    bool keepsConnection() const { return m_chunked && m_keepAlive && !m_broken; }

private:
    RequestStream &m_stream;
    const bool m_chunked;
    const bool m_keepAlive;
    bool m_started = false;
    bool m_broken = false;
};

// httplib's listener with a connection loop and an HTTP reader of our own: a request has a
// deadline for the whole of it, connections are counted per address, and the backlog absorbs
// a burst.
class RemoteHttpServer : public httplib::Server
{
public:
    explicit RemoteHttpServer(HttpServerTransport &transport) : m_transport(transport) {}

    // httplib listens with a backlog of 5: a burst of connections beyond it is dropped.
    void widenBacklog() const { ::listen(svr_sock_, SOMAXCONN); }

private:
    bool process_and_close_socket(socket_t socket) override
    {
        bool peerMayBeSending = false;
        if (const auto connection = m_transport.admitConnection(socket, RemoteSocket::peerAddress(socket).host)) {
            HttpServerTransport::servedConnection = &**connection;
            peerMayBeSending = serve(socket);
            HttpServerTransport::servedConnection = nullptr;
            m_transport.releaseConnection(*connection);
        }
        closeConnection(socket, peerMayBeSending);
        return true;
    }

    // Answers whether the server ended the connection right after an answer, when the peer may
    // still be sending the request that it answered.
    bool serve(int socket)
    {
        RemoteSocket::setUnsentBound(socket, m_transport.m_options.unsentAnswerBytes);
        RequestStream stream(socket, m_transport.m_options);
        for (int served = 1; served <= KeepAliveRequests; ++served) {
            HttpServerTransport::setInCall(*HttpServerTransport::servedConnection, false);
            if (svr_sock_ == INVALID_SOCKET || !waitForRequest(stream))
                return false;
            stream.beginRequest();
            QByteArray headBytes;
            HttpServerTransport::Answer answer;
            bool keepAlive = false;
            switch (stream.input().readHead(HeadBytes, headBytes)) {
            case HttpMessage::Input::Result::Complete:
                keepAlive = answerHead(headBytes, stream, served < KeepAliveRequests, answer);
                break;
            case HttpMessage::Input::Result::TooLarge:
                m_transport.refuseRequest(answer, 400,
                                          InBothLanguages(QStringLiteral("The request's head is larger than %1 bytes."),
                                                          QStringLiteral("رأس الطلب أكبر من %1 بايت."))
                                              .arg(HeadBytes));
                answer.close = true;
                break;
            default:
                return false;
            }
            bool sent = answer.streamedWhole.value_or(false);
            if (!answer.streamedWhole) {
                std::vector<std::pair<QByteArray, QByteArray>> fields;
                if (answer.token)
                    fields.emplace_back(RemoteHttp::SessionHeader, answer.token->toLatin1());
                if (!keepAlive)
                    fields.emplace_back("Connection", "close");
                sent = stream.sendAll(
                    {HttpMessage::responseHead(answer.status, answer.contentType, answer.body.size(), fields),
                     answer.body});
            }
            answer.body = QByteArray();
            RemoteMemory::noteMessage(stream.requestBytes());
            if (!keepAlive || !sent) {
                RemoteMemory::releaseNow();
                return answer.close && sent;
            }
        }
        return false;
    }

    // Answers whether the connection can carry another request; an answer of frames has gone out
    // by then.
    bool answerHead(const QByteArray &headBytes, RequestStream &stream, bool mayKeepAlive,
                    HttpServerTransport::Answer &answer)
    {
        HttpMessage::Head head;
        try {
            head = HttpMessage::parseRequestHead(headBytes);
        } catch (const RemoteProtocolError &error) {
            m_transport.refuseRequest(answer, 400, SentText(error));
            answer.close = true;
            return false;
        }
        HttpRequestBody body(head, stream);
        HttpFramesAnswer frames(stream, head, mayKeepAlive);
        try {
            m_transport.answerRequest(head, body, frames, answer);
        } catch (const std::exception &error) {
            const QString message = QString::fromUtf8(error.what());
            m_transport.m_options.log(QStringLiteral("HTTP request failed: %1").arg(message));
            HttpServerTransport::respondError(answer, 500,
                                              InBothLanguages(message, QStringLiteral("تعذر على الخادم إجابة الطلب: %1")
                                                                           .arg(ArabicLineOf(SentText(error)))));
        }
        answer.close = answer.close || !body.isConsumed();
        if (frames.hasStarted()) {
            // A failure after the head cannot be told: the body is cut off with the connection.
            answer.streamedWhole = answer.status == 200 && frames.finish(answer.body);
            return *answer.streamedWhole && frames.keepsConnection() && !answer.close;
        }
        return !answer.close && head.keepsAlive() && mayKeepAlive;
    }

    // Between requests, once the peer has paused, the heaps give back what a large message left.
    static bool waitForRequest(RequestStream &stream)
    {
        if (RemoteMemory::releasePending() && !stream.hasBytesWithin(RemoteMemory::IdleBeforeRelease)) {
            RemoteMemory::releaseNow();
            return stream.receiveRequestWithin(KeepAliveTimeout - RemoteMemory::IdleBeforeRelease);
        }
        return stream.receiveRequestWithin(KeepAliveTimeout);
    }

    HttpServerTransport &m_transport;
};

thread_local HttpServerTransport::LiveConnection *HttpServerTransport::servedConnection = nullptr;

HttpServerTransport::HttpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options,
                                         UserBytesInFlight &userBytes)
    : m_dispatcher(dispatcher), m_options(options), m_userBytes(userBytes)
{}

HttpServerTransport::~HttpServerTransport()
{
    stop();
}

void HttpServerTransport::start()
{
    m_server = std::make_unique<RemoteHttpServer>(*this);
    // Every connection has a thread of its own while it is served.
    const auto threads = static_cast<size_t>(std::max(1, m_options.maxHttpConnections));
    m_server->new_task_queue = [this, threads] {
        return new ConnectionThreads(threads, [this] { endLongestWaitingConnection(); });
    };
    m_server->set_tcp_nodelay(true);
    // httplib's own options add SO_REUSEPORT, which lets a second server share the port
    // silently instead of failing to start.
    m_server->set_socket_options([](int socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });

    const std::string address = m_options.bindAddress.toStdString();
    errno = 0;
    int port = m_options.httpPort;
    if (port == 0)
        port = m_server->bind_to_any_port(address);
    else if (!m_server->bind_to_port(address, port))
        port = -1;
    if (port < 0) {
        const int error = errno;
        const QString reason =
            error != 0 ? QStringLiteral(": %1").arg(QString::fromLocal8Bit(std::strerror(error))) : QString();
        throw AppError(InBothLanguages(
            QStringLiteral("Could not listen on %1 HTTP port %2").arg(m_options.bindAddress).arg(m_options.httpPort)
                + reason,
            QStringLiteral("تعذر الاستماع على منفذ HTTP %2 للعنوان %1")
                    .arg(m_options.bindAddress)
                    .arg(m_options.httpPort)
                + reason));
    }
    m_server->widenBacklog();
    m_port = static_cast<quint16>(port);
    m_listener = std::thread([this] { m_server->listen_after_bind(); });
    if (!waitUntilRunning(*m_server)) {
        m_listener.join();
        throw AppError(InBothLanguages(QStringLiteral("The HTTP transport did not start on port %1."),
                                       QStringLiteral("لم يبدأ ناقل HTTP على المنفذ %1."))
                           .arg(m_port));
    }
    m_sweeper = std::thread([this] { sweepLoop(); });
}

void HttpServerTransport::beginStop()
{
    if (!m_listener.joinable())
        return;
    m_server->stop();
    // Connections waiting for a request wake to their end; a running call still answers.
    std::lock_guard lock(m_mutex);
    m_closingConnections = true;
    for (const LiveConnection &connection : m_connections)
        ::shutdown(connection.socket, SHUT_RD);
}

void HttpServerTransport::finishStop(Clock::time_point deadline)
{
    if (m_listener.joinable()) {
        {
            std::unique_lock lock(m_mutex);
            m_connectionReleased.wait_until(lock, deadline, [this] { return m_connections.empty(); });
            // A call still running has had its time: a send of its answer that waits for the peer
            // fails now, and the call ends at its next one. A connection closes only after it has
            // left the list, so no socket here belongs to another connection yet.
            for (const LiveConnection &connection : m_connections)
                ::shutdown(connection.socket, SHUT_RDWR);
        }
        // The listener's end waits for every connection's thread.
        m_listener.join();
    }
    if (m_sweeper.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_stopRequested.notify_all();
        m_sweeper.join();
    }
    std::map<QString, EntryPointer> sessions;
    {
        std::unique_lock lock(m_sessionsLock);
        sessions.swap(m_sessions);
    }
}

void HttpServerTransport::stop()
{
    beginStop();
    finishStop(Clock::now() + m_options.stopGrace);
}

std::optional<HttpServerTransport::LiveConnections::iterator>
HttpServerTransport::admitConnection(int socket, const QString &address)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closingConnections)
            return std::nullopt;
        const auto fromAddress = std::count_if(m_connections.begin(), m_connections.end(),
                                               [&](const LiveConnection &live) { return live.address == address; });
        if (address.isEmpty() || fromAddress < m_options.maxConnectionsPerAddress)
            return m_connections.emplace(m_connections.end(), socket, address);
    }
    const QString message =
        InBothLanguages(QStringLiteral("The server already serves its limit of %1 connections from %2."),
                        QStringLiteral("يخدم الخادم بالفعل أقصى عدد من الاتصالات من %2، وهو %1."))
            .arg(m_options.maxConnectionsPerAddress)
            .arg(address);
    m_options.log(QStringLiteral("Refused an HTTP connection: %1").arg(EnglishLineOf(message)));
    refuseConnection(socket, message);
    return std::nullopt;
}

void HttpServerTransport::releaseConnection(LiveConnections::iterator connection)
{
    {
        std::lock_guard lock(m_mutex);
        m_connections.erase(connection);
    }
    m_connectionReleased.notify_all();
}

void HttpServerTransport::setInCall(LiveConnection &connection, bool inCall)
{
    connection.since = Clock::now();
    connection.inCall = inCall;
}

void HttpServerTransport::endLongestWaitingConnection()
{
    std::lock_guard lock(m_mutex);
    LiveConnection *longest = nullptr;
    for (LiveConnection &connection : m_connections)
        if (!connection.inCall && !connection.ending && (!longest || connection.since.load() < longest->since.load()))
            longest = &connection;
    if (!longest)
        return;
    m_options.log(QStringLiteral("Ended an HTTP connection of %1 that waited for a request, to serve another.")
                      .arg(longest->address));
    // Its thread sees the end at once.
    ::shutdown(longest->socket, SHUT_RDWR);
    longest->ending = true;
}

bool HttpServerTransport::isExpired(const Entry &entry, Clock::time_point now) const
{
    return entry.activeCalls == 0 && now - entry.lastUsed.load() > m_options.sessionTimeout;
}

void HttpServerTransport::sweepLoop()
{
    const auto interval =
        std::clamp<std::chrono::milliseconds>(m_options.sessionTimeout / 4, std::chrono::milliseconds(10),
                                              std::chrono::milliseconds(60000));
    std::unique_lock lock(m_mutex);
    while (!m_stopRequested.wait_for(lock, interval, [this] { return m_stopping; })) {
        lock.unlock();
        std::vector<EntryPointer> ended;
        {
            std::unique_lock sessions(m_sessionsLock);
            const auto now = Clock::now();
            for (auto it = m_sessions.begin(); it != m_sessions.end();) {
                if (isExpired(*it->second, now)) {
                    ended.push_back(std::move(it->second));
                    it = m_sessions.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // The sessions' objects may take their time to go; nobody waits for the lock meanwhile.
        ended.clear();
        lock.lock();
    }
}

HttpServerTransport::EntryPointer HttpServerTransport::findSession(const QString &token, Answer &answer)
{
    {
        // A sweep or a filing holds the lock alone, so a session found alive here stays filed
        // once its call is counted.
        std::shared_lock lock(m_sessionsLock);
        const auto found = m_sessions.find(token);
        if (found != m_sessions.end() && !isExpired(*found->second, Clock::now())) {
            ++found->second->activeCalls;
            return found->second;
        }
    }
    EntryPointer ended;
    std::unique_lock lock(m_sessionsLock);
    const auto found = m_sessions.find(token);
    if (found == m_sessions.end() || isExpired(*found->second, Clock::now())) {
        if (found != m_sessions.end()) {
            ended = std::move(found->second);
            m_sessions.erase(found);
        }
        respondError(answer, 410, SessionExpiredText());
        return nullptr;
    }
    ++found->second->activeCalls;
    return found->second;
}

void HttpServerTransport::endCall(Entry &entry)
{
    entry.lastUsed = Clock::now();
    --entry.activeCalls;
}

void HttpServerTransport::refuseRequest(Answer &answer, int status, const QString &message) const
{
    const QString address = servedConnection ? servedConnection->address : QString();
    m_options.log(QStringLiteral("Refused an HTTP request of %1: %2").arg(address, EnglishLineOf(message)));
    respondError(answer, status, message);
}

bool HttpServerTransport::readBody(HttpRequestBody &body, quint32 limit, QByteArray &bytes, Answer &answer) const
{
    const auto refuse = [&](int status, const QString &message) {
        refuseRequest(answer, status, message);
        // The rest of the body is not read, so the connection cannot carry another request.
        answer.close = true;
        return false;
    };
    try {
        // A declared length is refused before a byte of the body is read; a chunked body is counted.
        if (body.declaresMoreThan(limit))
            return refuse(413, tooLargeMessage(limit));
        switch (body.read(limit, bytes)) {
        case HttpMessage::Input::Result::Complete:
            return true;
        case HttpMessage::Input::Result::TooLarge:
            return refuse(413, tooLargeMessage(limit));
        case HttpMessage::Input::Result::Malformed:
            return refuse(400, InBothLanguages(QStringLiteral("The request's body is not in well-formed chunks."),
                                               QStringLiteral("جسم الطلب ليس أجزاءً سليمة.")));
        default:
            return refuse(400, InBothLanguages(QStringLiteral("The request's body did not arrive whole."),
                                               QStringLiteral("لم يصل جسم الطلب كاملاً.")));
        }
    } catch (const RemoteProtocolError &error) {
        return refuse(400, SentText(error));
    }
}

std::optional<UserBytesInFlight::Reservation>
HttpServerTransport::reserveBody(const Entry &entry, HttpRequestBody &body, quint32 limit, Answer &answer) const
{
    qint64 bytes = 0;
    try {
        const HttpMessage::Framing &framing = body.framing();
        bytes = framing.kind == HttpMessage::Framing::Kind::Length  ? std::min<qint64>(framing.length, limit)
                : framing.kind == HttpMessage::Framing::Kind::Empty ? 0
                                                                    : limit;
    } catch (const RemoteProtocolError &error) {
        refuseRequest(answer, 400, SentText(error));
        answer.close = true;
        return std::nullopt;
    }
    std::optional<UserBytesInFlight::Reservation> reservation = m_userBytes.reserve(entry.user, bytes);
    if (!reservation) {
        refuseRequest(answer, 429, m_userBytes.refusal(bytes));
        // Read away unkept, so that the peer, which sends it whole before it reads, gets the
        // answer; a chunked body is not, and the connection cannot carry another request.
        answer.close = !body.skip();
    }
    return reservation;
}

std::optional<QString> HttpServerTransport::keepSession(const EntryPointer &entry, quint64 loginsBefore, Answer &answer)
{
    RemoteSession &session = entry->session;
    const bool loggedIn = session.loggedInUser().has_value();
    const auto filedUnderItsToken = [&] {
        const auto filed = m_sessions.find(session.id());
        return filed != m_sessions.end() && filed->second == entry;
    };
    endCall(*entry);
    if (loggedIn && session.logins() == loginsBefore) {
        std::shared_lock lock(m_sessionsLock);
        if (filedUnderItsToken())
            return session.id();
    }
    // A new login, a logout or a session that is not filed yet.
    std::unique_lock lock(m_sessionsLock);
    const bool isFiled = filedUnderItsToken();
    if (loggedIn && isFiled && session.logins() == loginsBefore)
        return session.id();
    if (isFiled)
        m_sessions.erase(session.id());
    if (!loggedIn)
        return std::nullopt;
    if (static_cast<int>(m_sessions.size()) >= m_options.maxHttpSessions) {
        const QString message = InBothLanguages(QStringLiteral("The server already holds its limit of %1 sessions."),
                                                QStringLiteral("يحتفظ الخادم بالفعل بأقصى عدد من الجلسات، وهو %1."))
                                    .arg(m_options.maxHttpSessions);
        m_options.log(
            QStringLiteral("Refused an HTTP session of %1: %2").arg(session.peerAddress(), EnglishLineOf(message)));
        respondError(answer, 503, message);
        return std::nullopt;
    }
    session.setId(NewSessionToken());
    entry->user = *session.loggedInUser();
    m_sessions.emplace(session.id(), entry);
    return session.id();
}

void HttpServerTransport::answerRequest(const HttpMessage::Head &head, HttpRequestBody &body, HttpFramesAnswer &frames,
                                        Answer &answer)
{
    if (head.method != "POST" || head.path != RemoteHttp::CallPath) {
        respondError(answer, 404, unknownPathMessage());
        // A small body is read away, so that the connection carries the next request.
        QByteArray ignored;
        if (!body.declaresMoreThan(m_options.maxAnonymousMessageBytes))
            body.read(m_options.maxAnonymousMessageBytes, ignored);
        return;
    }
    const std::optional<QByteArrayView> type = head.field("Content-Type");
    if (type && type->startsWith("multipart/form-data")) {
        refuseRequest(answer, 400,
                      InBothLanguages(QStringLiteral("A call is sent as %1."),
                                      QStringLiteral("يُرسل الاستدعاء بصيغة %1."))
                          .arg(QLatin1String(RemoteHttp::ContentType)));
        answer.close = true;
        return;
    }
    handleCall(head, body, frames, answer);
}

void HttpServerTransport::handleCall(const HttpMessage::Head &head, HttpRequestBody &requestBody,
                                     HttpFramesAnswer &frames, Answer &answer)
{
    // The session is known before the body is read: a peer that has not logged in may send
    // only a small one, and nothing of it is parsed before it has arrived whole.
    const std::optional<QByteArrayView> tokenField = head.field(RemoteHttp::SessionHeader);
    const QString token = tokenField ? QString::fromLatin1(*tokenField) : QString();
    EntryPointer entry;
    if (!token.isEmpty() && !(entry = findSession(token, answer)))
        return;
    auto finish = qScopeGuard([&] {
        if (entry)
            endCall(*entry);
    });
    const quint32 limit = m_options.messageLimit(entry != nullptr);
    std::optional<UserBytesInFlight::Reservation> reservation;
    if (entry && !(reservation = reserveBody(*entry, requestBody, limit, answer)))
        return;
    QByteArray body;
    if (!readBody(requestBody, limit, body, answer))
        return;
    const QString address = servedConnection ? servedConnection->address : QString();
    RemoteCall call;
    try {
        call = RemoteWire::decodeCall(body, RemoteTransport::Http);
    } catch (const RemoteProtocolError &error) {
        refuseRequest(answer, 400, SentText(error));
        return;
    }
    body = QByteArray();
    if (servedConnection)
        setInCall(*servedConnection, true);
    if (!entry) {
        entry = std::make_shared<Entry>(NewSessionToken());
        entry->session.setPeerAddress(address);
        ++entry->activeCalls;
    }
    QList<RemoteValue> progress;
    const RemoteProgressSink collect = [&progress](const RemoteValue &value) { progress.append(value); };
    // The session's token goes with the head of an answer of frames: its call logs no one in.
    const std::optional<QString> sessionToken = token.isEmpty() ? std::nullopt : std::optional<QString>(token);
    const RemoteDataSink sendData = [&](QByteArrayView bytes) {
        if (bytes.size() > qsizetype(m_options.maxMessageBytes))
            throw AppError(InBothLanguages(QStringLiteral("Data of %1 bytes exceeds the limit of %2 bytes."),
                                           QStringLiteral("بيانات من %1 بايت تتجاوز الحد الأقصى وهو %2 بايت."))
                               .arg(bytes.size())
                               .arg(m_options.maxMessageBytes));
        frames.sendData(call.id, bytes, sessionToken);
    };
    RemoteReply reply;
    {
        std::lock_guard lock(entry->session.callMutex());
        // A login while this request waited gave the session a new token.
        if (!token.isEmpty() && entry->session.id() != token) {
            respondError(answer, 410, SessionExpiredText());
            return;
        }
        const quint64 loginsBefore = entry->session.logins();
        reply = m_closingConnections ? RemoteWire::closingReply(call.id)
                                     : m_dispatcher.dispatch(entry->session, call, collect, sendData);
        finish.dismiss(); // keepSession ends the call
        answer.token = keepSession(entry, loginsBefore, answer);
    }
    reply.progress = std::move(progress);
    if (frames.hasStarted()) {
        // The head has gone: the reply is the last frame.
        answer.status = 200;
        answer.contentType = RemoteHttp::FramesContentType;
        answer.body = RemoteFrame::encode(RemoteWire::encodeReply(reply));
        return;
    }
    if (answer.status == 503)
        return;
    answer.contentType = RemoteHttp::ContentType;
    answer.body = RemoteWire::encodeReply(reply);
}

void HttpServerTransport::respondError(Answer &answer, int status, const QString &message)
{
    answer.status = status;
    answer.contentType = RemoteHttp::ContentType;
    answer.body = RemoteWire::encodeReply(RemoteWire::errorReply(std::nullopt, message));
    answer.token.reset();
}
