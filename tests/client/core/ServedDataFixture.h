#pragma once

#include "platform/remote/RemoteConnection.h"
#include "server/startup/TDM.h"
#include "tests/server/support/ServerProcess.h"

#include <memory>

// The real DravenorSvr on loopback (the test program's one, SharedServer.h) over a fresh
// database of the system with two accounts: the set-up's administrator (user 2) and a clerk
// (user 3) of the same password. The test keeps a connection of its own to the database file to
// arrange rows and check what was stored.
class ServedData
{
public:
    static constexpr int AdminId = 2;
    static constexpr int ClerkId = 3;

    ServedData();

    QString databasePath() const { return m_server.databasePath(); }
    Tx11AdoConnection &connection() { return m_dm.Conn; }
    // A new session, logged in through Login_User as that account.
    std::unique_ptr<RemoteConnection> login(int userId, RemoteTransport transport = RemoteTransport::Tcp) const;
    // A new session that has not logged in.
    std::unique_ptr<RemoteConnection> connect(RemoteTransport transport = RemoteTransport::Tcp) const;
    // Stops the server and starts it again on the same database, which makes it read its
    // settings anew; the sessions made before are gone.
    void restartServer();
    // The server program's process id.
    qint64 serverProcessId() const { return m_server.processId(); }

private:
    ServerProcess &m_server;
    TDM m_dm;
};
