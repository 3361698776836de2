#pragma once

#include "foundation/vocabulary/DefaultPorts.h"
#include "platform/remote/RemoteConnection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

class ClientSession;
class Tx11BiDiStrings;

// The server has a data module of its own called TDM; the client's lives in this namespace so
// that a program or test may hold both.
namespace client {

// The ini key "Connection"/"Type".
enum TConnType : int { coLocal = 0, coNetwork = 1, coWeb = 2 };

// What the ini section "Connection" says, after its ports went into the data module.
struct ConnectionSetting
{
    int type = coLocal;
    QString host;
    QString path;
};

// The client's data module: the connection to the server and its session, made anew at every
// successful ServerConnect, and the two ports that the ini file and the settings dialog give.
class TDM : public QObject
{
    Q_OBJECT

public:
    // The server's TCP port; the HTTP default is the client's own (the server's is DefaultPort::HTTP).
    static constexpr int DefaultTcpPort = DefaultPort::TCP;
    static constexpr int DefaultHttpPort = 8081;
    static constexpr std::chrono::milliseconds ConnectTimeout{10000};

    explicit TDM(QObject *owner = nullptr);
    ~TDM() override;

    int tcpPort() const { return m_tcpPort; }
    int httpPort() const { return m_httpPort; }
    void setTcpPort(int port) { m_tcpPort = port; }
    void setHttpPort(int port) { m_httpPort = port; }

    // Reads the section "Connection"; the ports read become the data module's ports.
    ConnectionSetting ReadConnectionSetting();

    // The framework-style parameter list of a connection of that type, from the two ports.
    void BuildConnectionParams(QStringList &Params, int ConnType, const QString &Host, const QString &Path) const;

    // Connects as the ini file says and makes the session current: a new session the first
    // time and after CloseConnection; otherwise the session connects again, so that what is
    // bound to it stays valid. A failure is shown in the error box and answers false.
    bool ServerConnect();
    // Ends the session: the server forgets its login and its providers.
    void CloseConnection();

    ClientSession *session() const { return m_session.get(); }

signals:
    // A call found the connection gone; the call ends as ServerConnectionLost.
    void connectionLost(const QString &reason);

private:
    int m_tcpPort = DefaultTcpPort;
    int m_httpPort = DefaultHttpPort;
    std::unique_ptr<ClientSession> m_session;
    // The connection's error message.
    Tx11BiDiStrings *m_msg;
};

// The endpoint that a parameter list names. AppError naming the setting that is missing: a
// list without protocol or port (an unknown type, no port above 0) has no default.
RemoteEndpoint EndpointOfParams(const QStringList &params);

// Opens the connection within the connect time-out; AppError when the server cannot be reached.
void OpenServerConnection(RemoteConnection &connection, const QStringList &params);
std::unique_ptr<RemoteConnection> OpenServerConnection(const QStringList &params);

} // namespace client
