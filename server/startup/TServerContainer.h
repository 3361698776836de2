#pragma once

#include "platform/remote/RemoteServer.h"
#include "server/startup/ServerPorts.h"

#include <memory>

class Tx11AdoConnection;

// The remote-method server with its TCP and HTTP transports over the server's classes.
class TServerContainer
{
public:
    explicit TServerContainer(Tx11AdoConnection &connection);
    ~TServerContainer();

    // Opens both ports. Throws AppError when either cannot be opened; nothing listens then.
    void Start(const ServerPorts &ports);
    void Stop();
    bool IsServing() const { return Server != nullptr; }
    // The ports opened by the last start.
    const ServerPorts &Ports() const { return m_ports; }

    // Asked just before the database file is replaced: stops taking connections and calls,
    // lets the running calls answer for the stop's grace at most (RemoteServerOptions), then
    // closes every session, TCP and HTTP, with the database connections of their threads.
    // True once none is left; the server then stays closed until Resume.
    bool MaySwapDatabase();
    // Serves again on the ports of the last start after a swap that did not happen. A port
    // that cannot be opened again is logged.
    void Resume();

private:
    Tx11AdoConnection &m_connection;
    ServerPorts m_ports;
    bool m_started = false;
    std::unique_ptr<RemoteServer> Server;
};
