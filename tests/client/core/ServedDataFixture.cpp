#include "tests/client/core/ServedDataFixture.h"

#include "server/remote/ServerMethods.h"
#include "server/remote/SessionGate.h"
#include "server/schema/DatabaseSchema.h"

namespace {

const QString LoginClass = QStringLiteral("TTestLogin");

} // namespace

ServedData::ServedData()
{
    createDatabase(databasePath());
    m_dm.Conn.Open(databasePath());
    RemoteDispatcher dispatcher = ServerDispatcher(m_dm.Conn);
    dispatcher.addClass(LoginClass, [](RemoteSession &) { return std::make_unique<RemoteObject>(); });
    dispatcher.addMethod(LoginClass, QStringLiteral("Login"), 1,
                         [](RemoteCallContext &call) { call.session().setLoggedInUser(call.intArg(0)); });
    dispatcher.setCallGate([](const RemoteSession &session, const RemoteCall &call) {
        if (call.className != LoginClass)
            RefuseAnonymousCall(session, call);
    });
    RemoteServerOptions options;
    options.bindAddress = QStringLiteral("127.0.0.1");
    m_server = std::make_unique<RemoteServer>(std::move(dispatcher), options);
    m_server->start();
}

ServedData::~ServedData()
{
    m_server->stop();
}

QString ServedData::databasePath() const
{
    return m_folder.filePath(QStringLiteral("Lab.db"));
}

std::unique_ptr<RemoteConnection> ServedData::login(int userId) const
{
    auto connection = std::make_unique<RemoteConnection>();
    connection->open({RemoteTransport::Tcp, QStringLiteral("127.0.0.1"), m_server->tcpPort(), {}});
    connection->call(LoginClass, QStringLiteral("Login"), {RemoteValue::integer(userId)});
    return connection;
}
