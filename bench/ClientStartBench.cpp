// How long the real DravenorClient takes from its start to showing the login dialog, connected
// to the real DravenorSvr on loopback, on the offscreen platform. The client writes the trace
// line "TSecLogin.FormShow" to its log when the dialog shows; the bench starts the program and
// polls its log for that line, then ends the program. On a loaded machine the wall time grows;
// the busy time (the client's main thread on a processor) tells what the start itself costs.
// The first start only warms the caches; the figure is the median of the starts after it, set
// against the goal start by start.
//
//   client_start_bench [runs, default 7]

#include "bench/support/BenchFigures.h"
#include "foundation/utils/IniFile.h"
#include "tests/server/support/ServerProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString ProgramName = QStringLiteral("DravenorClient");
const QByteArray LoginShown = QByteArrayLiteral("TSecLogin.FormShow");
const QByteArray ConnectStarted = QByteArrayLiteral("TDM.ServerConnect");
constexpr auto GiveUpAfter = std::chrono::seconds(20);
constexpr double GoalMs = 100;

struct StartTimes
{
    double connectMs = -1;
    double loginMs = -1;
    double busyMs = -1; // the client's time on a processor until the dialog showed
};

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The program in a folder of its own, where it finds its ini file and writes its log.
class ClientFolder
{
public:
    explicit ClientFolder(quint16 serverPort)
    {
        const std::filesystem::path source(DRAVENOR_CLIENT_BINARY);
        const std::filesystem::path target(program().toStdString());
        std::error_code error;
        std::filesystem::create_hard_link(source, target, error);
        if (error)
            std::filesystem::copy_file(source, target);
        const IniFile ini(m_folder.filePath(ProgramName + QStringLiteral(".ini")));
        ini.write(QStringLiteral("Connection"), QStringLiteral("Type"), 0);
        ini.write(QStringLiteral("Connection"), QStringLiteral("TCP"), serverPort);
        ini.write(QStringLiteral("Login"), QStringLiteral("User name"), QStringLiteral("Admin"));
    }

    QString program() const { return m_folder.filePath(ProgramName); }
    QString log() const { return m_folder.filePath(ProgramName + QStringLiteral(".LOG")); }

private:
    QTemporaryDir m_folder;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first figure of /proc/<pid>/schedstat: nanoseconds spent running (its main thread).
double processorMs(qint64 pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/schedstat").arg(pid));
    return stat.isEmpty() ? -1 : stat.split(' ').first().toDouble() / 1e6;
}

StartTimes startOnce(const ClientFolder &folder)
{
    QFile::remove(folder.log());
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    client.setProcessEnvironment(environment);
    client.setProgram(folder.program());
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    StartTimes times;
    const Clock::time_point start = Clock::now();
    client.start();
    while (Clock::now() - start < GiveUpAfter && client.state() != QProcess::NotRunning) {
        const QByteArray log = readAll(folder.log());
        if (times.connectMs < 0 && log.contains(ConnectStarted))
            times.connectMs = millisecondsSince(start);
        if (log.contains(LoginShown)) {
            times.loginMs = millisecondsSince(start);
            times.busyMs = processorMs(client.processId());
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    client.kill();
    client.waitForFinished();
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    ServerProcess server;
    if (!server.start()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(server.errorOutput()));
        return 1;
    }
    const ClientFolder folder(server.tcpPort());
    startOnce(folder); // the first start fills the caches of the file system and the fonts

    BenchFigures::Series loginTimes;
    for (int run = 1; run <= runs; ++run) {
        const StartTimes times = startOnce(folder);
        if (times.loginMs < 0) {
            std::fprintf(stderr, "run %d: the login dialog did not show within %lld s\n", run,
                         static_cast<long long>(GiveUpAfter.count()));
            return 1;
        }
        std::printf("run %d: connecting after %.1f ms, login dialog after %.1f ms, %.1f ms of it busy\n", run,
                    times.connectMs, times.loginMs, times.busyMs);
        loginTimes.push_back(times.loginMs);
    }
    std::printf("median of %d starts; the goal is %.0f ms\n", runs, GoalMs);
    BenchFigures::PrintRow({.measure = QStringLiteral("client start to the login dialog"),
                            .ours = QStringLiteral("%1 ms").arg(BenchFigures::Median(loginTimes), 0, 'f', 0),
                            .baseline = QStringLiteral("goal %1 ms").arg(GoalMs, 0, 'f', 0),
                            .ratio = BenchFigures::RatioText(
                                BenchFigures::RatioOf(loginTimes, BenchFigures::Series(loginTimes.size(), GoalMs))),
                            .runs = runs});
    return 0;
}
