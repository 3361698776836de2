/*
 * Tests that TDM.BuildConnectionParams turns a connection type and its TCP and HTTP ports into
 * key=value connection settings and logs its call. It also tests that EndpointOfParams reads such
 * a list back into an endpoint, or throws AppError naming the setting that is missing. Finally it
 * checks that ReadConnectionSetting takes the ports and type from the ini file. The log and ini
 * files are reached by fixed paths, so these tests share them.
 */
#include "client/app/ClientDM.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "tests/support/LogLines.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Returns the last non-empty line of the log after Unstamped strips it, splitting on CRLF. It
// returns an empty QString when the log cannot be opened or holds no lines.
QString lastLogLine()
{
    QFile file(LogFileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines =
        Unstamped(QString::fromLatin1(file.readAll())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace

TEST(ConnectionParams, FollowTheTypeAndTheTwoPorts)
{
    struct Case
    {
        int type;
        int tcp;
        int http;
        QStringList params;
        QString trace;
    };
    // A nonzero TCP port picks tcp/ip over http. For example, coNetwork with TCP 0 and HTTP 8081
    // gives http on 8081, while TCP 2013 gives tcp/ip on 2013. coLocal with TCP 0 keeps only the
    // host name, and coWeb with both ports 0 gives no protocol at all. Type 7 yields an empty
    // list, yet the logged call names coWeb.
    const Case cases[] = {
        {client::coLocal, 2013, 8081,
         {"HostName=LocalHost", "CommunicationProtocol=tcp/ip", "Port=2013"},
         "TDM.BuildConnectionParams (TStrings, coLocal, '', '')"},
        {client::coLocal, 0, 8081, {"HostName=LocalHost"}, "TDM.BuildConnectionParams (TStrings, coLocal, '', '')"},
        {client::coNetwork, 0, 8081,
         {"CommunicationProtocol=http", "Port=8081", "HostName=lab"},
         "TDM.BuildConnectionParams (TStrings, coNetwork, 'lab', 'api')"},
        {client::coNetwork, 2013, 8081,
         {"CommunicationProtocol=tcp/ip", "Port=2013", "HostName=lab"},
         "TDM.BuildConnectionParams (TStrings, coNetwork, 'lab', 'api')"},
        {client::coWeb, 0, 0, {"HostName=lab", "URLPath=api"}, "TDM.BuildConnectionParams (TStrings, coWeb, 'lab', 'api')"},
        {client::coWeb, 2013, 0,
         {"CommunicationProtocol=tcp/ip", "Port=2013", "HostName=lab", "URLPath=api"},
         "TDM.BuildConnectionParams (TStrings, coWeb, 'lab', 'api')"},
        {client::coWeb, 2013, 8081,
         {"CommunicationProtocol=http", "Port=8081", "HostName=lab", "URLPath=api"},
         "TDM.BuildConnectionParams (TStrings, coWeb, 'lab', 'api')"},
        {7, 2013, 8081, {}, "TDM.BuildConnectionParams (TStrings, coWeb, 'lab', 'api')"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.trace.toStdString() + " " + std::to_string(test.tcp) + "/" + std::to_string(test.http));
        client::TDM dm;
        dm.setTcpPort(test.tcp);
        dm.setHttpPort(test.http);
        // The list starts with a stray entry, so an exact match shows the builder clears the list
        // rather than appending to it.
        QStringList params{QStringLiteral("left over")};
        // Only local connections get an empty host and path.
        const QString host = test.type == client::coLocal ? QString() : QStringLiteral("lab");
        const QString path = test.type == client::coLocal ? QString() : QStringLiteral("api");
        dm.BuildConnectionParams(params, test.type, host, path);
        EXPECT_EQ(params, test.params);
        EXPECT_EQ(lastLogLine(), test.trace);
    }
}

TEST(ConnectionParams, NameTheEndpointOrTheSettingThatIsMissing)
{
    const RemoteEndpoint web = client::EndpointOfParams(
        {"CommunicationProtocol=http", "Port=8081", "HostName=lab.example", "URLPath=dravenor"});
    EXPECT_EQ(web.transport, RemoteTransport::Http);
    EXPECT_EQ(web.port, 8081);
    EXPECT_EQ(web.host, "lab.example");
    EXPECT_EQ(web.urlPath, "dravenor");

    // Each refused list is paired with a word that the error message must contain. The port value
    // 70000 is expected to be refused as "port".
    const std::pair<QStringList, const char *> refused[] = {
        {{}, "protocol"},
        {{"HostName=LocalHost"}, "protocol"},
        {{"HostName=lab", "URLPath=api"}, "protocol"},
        {{"CommunicationProtocol=tcp/ip", "Port=70000", "HostName=lab"}, "port"},
        {{"CommunicationProtocol=tcp/ip", "Port=2013", "HostName="}, "host"},
    };
    for (const auto &[params, missing] : refused) {
        SCOPED_TRACE(params.join(QLatin1Char(',')).toStdString());
        try {
            client::EndpointOfParams(params);
            // Reached only when EndpointOfParams returns without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const AppError &error) {
            EXPECT_TRUE(error.message().contains(QLatin1String(missing))) << error.what();
        }
    }
}

TEST(ConnectionParams, TheIniGivesThePortsThatItHoldsAndKeepsTheOthers)
{
    // With no ini present, the type reads as coLocal and TCP falls back to its default, while HTTP
    // keeps the value already set on dm.
    QFile::remove(IniFileName());
    client::TDM dm;
    dm.setHttpPort(9000);
    client::ConnectionSetting setting = dm.ReadConnectionSetting();
    EXPECT_EQ(setting.type, client::coLocal);
    EXPECT_EQ(dm.tcpPort(), client::TDM::DefaultTcpPort);
    EXPECT_EQ(dm.httpPort(), 9000) << "a missing key keeps the port of the run";

    QFile ini(IniFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Type=2 is expected to read as coWeb, and the non-numeric TCP value leaves the default port
    // in place.
    ini.write("[Connection]\r\nTCP=abc\r\nHTTP=8090\r\nType=2\r\nHost=lab\r\nPath=api\r\n");
    ini.close();
    setting = dm.ReadConnectionSetting();
    EXPECT_EQ(dm.tcpPort(), client::TDM::DefaultTcpPort) << "a value that is no number counts as missing";
    EXPECT_EQ(dm.httpPort(), 8090);
    EXPECT_EQ(setting.type, client::coWeb);
    EXPECT_EQ(setting.host, "lab");
    EXPECT_EQ(setting.path, "api");
    // The ini is removed so later runs start without it.
    QFile::remove(IniFileName());
}
