#include "foundation/utils/ProgramPaths.h"
#include "server/startup/HeadlessSetUp.h"
#include "server/startup/ServerStartup.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dravenor Server"));
    InitProgramPaths(QCoreApplication::applicationFilePath());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Dravenor application server. It reads DravenorSvr.ini beside itself and serves until SIGTERM or SIGINT."));
    parser.addHelpOption();
    const QCommandLineOption setUp(QStringLiteral("set-up"),
                                   QStringLiteral("When no database is set up, create Data/Lab.db beside the program, "
                                                  "name it in the ini file with the ports 2013 and 8080, and end."));
    parser.addOption(setUp);
    parser.process(app);

    if (parser.isSet(setUp))
        return RunHeadlessSetUp();
    return RunServer(app);
}
