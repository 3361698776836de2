#include "server/startup/TServerContainer.h"

#include "platform/db/ClientPolicy.h"
#include "server/remote/ServerMethods.h"
#include "server/startup/ServerLimits.h"
#include "server/startup/ServerLog.h"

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
    options.endRunningWorkBy = &db::clientpolicy::endClientStatementsBy;
    ReadServerLimits(options);
    ReadSpillLimits();
    ReadStatementLimits();
    auto server = std::make_unique<RemoteServer>(ServerDispatcher(m_connection), options);
    server->start();
    m_ports = ports;
    // A port 0 was a free one: serve again on the same one.
    m_ports.TCP = server->tcpPort();
    m_ports.HTTP = server->httpPort();
    Server = std::move(server);
    m_started = true;
}

void TServerContainer::Stop()
{
    if (Server)
        Server->stop();
    Server.reset();
}

bool TServerContainer::MaySwapDatabase()
{
    // Each transport thread closes its database connection as it ends, and stopping joins
    // them all, so once it returns no session and no connection of theirs is left.
    if (Server)
        ServerLogLine(QStringLiteral("The server closes every session to replace its database."));
    Stop();
    return true;
}

void TServerContainer::Resume()
{
    if (Server || !m_started)
        return;
    try {
        Start(m_ports);
        ServerLogLine(QStringLiteral("The database was not replaced; the server serves again."));
    } catch (const AppError &error) {
        ServerLogLine(QStringLiteral("The server could not serve again: %1").arg(error.message()));
    }
}
