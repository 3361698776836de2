#pragma once

#include "platform/remote/RemoteDispatcher.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

struct RemoteServerOptions
{
    QString bindAddress = QStringLiteral("0.0.0.0");
    quint16 tcpPort = 0; // 0: a free port, read back with RemoteServer::tcpPort()
    quint16 httpPort = 0;
    // The largest TCP frame and HTTP request body that is accepted.
    quint32 maxMessageBytes = 32 * 1024 * 1024;
    int maxTcpConnections = 100;
    int maxHttpSessions = 1000;
    int httpWorkerThreads = 8;
    std::chrono::milliseconds sessionTimeout{1200000}; // HTTP sessions end after this idle time
    // Where the transports report refused peers and broken messages; called from their threads.
    std::function<void(const QString &)> log;
};

class TcpServerTransport;
class HttpServerTransport;

// The remote-method server: the TCP and the HTTP transport over one dispatch table.
class RemoteServer
{
public:
    RemoteServer(RemoteDispatcher dispatcher, RemoteServerOptions options);
    ~RemoteServer();
    RemoteServer(const RemoteServer &) = delete;
    RemoteServer &operator=(const RemoteServer &) = delete;

    // Opens both ports and serves. Throws AppError when a port cannot be opened; nothing is
    // left listening then.
    void start();
    // Closes both ports, ends every connection and session and waits for their threads.
    void stop();
    bool isRunning() const { return m_tcp != nullptr; }

    quint16 tcpPort() const;
    quint16 httpPort() const;

private:
    RemoteDispatcher m_dispatcher;
    RemoteServerOptions m_options;
    std::unique_ptr<TcpServerTransport> m_tcp;
    std::unique_ptr<HttpServerTransport> m_http;
};
