#include "server/startup/ServerStartup.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Dravenor Server"));
    return RunServer(app);
}
