#pragma once

#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteDispatcher.h"
#include "platform/remote/RemoteServer.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/security/LoginThrottle.h"
#include "tests/server/support/QuickPasswordHashes.h"
#include "tests/support/TempFolder.h"

#include <QString>

#include <memory>

// A database made as the set-up makes it (administrators group 1, Admin 2 with the password
// AdminPassword), with two accounts more: the user "clerk" (3) in the administrators group
// without any administration right, and the group "Techs" (4) with its user "tech" (5), both
// with the password OtherPassword, all hashed at the lowest cost. Program paths point into the
// fixture's folder, so the log is written there. Calls go through the server's dispatch table,
// which checks each method's need before it runs.
class SecurityFixture
{
public:
    static inline const QString AdminPassword = QStringLiteral("s3cret Pé سر");
    static inline const QString OtherPassword = QStringLiteral("other-pw");

    explicit SecurityFixture(LoginLimits limits = {});

    Tx11AdoConnection &conn() { return m_conn; }
    const QString &databasePath() const { return m_databasePath; }
    QString logText() const;

    // A new session of the security class, over the same dispatch table.
    std::unique_ptr<RemoteSession> newSession();
    // Calls TUserSecurity.<method>; UL arguments must be encoded by the caller.
    RemoteReply call(RemoteSession &session, const QString &method, const QList<RemoteValue> &args = {});
    // The result of a call that must succeed.
    RemoteValue result(RemoteSession &session, const QString &method, const QList<RemoteValue> &args = {});
    // A session logged in as the user; fails the test unless the login succeeds.
    std::unique_ptr<RemoteSession> loggedIn(const QString &userName, const QString &password);

    // Serves the class over TCP and HTTP on free loopback ports, and a new connection to it.
    void startServer();
    std::unique_ptr<RemoteConnection> connect(RemoteTransport transport);

private:
    QuickPasswordHashes m_quickHashes;
    TempFolder m_folder;
    QString m_databasePath;
    Tx11AdoConnection m_conn;
    RemoteDispatcher m_dispatcher;
    std::unique_ptr<RemoteServer> m_server;
};

RemoteValue ul(const QString &text);
