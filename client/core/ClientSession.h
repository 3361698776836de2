#pragma once

#include "client/core/RemoteData.h"
#include "client/core/ServerMethodProxies.h"
#include "platform/remote/RemoteConnection.h"

#include <memory>

// The client's link to the server: one open connection, the remote data over it and the two
// method proxies. The data module makes a new one at every successful connection and makes it
// the current session; screens reach it through CurrentSession().
class ClientSession
{
public:
    explicit ClientSession(std::unique_ptr<RemoteConnection> connection);
    ~ClientSession();
    ClientSession(const ClientSession &) = delete;
    ClientSession &operator=(const ClientSession &) = delete;

    RemoteConnection &connection() const { return *m_connection; }
    ClientRemoteData &data() { return m_data; }
    // What the screens hand to their rules.
    ScreenLookups &lookups() { return m_lookups; }
    TMethodAdminClient &methodAdmin() { return m_methodAdmin; }
    TUserSecurityClient &userSecurity() { return m_userSecurity; }

private:
    std::unique_ptr<RemoteConnection> m_connection;
    ClientRemoteData m_data;
    RemoteLookups m_lookups;
    TMethodAdminClient m_methodAdmin;
    TUserSecurityClient m_userSecurity;
};

// The session the screens use; AppError "Not connected to the server." when there is none.
// Window thread only.
ClientSession &CurrentSession();
bool HasCurrentSession();
// Makes the session current (nullptr: none). The caller keeps ownership; a session that is
// destroyed while current stops being current.
void SetCurrentSession(ClientSession *session);
