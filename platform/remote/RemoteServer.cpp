#include "platform/remote/RemoteServer.h"

#include "platform/remote/HttpServerTransport.h"
#include "platform/remote/RemoteMemory.h"
#include "platform/remote/RemoteSocket.h"
#include "platform/remote/TcpServerTransport.h"

RemoteServer::RemoteServer(RemoteDispatcher dispatcher, RemoteServerOptions options)
    : m_dispatcher(std::move(dispatcher)), m_options(std::move(options)), m_userBytes(m_options.maxUserBytesInFlight)
{
    if (!m_options.log)
        m_options.log = [](const QString &) {};
    if (!m_options.endRunningWorkBy)
        m_options.endRunningWorkBy = [](std::chrono::steady_clock::time_point) {};
}

RemoteServer::~RemoteServer()
{
    stop();
}

void RemoteServer::start()
{
    if (isRunning())
        return;
    RemoteSocket::ignoreBrokenPipeSignal();
    RemoteMemory::keepLargeBuffersOutOfTheHeap();
    auto tcp = std::make_unique<TcpServerTransport>(m_dispatcher, m_options, m_userBytes);
    auto http = std::make_unique<HttpServerTransport>(m_dispatcher, m_options, m_userBytes);
    tcp->start();
    http->start(); // a failure here stops the TCP transport through its destructor
    m_tcp = std::move(tcp);
    m_http = std::move(http);
}

void RemoteServer::stop()
{
    // Neither transport takes a call from here on, and the running calls of both share one
    // deadline: the stop's time does not add up over the transports.
    const auto deadline = std::chrono::steady_clock::now() + m_options.stopGrace;
    m_options.endRunningWorkBy(deadline);
    if (m_tcp)
        m_tcp->beginStop();
    if (m_http)
        m_http->beginStop();
    if (m_http)
        m_http->finishStop(deadline);
    if (m_tcp)
        m_tcp->finishStop(deadline);
    m_http.reset();
    m_tcp.reset();
    m_options.endRunningWorkBy(std::chrono::steady_clock::time_point::max());
}

quint16 RemoteServer::tcpPort() const
{
    return m_tcp ? m_tcp->port() : 0;
}

quint16 RemoteServer::httpPort() const
{
    return m_http ? m_http->port() : 0;
}
