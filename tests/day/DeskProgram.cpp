// One desk of the three-desk day in a program of its own:
//   lab_day_desk tcp|http <tcp port> <http port> <role> <folder> <hand-over folder>
// logs the role's user in on the real client's main window, runs the role's part of the day,
// handing orders on through the folder that the desks share (DaySchedule.h), and ends 0; or
// prints what failed and every box the user saw, and ends 1. The boxes are also written to
// <folder>/boxes.txt, one a line, and the screenshots go into the folder.
#include "client/app/ScreenTable.h"
#include "tests/day/DaySchedule.h"
#include "tests/day/DayStaff.h"
#include "tests/day/DeskRoles.h"
#include "tests/day/DeskWatch.h"
#include "tests/day/Workstation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <exception>

namespace {

struct DeskArguments {
    RemoteTransport transport;
    quint16 tcpPort;
    quint16 httpPort;
    QString role;
    QString folder;
    QString handOverFolder;
};

DeskArguments readArguments(const QStringList &arguments)
{
    if (arguments.size() != 7 || (arguments[1] != QLatin1String("tcp") && arguments[1] != QLatin1String("http")))
        throw std::invalid_argument(
            "usage: lab_day_desk tcp|http <tcp port> <http port> <role> <folder> <hand-over folder>");
    bool tcpRead = false;
    bool httpRead = false;
    DeskArguments read{arguments[1] == QLatin1String("tcp") ? RemoteTransport::Tcp : RemoteTransport::Http,
                       arguments[2].toUShort(&tcpRead),
                       arguments[3].toUShort(&httpRead),
                       arguments[4],
                       arguments[5],
                       arguments[6]};
    if (!tcpRead || !httpRead)
        throw std::invalid_argument("the ports are no port numbers");
    return read;
}

// The desk's part: every failure and every box the user saw.
QStringList runDesk(const DeskArguments &desk, BoxLog &boxes)
{
    QStringList failures;
    try {
        const DeskRole &role = DeskRoleNamed(desk.role);
        // Over TCP the desk speaks English, over HTTP Arabic, as the day's two runs do.
        const auto language =
            desk.transport == RemoteTransport::Tcp ? Workstation::Language::English : Workstation::Language::Arabic;
        Workstation station(desk.transport, desk.tcpPort, desk.httpPort, language);
        station.logIn(QString::fromUtf8(role.user), DayStaff::Password);
        role.work(station, DayHandOver(desk.handOverFolder));
    } catch (const std::exception &error) {
        failures << QString::fromUtf8(error.what());
    }
    for (const QString &box : boxes.seen()) {
        if (TellsOfABusyDatabase(box))
            failures << QStringLiteral("a box told of a busy database: ") + box;
    }
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("DravenorClient System"));
    QTextStream out(stdout);
    DeskArguments desk{};
    try {
        desk = readArguments(QApplication::arguments());
    } catch (const std::exception &error) {
        out << error.what() << Qt::endl;
        return 1;
    }
    QDir().mkpath(desk.folder);
    qputenv("DRAVENOR_DAY_SHOTS", desk.folder.toLocal8Bit());
    RegisterAllScreens();

    BoxLog boxes;
    const QStringList failures = runDesk(desk, boxes);
    QFile boxFile(QDir(desk.folder).filePath(QStringLiteral("boxes.txt")));
    if (boxFile.open(QIODevice::WriteOnly | QIODevice::Text))
        boxFile.write(boxes.seen().join(QLatin1Char('\n')).toUtf8());
    if (failures.isEmpty())
        return 0;
    out << "The " << desk.role << " desk failed:\n"
        << failures.join(QLatin1Char('\n')) << "\nThe boxes it saw:\n"
        << boxes.seen().join(QLatin1Char('\n')) << Qt::endl;
    return 1;
}
