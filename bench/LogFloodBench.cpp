// The callers' texts that once filled the server's log and, with it, the disk of the program's
// folder. DravenorSvr runs with that folder (its log, ini file and database) on a disk of 64 MiB
// that keeps 16 MiB for the users' saves, beside four users who save a row every 20 ms; each
// shape runs for the seconds given: Login_User with a name of 30,000 characters and a wrong
// password on 8 anonymous TCP connections, then CloseProvider and SetProviderSQL of a provider
// that does not exist, named with 30,000,000 characters, by a user without rights. For each it
// prints the calls made, what the log grew, what it holds and its longest line, the
// others' saves taken and refused, and the least free space of the disk.
//
//   log_flood_bench [seconds per shape, default 30]

#include "platform/core/Errors.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/CallerFloods.h"
#include "tests/server/support/SmallDisk.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 MiB = 1024 * 1024;
constexpr int SaverCount = 4;
const QString ClerkName = QStringLiteral("clerk");
const QString ClerkPassword = QStringLiteral("clerk's pass");

// Users who save a unit's name every 20 ms while they live (each his own unit, made beforehand),
// and the disk's least free space meanwhile.
class Savers
{
public:
    Savers(const ServerProcess &server, const SmallDisk &disk)
    {
        for (int saver = 0; saver < SaverCount; ++saver) {
            m_threads.emplace_back([this, &server, saver] {
                AdminClient client(server, RemoteTransport::Tcp);
                for (int save = 0; !m_stopping; ++save) {
                    const bool saved =
                        client.exec(QStringLiteral("UPDATE Units SET Name_e = 'save %1' WHERE Unit_id = %2")
                                        .arg(save)
                                        .arg(saver + 1));
                    ++(saved ? m_saved : m_refused);
                    if (!saved && client.errorMessage().contains(QLatin1String("full")))
                        ++m_refusedForSpace;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        }
        m_threads.emplace_back([this, &disk] {
            while (!m_stopping) {
                m_leastFree = std::min(m_leastFree.load(), disk.freeBytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~Savers()
    {
        m_stopping = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

    int saved() const { return m_saved; }
    int refused() const { return m_refused; }
    int refusedForSpace() const { return m_refusedForSpace; }
    qint64 leastFree() const { return m_leastFree; }

private:
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_saved = 0;
    std::atomic<int> m_refused = 0;
    std::atomic<int> m_refusedForSpace = 0;
    std::atomic<qint64> m_leastFree = std::numeric_limits<qint64>::max();
    std::vector<std::thread> m_threads;
};

void Drill(const ServerProcess &server, const SmallDisk &disk, const char *shape, std::chrono::milliseconds duration,
           const std::function<int(const MoreCalls &)> &flood)
{
    const LogFigures before = ReadLogFigures(server);
    const Savers savers(server, disk);
    const Clock::time_point end = Clock::now() + duration;
    const int calls = flood([end](int) { return Clock::now() < end; });
    const LogFigures after = ReadLogFigures(server);
    std::printf("%s: %d calls in %.0f s; the log grew %lld bytes (%lld in all with its older part), its longest "
                "line %lld bytes; the others' saves: %d taken, %d refused (%d for want of space); the disk's least "
                "free space %.1f MiB\n",
                shape, calls, std::chrono::duration<double>(duration).count(), after.bytes - before.bytes, after.bytes,
                after.longestLine, savers.saved(), savers.refused(), savers.refusedForSpace(),
                double(savers.leastFree()) / MiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 30.0;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 600000));

    try {
        ServerProcess server;
        const QString folder = server.folder() + QStringLiteral("/program");
        const SmallDisk disk(folder, 64 * MiB);
        if (!disk.isMounted() || !disk.showFile(ServerProcess::programSource(), QStringLiteral("DravenorSvr"))) {
            std::fprintf(stderr, "no small disk on this machine: %s\n", qPrintable(disk.whyNot()));
            return 1;
        }
        server.runFrom(folder);
        const QString database = disk.filePath(QStringLiteral("Lab.db"));
        if (!QFile::copy(server.databasePath(), database))
            throw std::runtime_error("the database could not be copied to the small disk");
        server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QStringLiteral("32"));
        server.setIni(QStringLiteral("Limits"), QStringLiteral("DatabaseDiskReserveMiB"), QStringLiteral("16"));
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        AdminClient admin(server, RemoteTransport::Tcp);
        admin.addUserWithoutRights(3, ClerkName, ClerkPassword);
        for (int saver = 1; saver <= SaverCount; ++saver) {
            if (!admin.exec(
                    QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (%1, 'u', 'u')").arg(saver)))
                throw std::runtime_error(qPrintable(admin.errorMessage()));
        }
        std::printf("a disk of 64 MiB for the program's folder, %.1f MiB free, 16 MiB kept for the users' saves\n",
                    double(disk.freeBytes()) / MiB);

        Drill(server, disk, "Login_User, a name of 30,000 characters, 8 anonymous connections", duration,
              [&](const MoreCalls &more) { return FloodLogins(server, 8, 30000, more); });
        for (const char *method : {"CloseProvider", "SetProviderSQL"}) {
            const QString name = QLatin1String(method);
            Drill(server, disk,
                  qPrintable(name
                             + QStringLiteral(" of a provider named with 30,000,000 characters, a user without "
                                              "rights")),
                  duration, [&](const MoreCalls &more) {
                      return FloodUnknownProvider(server, name, ClerkName, ClerkPassword, 30000000, more);
                  });
        }
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
