#include "server/startup/ServerStartup.h"

#include "server/remote/TMethodAdmin.h"
#include "server/startup/ConnectDatabase.h"
#include "server/startup/QuitOnSignals.h"
#include "server/startup/ServerLog.h"
#include "server/startup/ServerPorts.h"
#include "server/startup/TDM.h"
#include "server/startup/TServerContainer.h"

#include <QCoreApplication>

namespace {

constexpr int StartFailed = 1;

int RunServerSteps(QCoreApplication &app)
{
    QuitOnSignals quitOnSignals;
    TDM dm;

    ServerPorts ports;
    if (!ReadServerPorts(ports))
        return StartFailed;

    TServerContainer container(dm.Conn);
    try {
        container.Start(ports);
    } catch (const AppError &error) {
        ServerLogLine(QStringLiteral("Could not bind socket. Address and port are already in use: %1").arg(error.message()));
        return StartFailed;
    }

    if (!ConnectDatabase(dm)) {
        container.Stop();
        return StartFailed;
    }

    ServerLogLine(QStringLiteral("Dravenor Server %1 serves TCP port %2 and HTTP port %3 on %4.")
                      .arg(QString::fromLatin1(ServerVersion))
                      .arg(ports.TCP)
                      .arg(ports.HTTP)
                      .arg(ports.address));
    const int exitCode = app.exec();
    container.Stop();
    dm.Conn.Close();
    ServerLogLine(QStringLiteral("Dravenor Server stopped."));
    return exitCode;
}

} // namespace

int RunServer(QCoreApplication &app)
{
    try {
        return RunServerSteps(app);
    } catch (const std::exception &error) {
        ServerLogLine(QStringLiteral("Dravenor Server failed: %1").arg(QString::fromUtf8(error.what())));
        return StartFailed;
    }
}
