#include "server/startup/TServerContainer.h"

#include "server/remote/ServerMethods.h"
#include "server/startup/ServerLog.h"
#include "server/startup/ServerPorts.h"

TServerContainer::TServerContainer(Tx11AdoConnection &connection) : m_connection(connection) {}

TServerContainer::~TServerContainer()
{
    Stop();
}

void TServerContainer::Start(const ServerPorts &ports)
{
    Stop();
    RemoteServerOptions options;
    options.bindAddress = ports.address;
    options.tcpPort = static_cast<quint16>(ports.TCP);
    options.httpPort = static_cast<quint16>(ports.HTTP);
    options.log = &ServerLogLine;
    auto server = std::make_unique<RemoteServer>(ServerDispatcher(m_connection), options);
    server->start();
    Server = std::move(server);
}

void TServerContainer::Stop()
{
    if (Server)
        Server->stop();
    Server.reset();
}
