#include "platform/remote/HttpServerTransport.h"

#include "platform/remote/RemoteHttp.h"

#include <QScopeGuard>
#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <vector>

namespace {

// httplib sets is_running only once its listening thread has begun; a stop() before that
// would be lost and leave the thread running.
bool waitUntilRunning(const httplib::Server &server)
{
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

QString statusMessage(int status, quint32 maxBytes)
{
    switch (status) {
    case 404:
        return QStringLiteral("Unknown path: calls go to POST %1.").arg(QLatin1String(RemoteHttp::CallPath));
    case 413:
        return QStringLiteral("The request is larger than %1 bytes.").arg(maxBytes);
    default:
        return QStringLiteral("The request failed with HTTP status %1.").arg(status);
    }
}

} // namespace

HttpServerTransport::HttpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options)
    : m_dispatcher(dispatcher), m_options(options)
{}

HttpServerTransport::~HttpServerTransport()
{
    stop();
}

void HttpServerTransport::start()
{
    m_server = std::make_unique<httplib::Server>();
    const int threads = std::max(1, m_options.httpWorkerThreads);
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    m_server->set_payload_max_length(m_options.maxMessageBytes);
    m_server->set_tcp_nodelay(true);
    // httplib's own options add SO_REUSEPORT, which lets a second server share the port
    // silently instead of failing to start.
    m_server->set_socket_options([](int socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    // stop() waits for idle keep-alive connections; a short wait keeps shutdown quick.
    m_server->set_keep_alive_timeout(1);
    m_server->set_keep_alive_max_count(1000);
    m_server->Post(RemoteHttp::CallPath, [this](const httplib::Request &request, httplib::Response &response) {
        handleCall(request, response);
    });
    m_server->set_error_handler([this](const httplib::Request &, httplib::Response &response) {
        if (response.body.empty())
            respondError(response, response.status, statusMessage(response.status, m_options.maxMessageBytes));
    });
    m_server->set_exception_handler(
        [this](const httplib::Request &, httplib::Response &response, std::exception_ptr error) {
            QString message = QStringLiteral("The server failed to handle the request.");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &exception) {
                message = QString::fromUtf8(exception.what());
            } catch (...) {
            }
            m_options.log(QStringLiteral("HTTP request failed: %1").arg(message));
            respondError(response, 500, message);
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
        QString message
            = QStringLiteral("Could not listen on %1 HTTP port %2").arg(m_options.bindAddress).arg(m_options.httpPort);
        if (error != 0)
            message += QStringLiteral(": %1").arg(QString::fromLocal8Bit(std::strerror(error)));
        throw AppError(message);
    }
    m_port = static_cast<quint16>(port);
    m_listener = std::thread([this] { m_server->listen_after_bind(); });
    if (!waitUntilRunning(*m_server)) {
        m_listener.join();
        throw AppError(QStringLiteral("The HTTP transport did not start on port %1.").arg(m_port));
    }
    m_sweeper = std::thread([this] { sweepLoop(); });
}

void HttpServerTransport::stop()
{
    if (m_listener.joinable()) {
        m_server->stop();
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
        std::lock_guard lock(m_mutex);
        sessions.swap(m_sessions);
    }
}

bool HttpServerTransport::isExpired(const Entry &entry, Clock::time_point now) const
{
    return entry.activeCalls == 0 && now - entry.lastUsed > m_options.sessionTimeout;
}

void HttpServerTransport::sweepLoop()
{
    const auto interval = std::clamp<std::chrono::milliseconds>(
        m_options.sessionTimeout / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(60000));
    std::unique_lock lock(m_mutex);
    while (!m_stopRequested.wait_for(lock, interval, [this] { return m_stopping; })) {
        std::vector<EntryPointer> ended;
        const auto now = Clock::now();
        for (auto it = m_sessions.begin(); it != m_sessions.end();) {
            if (isExpired(*it->second, now)) {
                ended.push_back(std::move(it->second));
                it = m_sessions.erase(it);
            } else {
                ++it;
            }
        }
        // The sessions' objects may take their time to go; nobody waits for the lock meanwhile.
        lock.unlock();
        ended.clear();
        lock.lock();
    }
}

HttpServerTransport::EntryPointer HttpServerTransport::beginCall(const httplib::Request &request,
                                                                 httplib::Response &response)
{
    const QString token = QString::fromStdString(request.get_header_value(RemoteHttp::SessionHeader));
    EntryPointer ended;
    std::lock_guard lock(m_mutex);
    EntryPointer entry;
    if (token.isEmpty()) {
        if (static_cast<int>(m_sessions.size()) >= m_options.maxHttpSessions) {
            const QString message
                = QStringLiteral("The server already holds its limit of %1 sessions.").arg(m_options.maxHttpSessions);
            m_options.log(QStringLiteral("Refused an HTTP session of %1: %2")
                              .arg(QString::fromStdString(request.remote_addr), message));
            respondError(response, 503, message);
            return nullptr;
        }
        entry = std::make_shared<Entry>(NewSessionToken());
        entry->session.setPeerAddress(QString::fromStdString(request.remote_addr));
        m_sessions.emplace(entry->session.id(), entry);
    } else {
        const auto found = m_sessions.find(token);
        if (found == m_sessions.end() || isExpired(*found->second, Clock::now())) {
            if (found != m_sessions.end()) {
                ended = std::move(found->second);
                m_sessions.erase(found);
            }
            respondError(response, 410, QStringLiteral("The session is unknown or has expired."));
            return nullptr;
        }
        entry = found->second;
    }
    ++entry->activeCalls;
    return entry;
}

void HttpServerTransport::endCall(Entry &entry)
{
    std::lock_guard lock(m_mutex);
    --entry.activeCalls;
    entry.lastUsed = Clock::now();
}

void HttpServerTransport::handleCall(const httplib::Request &request, httplib::Response &response)
{
    RemoteCall call;
    try {
        call = RemoteWire::decodeCall(QByteArrayView(request.body.data(), request.body.size()), RemoteTransport::Http);
    } catch (const RemoteProtocolError &error) {
        m_options.log(QStringLiteral("Refused an HTTP request of %1: %2")
                          .arg(QString::fromStdString(request.remote_addr), error.message()));
        respondError(response, 400, error.message());
        return;
    }
    const EntryPointer entry = beginCall(request, response);
    if (!entry)
        return;
    const auto finish = qScopeGuard([&] { endCall(*entry); });
    QList<RemoteValue> progress;
    const RemoteProgressSink collect = [&progress](const RemoteValue &value) { progress.append(value); };
    RemoteReply reply;
    {
        std::lock_guard lock(entry->session.callMutex());
        reply = m_dispatcher.dispatch(entry->session, call, collect);
    }
    reply.progress = std::move(progress);
    response.set_header(RemoteHttp::SessionHeader, entry->session.id().toStdString());
    response.set_content(RemoteWire::encodeReply(reply).toStdString(), RemoteHttp::ContentType);
}

void HttpServerTransport::respondError(httplib::Response &response, int status, const QString &message) const
{
    response.status = status;
    response.set_content(RemoteWire::encodeReply(RemoteWire::errorReply(std::nullopt, message)).toStdString(),
                         RemoteHttp::ContentType);
}
