/*
 * Gives each test a fresh database on the shared server, with a clerk account added beside the
 * administrator. Sessions are opened on demand, either bare or logged in through the user-security
 * proxy. The fixture keeps its own connection to the same file, so a test can arrange rows and
 * check them next to the server.
 */
#include "tests/client/core/ServedDataFixture.h"

#include "client/core/ServerMethodProxies.h"
#include "tests/server/support/SharedServer.h"

#include <stdexcept>

ServedData::ServedData() : m_server(SharedServer::Fresh())
{
    // Opens the same file the server serves, so rows inserted through this connection are seen by
    // the server's sessions.
    m_dm.Conn.Open(databasePath());
    // The clerk's password is the administrator's: the stored hash serves both.
    m_dm.Conn.connection()->execute(QStringLiteral(
                                        "INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                        "SELECT ?1, 1, 'Clerk', User_pass, 0 FROM secUsers WHERE User_id = ?2"),
                                    {ClerkId, AdminId});
}

void ServedData::restartServer()
{
    SharedServer::Restart();
}

std::unique_ptr<RemoteConnection> ServedData::login(int userId, RemoteTransport transport) const
{
    // Any id other than AdminId logs in as the clerk, so login(5) also gives a clerk session.
    const QString name = userId == AdminId ? QStringLiteral("Admin") : QStringLiteral("Clerk");
    auto connection = connect(transport);
    TUserSecurityClient security(*connection);
    // Both accounts take AdminPassword because the constructor copies the administrator's stored
    // hash into the clerk's row.
    if (!security.Login_User(name, ServerProcess::AdminPassword))
        throw std::runtime_error("the test account could not log in");
    return connection;
}

std::unique_ptr<RemoteConnection> ServedData::connect(RemoteTransport transport) const
{
    return m_server.connect(transport);
}
