#include "server/startup/ServerStartup.h"

#include "foundation/vocabulary/Version.h"
#include "server/remote/TMethodAdmin.h"
#include "server/security/PasswordHash.h"
#include "server/startup/ConnectDatabase.h"
#include "server/startup/LogRoom.h"
#include "server/startup/QuitOnSignals.h"
#include "server/startup/ServerLog.h"
#include "server/startup/ServerPorts.h"
#include "server/startup/ServerSchedule.h"
#include "server/startup/StartUpWindows.h"
#include "server/startup/TDM.h"
#include "server/startup/TServerContainer.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>

namespace {

constexpr int StartFailed = 1;

std::atomic<bool> serverEnding = false;

// Only the test programs set the variable; a server that runs with it says so in its log.
void UseQuickPasswordHashesWhenTestsAsk()
{
    if (qEnvironmentVariable(QuickPasswordHashesVariable) != QLatin1String("1"))
        return;
    SetPasswordHashCost(PasswordHashCost::Quick);
    ServerLogLine(QStringLiteral("%1 is set: new passwords are hashed at the lowest cost, as only tests may.")
                      .arg(QLatin1String(QuickPasswordHashesVariable)));
}

int RunServerSteps(QCoreApplication &app, StartUpWindows &windows)
{
    serverEnding = false;
    UseQuickPasswordHashesWhenTestsAsk();
    QuitOnSignals quitOnSignals([&windows] {
        RequestServerEnd();
        windows.CloseModalWindows();
        QCoreApplication::exit(0);
    });
    TDM dm;
    const LogOutOfDatabaseReserve logRoom(dm.Conn);
    TServerContainer container(dm.Conn);
    ServerSchedule schedule(dm.Conn);
    const std::unique_ptr<QObject> mainWindow = windows.CreateMainWindow(dm, container, schedule);

    ServerPorts ports;
    if (!ReadServerPorts(ports) && !windows.AskServerPorts(ports)) {
        ServerLogLine(QStringLiteral("No ports were set; the server ends."));
        return StartFailed;
    }

    try {
        container.Start(ports);
    } catch (const AppError &error) {
        windows.ShowBindError(error.message());
        return StartFailed;
    }
    ServerLogLine(QStringLiteral("Listening on TCP port %1 and HTTP port %2; the database is opened next.")
                      .arg(container.Ports().TCP)
                      .arg(container.Ports().HTTP));

    // A step that fails is logged. Without a database the run ends here; a failed backup check
    // or telling of its findings leaves the server to serve on.
    bool connected = false;
    RunLoggedStep("The database connection", [&] { connected = ConnectDatabase(dm, windows); });
    if (!connected || IsServerEnding()) {
        ServerLogLine(QStringLiteral("No database is open; the server ends."));
        return StartFailed;
    }
    const auto stopServing = [&] {
        container.Stop();
        dm.Conn.Close();
        ServerLogLine(QStringLiteral("Dravenor Server stopped."));
    };
    RunLoggedStep("The backup check", [&] { RunServerTimerTasks(dm.Conn); });
    // A signal that came while the check ran (a question open) ends the server here: the main
    // loop that it asked to end has not started yet.
    if (IsServerEnding()) {
        stopServing();
        return 0;
    }
    RunLoggedStep("Telling the database check's findings", [&] { windows.TellDatabaseDamage(); });

    ServerLogLine(QStringLiteral("Dravenor Server %1 serves TCP port %2 and HTTP port %3 on %4.")
                      .arg(QString::fromLatin1(ProgramVersion))
                      .arg(ports.TCP)
                      .arg(ports.HTTP)
                      .arg(ports.address));
    const int exitCode = app.exec();
    stopServing();
    return exitCode;
}

} // namespace

void RequestServerEnd()
{
    serverEnding = true;
}

bool IsServerEnding()
{
    return serverEnding;
}

int RunServer(QCoreApplication &app, StartUpWindows &windows)
{
    try {
        return RunServerSteps(app, windows);
    } catch (const std::exception &error) {
        ServerLogLine(QStringLiteral("Dravenor Server failed: %1").arg(QString::fromUtf8(error.what())));
        return StartFailed;
    }
}
