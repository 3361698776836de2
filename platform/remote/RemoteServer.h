#pragma once

#include "platform/remote/RemoteDispatcher.h"
#include "platform/remote/RemoteServerOptions.h"
#include "platform/remote/UserBytesInFlight.h"

#include <memory>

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
    // Closes both ports, lets the running calls answer for the options' stop grace at most, then
    // ends every connection and session, however slowly their peers read, and waits for their
    // threads.
    void stop();
    bool isRunning() const { return m_tcp != nullptr; }

    quint16 tcpPort() const;
    quint16 httpPort() const;

private:
    RemoteDispatcher m_dispatcher;
    RemoteServerOptions m_options;
    UserBytesInFlight m_userBytes;
    std::unique_ptr<TcpServerTransport> m_tcp;
    std::unique_ptr<HttpServerTransport> m_http;
};
