/*
 * Builds the world the security tests share: a fresh database in a temporary folder with three
 * more accounts, the server's connection to it, and the dispatch table that serves the
 * TUserSecurity methods. Tests call the methods straight through that dispatcher with a session,
 * or, once startServer has run, over a real loopback connection to the same dispatcher. A session
 * keeps its login between calls, and every session and connection works on the one database file.
 */
#include "tests/server/security/SecurityFixture.h"

#include "foundation/utils/Encodings.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/remote/ServerMethods.h"
#include "server/security/FirstAccounts.h"
#include "server/security/PasswordHash.h"
#include "server/security/UserSecurity.h"

#include <QFile>
#include <gtest/gtest.h>

// Puts a text into the UL wire form, so a test can pass it as an argument without going through
// the client's proxy.
RemoteValue ul(const QString &text)
{
    return RemoteValue::text(EncodeUrlLetterPairs(text));
}

// m_databasePath is built from m_folder, so m_folder must stay declared before it for the folder
// to exist when the path is made.
SecurityFixture::SecurityFixture(LoginLimits limits)
    : m_databasePath(m_folder.filePath(QStringLiteral("Data/DravenorDB.db")))
{
    InitProgramPaths(m_folder.filePath(QStringLiteral("DravenorSvr")));
    createLabDatabase(m_databasePath, FirstAccounts{.password = AdminPassword});
    {
        // The scope closes this connection before m_conn opens the same file below.
        db::Connection connection(m_databasePath);
        // One hash serves both users: ?1 is bound once and used in two rows, while the group row
        // "Techs" stores NULL.
        const QString hash = HashPassword(OtherPassword);
        connection.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                          "VALUES (3, 1, 'clerk', ?1, 0), (4, 0, 'Techs', NULL, 0), "
                                          "(5, 4, 'tech', ?1, 0)"),
                           {hash});
    }
    m_conn.Open(m_databasePath);
    // The table is local: takeDispatcher moves the registered methods out into m_dispatcher, which
    // must happen after registration.
    ServerMethodTable table(m_conn);
    registerUserSecurity(table, m_conn, limits);
    m_dispatcher = table.takeDispatcher();
}

QString SecurityFixture::logText() const
{
    QFile log(LogFileName());
    // A log that cannot be opened reads as an empty text, so a test looking for a line fails its
    // check instead of stopping.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

std::unique_ptr<RemoteSession> SecurityFixture::newSession()
{
    return std::make_unique<RemoteSession>(NewSessionToken());
}

RemoteReply SecurityFixture::call(RemoteSession &session, const QString &method, const QList<RemoteValue> &args)
{
    RemoteCall call;
    // Every call carries id 1, and the dispatcher is given no extra context.
    call.id = 1;
    call.className = QStringLiteral("TUserSecurity");
    call.methodName = method;
    call.args = args;
    return m_dispatcher.dispatch(session, call, {});
}

RemoteValue SecurityFixture::result(RemoteSession &session, const QString &method, const QList<RemoteValue> &args)
{
    const RemoteReply reply = call(session, method, args);
    // Google Test reads the streamed message only when the expectation fails, that is when failure
    // is set, so a success never touches an empty failure.
    EXPECT_FALSE(reply.failure) << method.toStdString() << ": " << reply.failure->message.toStdString();
    return reply.result;
}

std::unique_ptr<RemoteSession> SecurityFixture::loggedIn(const QString &userName, const QString &password)
{
    auto session = newSession();
    // A refused login records the test failure but still returns the session, which is then not
    // logged in.
    EXPECT_EQ(result(*session, QStringLiteral("Login_User"), {ul(userName), ul(password)}), RemoteValue::boolean(true))
        << userName.toStdString();
    return session;
}

void SecurityFixture::startServer()
{
    RemoteServerOptions options;
    options.bindAddress = QStringLiteral("127.0.0.1");
    // The fixture owns the server, so it serves until the fixture is destroyed.
    m_server = std::make_unique<RemoteServer>(m_dispatcher, options);
    m_server->start();
}

std::unique_ptr<RemoteConnection> SecurityFixture::connect(RemoteTransport transport)
{
    auto connection = std::make_unique<RemoteConnection>();
    // startServer must have run first, since m_server is used here for the port, TCP or HTTP by
    // the transport.
    connection->open({transport, QStringLiteral("127.0.0.1"),
                      transport == RemoteTransport::Tcp ? m_server->tcpPort() : m_server->httpPort(),
                      {}});
    return connection;
}
