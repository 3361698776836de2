#pragma once

#include "platform/remote/RemoteServer.h"

#include <memory>

class Tx11AdoConnection;
struct ServerPorts;

// The remote-method server with its TCP and HTTP transports over the server's classes.
class TServerContainer
{
public:
    explicit TServerContainer(Tx11AdoConnection &connection);
    ~TServerContainer();

    // Opens both ports. Throws AppError when either cannot be opened; nothing listens then.
    void Start(const ServerPorts &ports);
    void Stop();

private:
    Tx11AdoConnection &m_connection;
    std::unique_ptr<RemoteServer> Server;
};
