#include "tests/client/core/ServedDataFixture.h"

#include "client/core/ServerMethodProxies.h"
#include "foundation/utils/Encodings.h"
#include "server/security/PasswordHash.h"

#include <stdexcept>

ServedData::ServedData()
{
    m_dm.Conn.Open(databasePath());
    m_dm.Conn.connection()->execute(
        QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) VALUES (?, 1, 'Clerk', ?, 0)"),
        {ClerkId, HashPassword(ServerProcess::AdminPassword)});
    if (!m_server.start())
        throw std::runtime_error("the server did not start: " + m_server.errorOutput().toStdString());
}

ServedData::~ServedData()
{
    m_server.stop();
}

void ServedData::restartServer()
{
    m_server.stop();
    if (!m_server.start())
        throw std::runtime_error("the server did not start again: " + m_server.errorOutput().toStdString());
}

std::unique_ptr<RemoteConnection> ServedData::login(int userId, RemoteTransport transport) const
{
    const QString name = userId == AdminId ? QStringLiteral("Admin") : QStringLiteral("Clerk");
    auto connection = connect(transport);
    TUserSecurityClient security(*connection);
    if (!security.Login_User(EncodeUrlLetterPairs(name), EncodeUrlLetterPairs(ServerProcess::AdminPassword)))
        throw std::runtime_error("the test account could not log in");
    return connection;
}

std::unique_ptr<RemoteConnection> ServedData::connect(RemoteTransport transport) const
{
    return m_server.connect(transport);
}
