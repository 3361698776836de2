/*
 * Starts the server process. When --set-up is among the arguments, a console-only application runs
 * the headless set-up and returns its result. Otherwise a widget application starts, falling back
 * to the offscreen platform when there is no display, and serves with its windows. When no real
 * display exists, the start-up boxes are only logged. Both paths configure the database engine
 * first and set the program paths before the command line is processed.
 */
#include "foundation/common/AppAbout.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/DefaultPorts.h"
#include "platform/db/Connection.h"
#include "server/startup/HeadlessSetUp.h"
#include "server/startup/ServerStartup.h"
#include "server/ui/ServerBoxes.h"
#include "server/ui/ServerWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>

#include <cstring>

namespace {

const char *const SetUpOption = "--set-up";

// Scans the raw arguments because the kind of application object has to be chosen before one
// exists; only an exact match counts.
bool AskedForSetUp(int argc, char **argv)
{
    for (int index = 1; index < argc; ++index)
        if (std::strcmp(argv[index], SetUpOption) == 0)
            return true;
    return false;
}

// Handles --help and refuses unknown options; answers whether --set-up was given.
bool ProcessCommandLine(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Dravenor application server. It reads DravenorSvr.ini beside itself, asks for what is missing "
        "(ports, database) in its start-up windows, and serves until it is shut down from its tray menu or "
        "gets SIGTERM or SIGINT."));
    parser.addHelpOption();
    // Skipping the two leading dashes gives the bare option name that QCommandLineParser expects.
    const QCommandLineOption setUp(QString::fromLatin1(SetUpOption + 2),
                                   QStringLiteral(
                                       "When no database is set up, create Data/Lab.db beside the program with "
                                       "the administrator \"Admin\" (the password is asked for, or read "
                                       "from standard input), name it in the ini file with the ports %1 "
                                       "and %2, and end.")
                                       .arg(DefaultPort::TCP)
                                       .arg(DefaultPort::HTTP));
    parser.addOption(setUp);
    // QCommandLineParser prints the help or an error for an unknown option here and ends the
    // process.
    parser.process(app);
    return parser.isSet(setUp);
}

// A machine without a display still runs the server: Qt then draws its windows off screen.
void UseOffscreenWithoutDisplay()
{
    // The platform is chosen when QApplication is constructed, so this must run first, and it
    // leaves any platform the user chose alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool HasDisplay()
{
    // Read after construction, so it also catches a user who picked offscreen or minimal.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

int main(int argc, char **argv)
{
    // Before anything opens a database file: the engine takes its allocator and mutexes only then.
    db::ConfigureEngine();
    if (AskedForSetUp(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Dravenor Server"));
        InitProgramPaths(QCoreApplication::applicationFilePath());
        // The result is ignored because set-up was already detected; the call still handles --help
        // and rejects unknown options.
        ProcessCommandLine(app);
        return RunHeadlessSetUp();
    }

    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dravenor Server"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dravenor Server"));
    // The server outlives its windows and ends only from the tray menu or on a signal.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon(ProductLogo(QSize(64, 64))));
    InitProgramPaths(QCoreApplication::applicationFilePath());
    ProcessCommandLine(app);
    const bool withDisplay = HasDisplay();
    SetStartUpBoxesLoggedOnly(!withDisplay);
    ServerWindows windows(withDisplay);
    return RunServer(app, windows);
}
