#pragma once

#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteServer.h"
#include "server/startup/TDM.h"
#include "tests/support/TempFolder.h"

#include <memory>

// The server's dispatch table over a fresh database of the system, served on loopback TCP by
// the real transport, with one extra method that logs a session in as a user id: the session
// gate of the server stays as it is for every other call.
class ServedData
{
public:
    ServedData();
    ~ServedData();

    QString databasePath() const;
    Tx11AdoConnection &connection() { return m_dm.Conn; }
    // A new session, logged in as the user.
    std::unique_ptr<RemoteConnection> login(int userId) const;

private:
    TempFolder m_folder;
    TDM m_dm;
    std::unique_ptr<RemoteServer> m_server;
};
