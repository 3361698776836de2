/*
 * Connects the client to its server from the Connection section of the ini file. ServerConnect
 * reads the ports and the setting, BuildConnectionParams turns them into name=value lines, and
 * EndpointOfParams turns those back into an endpoint that OpenServerConnection opens under a
 * connect timeout. TDM owns one ClientSession, reuses its connection on a reconnect, makes it the
 * current session and clears that again on close; a lost connection is passed on as the
 * connectionLost signal.
 */
#include "client/app/ClientDM.h"

#include "client/core/ClientSession.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"

#include <QScopeGuard>

namespace client {

namespace {

const QString ConnectionSection = QStringLiteral("Connection");

// A value that is no whole number counts as the default, as a missing key does.
int iniInteger(const QString &key, int defaultValue)
{
    bool ok = false;
    const int value = ReadIniValue(ConnectionSection, key, defaultValue).toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

// Only for the trace text; any type but the first two prints as coWeb.
QString typeName(int type)
{
    switch (type) {
    case coLocal:
        return QStringLiteral("coLocal");
    case coNetwork:
        return QStringLiteral("coNetwork");
    default:
        return QStringLiteral("coWeb");
    }
}

// The name matches in any case and the first match wins, so "port=211" gives "211" for Port; empty
// when no line has the name.
QString paramValue(const QStringList &params, const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &param : params) {
        if (param.startsWith(prefix, Qt::CaseInsensitive))
            return param.mid(prefix.size());
    }
    return {};
}

} // namespace

// Message 1 is fetched by ServerConnect as the heading of a connection error.
TDM::TDM(QObject *owner) : QObject(owner), m_msg(new Tx11BiDiStrings(this))
{
    setObjectName(QStringLiteral("DM"));
    m_msg->BiStrings().SetItems({
        {1, QStringLiteral("Can't connect to Wrenloft server due to the following error:"),
         QStringLiteral("لم يمكن الإتصال بخادم Wrenloft نتيجة للخطأ التالي:")},
    });
}

TDM::~TDM()
{
    // Clears the current session first when it is this one, so that nothing is left pointing at
    // the freed session.
    CloseConnection();
}

ConnectionSetting TDM::ReadConnectionSetting()
{
    // The ports keep their current values as defaults, so a missing key leaves the last value in
    // place; the type defaults to coLocal.
    m_tcpPort = iniInteger(QStringLiteral("TCP"), m_tcpPort);
    m_httpPort = iniInteger(QStringLiteral("HTTP"), m_httpPort);
    ConnectionSetting setting;
    setting.type = iniInteger(QStringLiteral("Type"), coLocal);
    setting.host = ReadIniValue(ConnectionSection, QStringLiteral("Host"), QString()).toString();
    setting.path = ReadIniValue(ConnectionSection, QStringLiteral("Path"), QString()).toString();
    return setting;
}

// Each type prefers one protocol and falls back to the other, and a port of 0 or less counts as
// unset. E.g. coNetwork with TCP 0 and HTTP 8080 gives CommunicationProtocol=http, Port=8080,
// HostName=<host>. coLocal never falls back to HTTP: with no TCP port it writes only
// HostName=LocalHost, and EndpointOfParams then throws.
void TDM::BuildConnectionParams(QStringList &Params, int ConnType, const QString &Host, const QString &Path) const
{
    TraceEnter(QStringLiteral("TDM.BuildConnectionParams (TStrings, %1, '%2', '%3')")
                   .arg(typeName(ConnType), Host, Path));
    // Pairs TraceLeave with TraceEnter on every way out, thrown errors included.
    const auto leave = qScopeGuard([] { TraceLeave(); });
    Params.clear();
    const auto tcp = [&] {
        Params << QStringLiteral("CommunicationProtocol=tcp/ip") << QStringLiteral("Port=%1").arg(m_tcpPort);
    };
    const auto http = [&] {
        Params << QStringLiteral("CommunicationProtocol=http") << QStringLiteral("Port=%1").arg(m_httpPort);
    };
    switch (ConnType) {
    case coLocal:
        Params << QStringLiteral("HostName=LocalHost");
        if (m_tcpPort > 0)
            tcp();
        break;
    case coNetwork:
        if (m_tcpPort > 0)
            tcp();
        else if (m_httpPort > 0)
            http();
        Params << QStringLiteral("HostName=") + Host;
        break;
    case coWeb:
        if (m_httpPort > 0)
            http();
        else if (m_tcpPort > 0)
            tcp();
        Params << QStringLiteral("HostName=") + Host << QStringLiteral("URLPath=") + Path;
        break;
    default:
        break;
    }
}

bool TDM::ServerConnect()
{
    TraceEnter(QStringLiteral("TDM.ServerConnect"));
    const auto leave = qScopeGuard([] { TraceLeave(); });
    const ConnectionSetting setting = ReadConnectionSetting();
    try {
        QStringList params;
        BuildConnectionParams(params, setting.type, setting.host, setting.path);
        // A reconnect reopens the existing session's connection instead of making a new session,
        // so the loss listener set the first time stays in place.
        if (m_session) {
            OpenServerConnection(m_session->connection(), params);
        } else {
            m_session = std::make_unique<ClientSession>(OpenServerConnection(params));
            m_session->setLossListener([this](const QString &reason) { emit connectionLost(reason); });
        }
        SetCurrentSession(m_session.get());
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &error) {
        ShowError(m_msg->GetBiString(1) + QStringLiteral("\r\n") + ShownText(error));
        return false;
    }
}

void TDM::CloseConnection()
{
    // The current session is unset only when it is this one's.
    if (m_session && HasCurrentSession() && &CurrentSession() == m_session.get())
        SetCurrentSession(nullptr);
    m_session.reset();
}

// Checks the protocol, then the port (1 to 65535), then the host, and throws at the first one
// missing; URLPath may be empty.
RemoteEndpoint EndpointOfParams(const QStringList &params)
{
    RemoteEndpoint endpoint;
    const QString protocol = paramValue(params, QStringLiteral("CommunicationProtocol"));
    if (protocol.compare(QLatin1String("tcp/ip"), Qt::CaseInsensitive) == 0)
        endpoint.transport = RemoteTransport::Tcp;
    else if (protocol.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0)
        endpoint.transport = RemoteTransport::Http;
    else
        throw AppError(QStringLiteral("No protocol is set for the connection: give the server's TCP or HTTP port."));
    bool ok = false;
    const int port = paramValue(params, QStringLiteral("Port")).toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        throw AppError(QStringLiteral("No port is set for the connection."));
    endpoint.port = static_cast<quint16>(port);
    endpoint.host = paramValue(params, QStringLiteral("HostName")).trimmed();
    if (endpoint.host.isEmpty())
        throw AppError(QStringLiteral("No host name is set for the connection."));
    endpoint.urlPath = paramValue(params, QStringLiteral("URLPath")).trimmed();
    return endpoint;
}

void OpenServerConnection(RemoteConnection &connection, const QStringList &params)
{
    const RemoteEndpoint endpoint = EndpointOfParams(params);
    connection.setTimeout(TDM::ConnectTimeout);
    // The connect timeout covers only open; the guard restores the default on return or throw, so
    // later calls use the normal timeout.
    const auto callTimeout = qScopeGuard([&] { connection.setTimeout(RemoteConnection::DefaultTimeout); });
    connection.open(endpoint);
}

std::unique_ptr<RemoteConnection> OpenServerConnection(const QStringList &params)
{
    auto connection = std::make_unique<RemoteConnection>();
    OpenServerConnection(*connection, params);
    return connection;
}

} // namespace client
