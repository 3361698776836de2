#pragma once

#include "client/core/RemoteData.h"
#include "client/core/ServerMethodProxies.h"
#include "platform/remote/RemoteConnection.h"

#include <functional>
#include <memory>

// The client's link to the server: one connection, the remote data over it and the two method
// proxies. The data module makes a new one at the first connection and after a change of user
// and makes it the current session; screens reach it through CurrentSession(). After a lost
// connection the same session connects again, so that open screens stay bound to it.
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
    TMethodAdminClient &methodAdmin() { return m_data.admin(); }
    TUserSecurityClient &userSecurity() { return m_userSecurity; }

    // Who hears of a lost connection, with the failure's text; a call then throws
    // ServerConnectionLost. Without a listener a call throws the ConnectionLost itself.
    void setLossListener(std::function<void(const QString &reason)> listener) { m_lossListener = std::move(listener); }

private:
    std::unique_ptr<RemoteConnection> m_connection;
    ClientRemoteData m_data;
    RemoteLookups m_lookups;
    TUserSecurityClient m_userSecurity;
    std::function<void(const QString &)> m_lossListener;
};

// The session the screens use; AppError "Not connected to the server." when there is none.
// Window thread only.
ClientSession &CurrentSession();
bool HasCurrentSession();
// Makes the session current (nullptr: none). The caller keeps ownership; a session that is
// destroyed while current stops being current.
void SetCurrentSession(ClientSession *session);
