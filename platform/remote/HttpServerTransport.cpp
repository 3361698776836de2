/*
 * Starts and stops the HTTP listener. start builds the RemoteHttpServer over the admission and
 * call handler and binds it. It then runs the listen loop on m_listener and waits until httplib
 * reports it running before starting the session sweeper. Stopping comes in two steps: beginStop
 * stops the listener and admission, and finishStop waits for admission up to a deadline, joins the
 * listener and ends the sessions.
 */
#include "platform/remote/HttpServerTransport.h"

#include "platform/core/BothLanguages.h"
#include "platform/remote/HttpConnectionThreads.h"
#include "platform/remote/RemoteHttpServer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace {

// httplib sets is_running only once its listening thread has begun; a stop() before that
// would be lost and leave the thread running.
bool waitUntilRunning(const httplib::Server &server)
{
    // Checks every millisecond for about five seconds at most; the result tells whether the
    // listening thread got going.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running();
}

} // namespace

// m_admission and m_sessions are built before m_calls, which takes them, because the members are
// declared in that order.
HttpServerTransport::HttpServerTransport(const RemoteDispatcher &dispatcher, const RemoteServerOptions &options,
                                         UserBytesInFlight &userBytes)
    : m_options(options),
      m_admission(options, QStringLiteral("HTTP")),
      m_sessions(options),
      m_calls(dispatcher, options, userBytes, m_sessions, m_admission)
{}

HttpServerTransport::~HttpServerTransport()
{
    // When the listener never started, stop skips it, but the sessions are still stopped.
    stop();
}

void HttpServerTransport::start()
{
    m_server = std::make_unique<RemoteHttpServer>(m_options, m_admission, m_calls);
    // Every connection has a thread of its own while it is served.
    const auto threads = static_cast<size_t>(std::max(1, m_options.maxHttpConnections));
    // httplib asks for the queue through this factory when it starts listening, so the thread
    // count is captured by value.
    m_server->new_task_queue = [this, threads] {
        return new HttpConnectionThreads(threads, [this] { m_admission.endLongestWaiting(); });
    };
    m_server->set_tcp_nodelay(true);
    // httplib's own options add SO_REUSEPORT, which lets a second server share the port
    // silently instead of failing to start.
    m_server->set_socket_options([](int socket) {
        // Only SO_REUSEADDR is set, so binding a port that another live server holds still fails.
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });

    const std::string address = m_options.bindAddress.toStdString();
    // errno is cleared so that a bind failure that sets none is reported without a stale reason.
    errno = 0;
    int port = m_options.httpPort;
    // Port 0 lets the system pick one, and bind_to_any_port returns it or a negative value; a
    // failed fixed bind is mapped to -1 so both cases share the check below.
    if (port == 0)
        port = m_server->bind_to_any_port(address);
    else if (!m_server->bind_to_port(address, port))
        port = -1;
    if (port < 0) {
        const int error = errno;
        // The system's reason is appended to both languages' messages; the message names the
        // configured port, which is 0 when any port was asked for.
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
    // The port is kept only after a successful bind.
    m_port = static_cast<quint16>(port);
    m_listener = std::thread([this] { m_server->listen_after_bind(); });
    if (!waitUntilRunning(*m_server)) {
        // Joining leaves m_listener not joinable, so a later stop skips the listener.
        m_listener.join();
        throw AppError(InBothLanguages(QStringLiteral("The HTTP transport did not start on port %1."),
                                       QStringLiteral("لم يبدأ ناقل HTTP على المنفذ %1."))
                           .arg(m_port));
    }
    // The sweeper starts only once the listener runs; a failed start leaves it unstarted.
    m_sessions.startSweeping();
}

void HttpServerTransport::beginStop()
{
    // Before start and after finishStop this does nothing.
    if (!m_listener.joinable())
        return;
    // The listener stops taking connections before admission begins refusing calls and ending
    // waiting connections.
    m_server->stop();
    m_admission.beginStop();
}

void HttpServerTransport::finishStop(Clock::time_point deadline)
{
    if (m_listener.joinable()) {
        // Admission is finished first, so that the connections end and the join below can return.
        m_admission.finishStop(deadline);
        // The listener's end waits for every connection's thread.
        m_listener.join();
    }
    // Runs even when no listener started, emptying the sessions.
    m_sessions.stop();
}

void HttpServerTransport::stop()
{
    beginStop();
    // The grace is counted from the moment stopping began.
    finishStop(Clock::now() + m_options.stopGrace);
}
