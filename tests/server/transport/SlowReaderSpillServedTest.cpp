#include "platform/core/Errors.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/ListAtAPace.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/server/support/SmallDisk.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Clients that read large datasets slowly beside the other users' writes: the pages that wait
// for them on disk stay under their bounds and off the database's last free space, a reader
// past a bound hears of it on its own connection, and its file's space comes back at once; over
// HTTP as over TCP, the pages wait on disk and not in the server's memory. A client's sort takes
// none of the disk.
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr qint64 MiB = 1024 * 1024;
constexpr int Readers = 8;
// Only to end a test that fails instead of hanging, however busy the machine; no outcome depends
// on it.
constexpr auto Patience = 120s;
// How long the slow readers wait for the server to drop their rows before the test fails: well
// under the minute after which the server drops a peer that takes no byte of its answer.
constexpr auto ReadersHoldOff = 40s;

// Waits until the condition holds, for the patience at most; answers whether it did.
bool WaitUntil(const std::function<bool()> &condition)
{
    const auto deadline = Clock::now() + Patience;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool IsBilingual(const QString &refusal)
{
    return refusal.contains(QStringLiteral("\nلا يستطيع الخادم"));
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The disk space of the files that the process holds open in the folder, those without a name
// (a temporary file of its pages) included.
qint64 OpenFileBytes(qint64 processId, const QString &folder)
{
    namespace fs = std::filesystem;
    const std::string prefix = QDir(folder).canonicalPath().toStdString() + '/';
    qint64 bytes = 0;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator("/proc/" + std::to_string(processId) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        struct stat file {};
        if (!error && target.starts_with(prefix) && ::stat(entry.path().c_str(), &file) == 0)
            bytes += qint64(file.st_blocks) * 512;
    }
    return bytes;
}

// Whether every thread of the process has stopped at a signal.
bool AllThreadsStopped(qint64 processId)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(processId) + "/task";
    for (const fs::directory_entry &task : fs::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the closing parenthesis of the thread's name; a thread that has ended
        // no longer runs either.
        const size_t nameEnd = line.rfind(')');
        if (nameEnd != std::string::npos && nameEnd + 2 < line.size()
            && std::string_view("TZX").find(line[nameEnd + 2]) == std::string_view::npos)
            return false;
    }
    return !error;
}

// OpenFileBytes at one moment: the process stands still while its files are read one by one.
// Read while it runs, a file given back early in the walk and its room taken again by a file
// read later would both be counted.
qint64 OpenFileBytesAtOneMoment(qint64 processId, const QString &folder)
{
    const pid_t process = pid_t(processId);
    if (::kill(process, SIGSTOP) != 0)
        return OpenFileBytes(processId, folder);
    const auto deadline = Clock::now() + Patience;
    while (!AllThreadsStopped(processId) && Clock::now() < deadline)
        std::this_thread::yield();
    const qint64 bytes = OpenFileBytes(processId, folder);
    ::kill(process, SIGCONT);
    return bytes;
}

// What a slow reader heard: the call's error, when it came, and whether its connection still
// answered the next call.
struct ReaderOutcome
{
    QString error;
    double secondsToError = 0;
    int pagesRead = 0;
    bool answersAfterwards = false;
};

// The calls whose rows waiting for a slow reader the server has dropped, as its log tells.
int DroppedCalls(const ServerProcess &server)
{
    return int(server.logText().count(QStringLiteral("The rows waiting for a slow connection of user")));
}

// Clients that each open the list on a connection of their own, read its first page and take the
// rest only once the server's log tells that it dropped the waiting rows of as many calls as there
// are readers: however busy the machine, the readers are slower than the server. A log that
// does not tell it within ReadersHoldOff fails the test; the readers then read on.
std::vector<ReaderOutcome> ReadSlowly(const ServerProcess &server, const QString &sql,
                                      const std::function<void()> &whileReading)
{
    std::vector<ReaderOutcome> outcomes(Readers);
    std::vector<std::unique_ptr<AdminClient>> clients;
    for (int reader = 0; reader < Readers; ++reader)
        clients.push_back(std::make_unique<AdminClient>(server, RemoteTransport::Tcp));
    const int droppedBefore = DroppedCalls(server);
    std::atomic<bool> mayReadOn = false;
    std::atomic<int> ended = 0;
    std::vector<std::thread> threads;
    for (int reader = 0; reader < Readers; ++reader) {
        threads.emplace_back([&, reader] {
            ReaderOutcome &outcome = outcomes[reader];
            AdminClient &client = *clients[reader];
            const auto start = Clock::now();
            try {
                client.readPages(QStringLiteral("SlowList"), sql, [&](QByteArray) {
                    ++outcome.pagesRead;
                    mayReadOn.wait(false);
                });
            } catch (const AppError &error) {
                outcome.error = error.message();
            }
            outcome.secondsToError = Seconds(Clock::now() - start);
            try {
                outcome.answersAfterwards = client.lookup(QStringLiteral("Orders"), QStringLiteral("count(*)"), {}) != "0";
            } catch (const AppError &) {
                outcome.answersAfterwards = false;
            }
            ++ended;
        });
    }
    const auto deadline = Clock::now() + ReadersHoldOff;
    while (ended < Readers) {
        whileReading();
        if (mayReadOn)
            continue;
        const int dropped = DroppedCalls(server) - droppedBefore;
        if (dropped < Readers && Clock::now() > deadline)
            ADD_FAILURE() << "the server's log told of the dropped rows of " << dropped << " calls of " << Readers
                          << " within " << Seconds(ReadersHoldOff) << " s";
        if (dropped >= Readers || Clock::now() > deadline) {
            mayReadOn = true;
            mayReadOn.notify_all();
        }
    }
    for (std::thread &thread : threads)
        thread.join();
    return outcomes;
}

// Prints the figures of a run and checks what every run holds: each reader got the refusal on
// its own connection, which then still answers, no other write was refused for want of disk
// space (a busy machine may stop one at its time bound), and the space of the pages came back.
void ExpectOnlyTheReadersRefused(const char *run, const std::vector<ReaderOutcome> &readers,
                                 const OrderWriters &writers, const QString &refusal, qint64 peakSpill,
                                 double spillGoneAfter)
{
    double first = 1e9;
    double last = 0;
    for (const ReaderOutcome &reader : readers) {
        first = std::min(first, reader.secondsToError);
        last = std::max(last, reader.secondsToError);
    }
    const int refusedForSpace = writers.refusedCount(QStringLiteral("disk is full"));
    std::printf("[  figure  ] %s: %d slow readers beside writers: %d writes acknowledged, %d refused for want of "
                "disk space (%d refused in all); each reader's "
                "error came %.1f to %.1f s after its call; the pages on disk peaked at %.1f MiB and were all given "
                "back %.1f s after the last error\n",
                run, Readers, writers.acknowledgedCount(), refusedForSpace, writers.refusedCount(), first, last,
                double(peakSpill) / MiB, spillGoneAfter);
    for (const ReaderOutcome &reader : readers) {
        EXPECT_TRUE(reader.error.contains(refusal)) << "a reader got \"" << reader.error.toStdString() << "\"";
        EXPECT_TRUE(IsBilingual(reader.error)) << "the refusal is not bilingual";
        EXPECT_TRUE(reader.answersAfterwards) << "the reader's connection was left out of step";
    }
    EXPECT_EQ(refusedForSpace, 0) << writers.firstRefusal().toStdString();
    EXPECT_GT(writers.acknowledgedCount(), 0);
    EXPECT_GE(spillGoneAfter, 0) << "the pages' file kept its space";
}

// Waits (up to 30 s) until the measure reads 0; answers the seconds it took, -1 when it never did.
double SecondsUntilZero(const std::function<qint64()> &measure)
{
    const auto start = Clock::now();
    while (measure() > 0) {
        if (Clock::now() > start + 30s)
            return -1;
        std::this_thread::sleep_for(10ms);
    }
    return Seconds(Clock::now() - start);
}

struct BoundCase
{
    const char *name;
    const char *key;
    const char *value;
    // What the readers' refusal says.
    const char *refusal;
    // The reserve keeps the server's own log off the database's disk as well: the log that tells
    // of the readers' dropped rows then lies on a disk of its own.
    bool logOnADiskOfItsOwn = false;
};

void PrintTo(const BoundCase &bound, std::ostream *os)
{
    *os << bound.name;
}

class SlowReaderSpill : public testing::TestWithParam<BoundCase>
{
};

// Each bound set small in the ini, on whatever disk the test runs: eight slow readers of a list
// of 16 MB whose pages wait in the server's temporary folder beside the database, beside eight
// writers. Each reader is refused past the bound, the others' writes all go on, and the file's
// space comes back.
TEST_P(SlowReaderSpill, AReaderPastTheBoundIsRefusedAndTheOthersWriteOn)
{
    constexpr int Writers = 8;
    ServerProcess server;
    std::optional<SmallDisk> logDisk;
    if (GetParam().logOnADiskOfItsOwn) {
        const QString programFolder = server.folder() + QStringLiteral("/program");
        logDisk.emplace(programFolder, 16 * MiB);
        if (!logDisk->isMounted())
            GTEST_SKIP() << "no small disk on this machine: " << logDisk->whyNot().toStdString();
        ASSERT_TRUE(logDisk->showFile(ServerProcess::programSource(), QStringLiteral("DravenorSvr")));
        server.runFrom(programFolder);
    }
    FillOrders(server.databasePath(), 20000);
    const QString spillFolder = server.folder() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(spillFolder));
    server.setEnvironment(QStringLiteral("TMPDIR"), spillFolder);
    server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QString::number(Readers + Writers + 4));
    server.setIni(QStringLiteral("Limits"), QString::fromLatin1(GetParam().key), QString::fromLatin1(GetParam().value));
    // A slow reader on a busy machine must meet the bound under test, not a statement's bound of time.
    server.letStatementsRunLong();
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    OrderWriters writers(server, Writers);
    qint64 peakSpill = 0;
    const std::vector<ReaderOutcome> readers
        = ReadSlowly(server, QStringLiteral("SELECT * FROM Orders"), [&] {
              peakSpill = std::max(peakSpill, OpenFileBytes(server.processId(), spillFolder));
              std::this_thread::sleep_for(5ms);
          });
    const double spillGoneAfter = SecondsUntilZero([&] { return OpenFileBytes(server.processId(), spillFolder); });
    writers.stop();

    ExpectOnlyTheReadersRefused(GetParam().name, readers, writers, QString::fromUtf8(GetParam().refusal), peakSpill,
                                spillGoneAfter);
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SlowReaderSpill,
    testing::Values(BoundCase{"per user: 2 MiB", "PagesOnDiskPerUserMiB", "2", "the most that one user may have waiting"},
                    BoundCase{"in all: 3 MiB", "PagesOnDiskMiB", "3", "the most that the server keeps for them"},
                    BoundCase{"reserve: more than the disk", "DatabaseDiskReserveMiB", "1073741824",
                              "temporary folder is on the database's disk", true}),
    [](const testing::TestParamInfo<BoundCase> &info) {
        return std::string(info.param.key);
    });

struct HttpReadersCase {
    const char *name;
    // The test's own name.
    const char *key;
    int connections;
    int rowsEach;
    int rowBytes;
    // The bound of one user's pages on disk; the built-in one when 0.
    qint64 usersPagesMiB;
};

void PrintTo(const HttpReadersCase &run, std::ostream *os)
{
    *os << run.name;
}

class SlowHttpReaders : public testing::TestWithParam<HttpReadersCase>
{};

// A user without any right opens lists of large rows over HTTP, on connections of his own, and
// takes no page past the first until the server holds half of what it may keep for them, in
// memory or on disk. Before, an answer of pages was built whole in memory before its first byte
// left: one call of 400 rows of 1 MB raised the server's memory by 510 MB, and four such calls
// held 2 GB. Each reader gets its whole list or the refusal of the user's bound of pages on disk,
// which holds for all his connections together.
TEST_P(SlowHttpReaders, KeepTheirPagesOnDiskWithinTheUsersBoundAndNotInTheServersMemory)
{
    const HttpReadersCase &run = GetParam();
    constexpr qint64 MemoryBound = 256 * MiB;
    const qint64 usersPagesBound = (run.usersPagesMiB > 0 ? run.usersPagesMiB : 512) * MiB;
    const qint64 listBytes = qint64(run.rowsEach) * run.rowBytes;
    const QString password = QStringLiteral("clerk's pass");
    ServerProcess server;
    const QString spillFolder = server.folder() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(spillFolder));
    server.setEnvironment(QStringLiteral("TMPDIR"), spillFolder);
    server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"),
                  QString::number(run.connections + 2));
    if (run.usersPagesMiB > 0)
        server.setIni(QStringLiteral("Limits"), QStringLiteral("PagesOnDiskPerUserMiB"),
                      QString::number(run.usersPagesMiB));
    // The pages may take the machine's disk but for a little: the server's memory is under test.
    server.setIni(QStringLiteral("Limits"), QStringLiteral("DatabaseDiskReserveMiB"), QStringLiteral("1"));
    // Nor is a statement's bound of time.
    server.letStatementsRunLong();
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    AdminClient(server, RemoteTransport::Tcp).addUserWithoutRights(3, QStringLiteral("Clerk"), password);
    std::vector<std::unique_ptr<AdminClient>> clerks;
    for (int connection = 0; connection < run.connections; ++connection)
        clerks.push_back(
            std::make_unique<AdminClient>(server, RemoteTransport::Http, QStringLiteral("Clerk"), password));

    struct Outcome {
        int pagesAnnounced = 0;
        int pagesRead = 0;
        qint64 bytesRead = 0;
        QString error;
    };
    std::vector<Outcome> outcomes(clerks.size());
    const ResidentMemoryGrowth memory(server);
    ASSERT_TRUE(memory.isCounted());
    std::atomic<bool> mayReadOn = false;
    std::atomic<int> ended = 0;
    std::vector<std::thread> readers;
    for (size_t reader = 0; reader < clerks.size(); ++reader) {
        readers.emplace_back([&, reader] {
            Outcome &outcome = outcomes[reader];
            try {
                outcome.pagesAnnounced =
                    clerks[reader]->readPages(QStringLiteral("Rows"), GeneratedRows(run.rowsEach, run.rowBytes),
                                              [&](QByteArray page) {
                                                  ++outcome.pagesRead;
                                                  outcome.bytesRead += page.size();
                                                  mayReadOn.wait(false);
                                              });
            } catch (const AppError &error) {
                outcome.error = error.message();
            }
            ++ended;
        });
    }
    const qint64 heldEnough = std::min(run.connections * listBytes, usersPagesBound) / 2;
    const auto deadline = Clock::now() + Patience;
    qint64 peakSpill = 0;
    while (ended < run.connections) {
        const qint64 spill = OpenFileBytesAtOneMoment(server.processId(), spillFolder);
        peakSpill = std::max(peakSpill, spill);
        if (!mayReadOn && (memory.now() + spill >= heldEnough || Clock::now() > deadline)) {
            mayReadOn = true;
            mayReadOn.notify_all();
        }
        std::this_thread::sleep_for(5ms);
    }
    for (std::thread &reader : readers)
        reader.join();
    const qint64 growth = memory.peak();

    int whole = 0;
    int refused = 0;
    for (const Outcome &outcome : outcomes) {
        if (outcome.error.isEmpty()) {
            ++whole;
            EXPECT_EQ(outcome.pagesRead, outcome.pagesAnnounced);
            EXPECT_GE(outcome.bytesRead, listBytes) << "a list came short";
        } else {
            ++refused;
            EXPECT_TRUE(outcome.error.contains(QStringLiteral("the most that one user may have waiting"))
                        && IsBilingual(outcome.error))
                << outcome.error.toStdString();
        }
    }
    std::printf("[  figure  ] %s: the server's memory grew by %.0f MiB at its peak (bound %.0f MiB); the pages on "
                "disk peaked at %.0f MiB (the user's bound %.0f MiB); %d lists read whole, %d refused by the bound\n",
                run.name, double(growth) / MiB, double(MemoryBound) / MiB, double(peakSpill) / MiB,
                double(usersPagesBound) / MiB, whole, refused);
    ExpectResidentBytesUnder(growth, MemoryBound);
    // The files' blocks as the system counts them, a little over the pages' bytes.
    EXPECT_LE(peakSpill, usersPagesBound + 4 * MiB);
    if (run.connections * listBytes <= usersPagesBound) {
        EXPECT_EQ(whole, run.connections) << "lists within the bounds arrive whole";
    }
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
}

// The calls of sixteen connections take rows of 100 KB: what they hold in memory at once stays
// under the bound of one statement's memory, which counts the whole server's.
INSTANTIATE_TEST_SUITE_P(
    Http, SlowHttpReaders,
    testing::Values(HttpReadersCase{"one call of 400 rows of 1 MB", "OneCall", 1, 400, 1000000, 0},
                    HttpReadersCase{"16 connections of one user, 64 MB each, within his bound of 1024 MiB",
                                    "SixteenConnections", 16, 640, 100000, 1024},
                    HttpReadersCase{"16 connections of one user, 64 MB each, past his bound of 128 MiB",
                                    "SixteenConnectionsPastTheUsersBound", 16, 640, 100000, 128}),
    [](const testing::TestParamInfo<HttpReadersCase> &info) { return std::string(info.param.key); });

// The bytes in use on the file system of the folder.
qint64 UsedBytes(const QString &folder)
{
    struct statvfs space {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return -1;
    return qint64(space.f_blocks - space.f_bfree) * qint64(space.f_frsize);
}

// The server's database and temporary folder ("tmp") on the small disk, which keeps the reserve
// free for the database's writes; the database holds the order that writers write beside.
[[nodiscard]] bool ServeFromTheSmallDisk(ServerProcess &server, const SmallDisk &disk, int connections,
                                         qint64 reserve)
{
    const QString spillFolder = disk.filePath(QStringLiteral("tmp"));
    const QString database = disk.filePath(QStringLiteral("Lab.db"));
    if (!QDir().mkpath(spillFolder) || !QFile::copy(server.databasePath(), database))
        return false;
    FillOrders(database, 1);
    server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);
    server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QString::number(connections));
    server.setIni(QStringLiteral("Limits"), QStringLiteral("DatabaseDiskReserveMiB"), QString::number(reserve / MiB));
    server.setEnvironment(QStringLiteral("TMPDIR"), spillFolder);
    return true;
}

// The drill of a laboratory's worst day with the built-in bounds: eight clients each open a list
// of 1,048,576 rows and read it slowly beside 24 writers, with the temporary folder on the
// database's own small disk, and then on a disk of 32 MiB of its own. Before, the pages filled
// the database's disk in 0.7 s and every other write was refused for 55 s; on a disk of their
// own the failed calls kept their files for 58 s and the readers heard of it after 234 s. The
// database's disk has room for the database and its log under these writers and readers (the
// log's bound is 64 MB, and each reader holds it back for as long as its read lasts): on 64 MiB
// the log alone filled it now and then on a busy machine.
TEST(SlowReaderSpillOnASmallDisk, TheOthersWritesGoOnAndAFailedReaderHearsOfItOnItsConnection)
{
    constexpr int Writers = 24;
    const QString list = QStringLiteral("SELECT a.* FROM Orders a, Orders b");
    struct Run
    {
        const char *name;
        bool ownDisk;
        const char *refusal;
    };
    for (const Run run : {Run{"one disk of 256 MiB", false, "temporary folder is on the database's disk"},
                          Run{"a temporary disk of 32 MiB", true, "No space left on device"}}) {
        SCOPED_TRACE(run.name);
        ServerProcess server;
        const SmallDisk dataDisk(server.folder() + QStringLiteral("/data"), 256 * MiB);
        if (!dataDisk.isMounted())
            GTEST_SKIP() << "no small disk on this machine: " << dataDisk.whyNot().toStdString();
        std::optional<SmallDisk> ownDisk;
        QString spillFolder = dataDisk.filePath(QStringLiteral("tmp"));
        if (run.ownDisk) {
            spillFolder = server.folder() + QStringLiteral("/tmp");
            ownDisk.emplace(spillFolder, 32 * MiB);
            ASSERT_TRUE(ownDisk->isMounted()) << ownDisk->whyNot().toStdString();
        }
        ASSERT_TRUE(QDir().mkpath(spillFolder));
        const QString database = dataDisk.filePath(QStringLiteral("Lab.db"));
        ASSERT_TRUE(QFile::copy(server.databasePath(), database));
        FillOrders(database, 1024);
        server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"),
                      QString::number(Readers + Writers + 4));
        server.setEnvironment(QStringLiteral("TMPDIR"), spillFolder);
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

        const qint64 usedBefore = UsedBytes(spillFolder);
        OrderWriters writers(server, Writers);
        qint64 peakSpill = 0;
        const std::vector<ReaderOutcome> readers = ReadSlowly(server, list, [&] {
            peakSpill = std::max(peakSpill, OpenFileBytes(server.processId(), spillFolder));
            std::this_thread::sleep_for(5ms);
        });
        const double spillGoneAfter
            = SecondsUntilZero([&] { return OpenFileBytes(server.processId(), spillFolder); });
        // A second more of writes after the readers, on what the disk has left.
        const int acknowledged = writers.acknowledgedCount();
        const auto after = Clock::now();
        while (writers.acknowledgedCount() < acknowledged + 100 && Clock::now() < after + 30s)
            std::this_thread::sleep_for(10ms);
        writers.stop();

        ExpectOnlyTheReadersRefused(run.name, readers, writers, QString::fromLatin1(run.refusal), peakSpill,
                                    spillGoneAfter);
        EXPECT_GE(writers.acknowledgedCount(), acknowledged + 100) << "writes did not go on after the readers";
        if (run.ownDisk) {
            EXPECT_LE(UsedBytes(spillFolder), usedBefore) << "the temporary disk did not come back to its start";
        }
        EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
    }
}

// The bytes that the folder's file system still lets a process write.
qint64 FreeBytes(const QString &folder)
{
    struct statvfs space {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return -1;
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

// A reader's pages wait on the database's own disk of 64 MiB, whose reserve is 16 MiB, and the
// reader takes no page past its first. The rest of the disk is then taken but for 2 to 3 MiB over
// the reserve, as the day's rows and log take it, and writers go on. Before, the pages kept their
// space for the whole run while the log took the disk under the reserve and on to its end, and
// others' writes were refused as disk full; now the first write that finds the disk under its
// reserve has the pages given back, the reader hears why on its connection, and no write is
// refused.
TEST(SlowReaderSpillOnASmallDisk, TheDatabasesWritesTakeTheReserveBackFromAReaderThatHoldsIt)
{
    constexpr int Writers = 8;
    constexpr qint64 Reserve = 16 * MiB;
    ServerProcess server;
    const SmallDisk disk(server.folder() + QStringLiteral("/data"), 64 * MiB);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk on this machine: " << disk.whyNot().toStdString();
    const QString spillFolder = disk.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(ServeFromTheSmallDisk(server, disk, Writers + 4, Reserve));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    // A list of 32 MB: past what waits in memory and on the socket, its pages wait on the disk.
    AdminClient reader(server, RemoteTransport::Tcp);
    std::atomic<bool> mayReadOn = false;
    ReaderOutcome outcome;
    std::thread reading([&] {
        try {
            reader.readPages(QStringLiteral("HeldList"), GeneratedRows(32, 1000000), [&](QByteArray) {
                ++outcome.pagesRead;
                mayReadOn.wait(false);
            });
        } catch (const AppError &error) {
            outcome.error = error.message();
        }
    });
    const auto spill = [&] { return OpenFileBytes(server.processId(), spillFolder); };
    const bool pagesWait = WaitUntil([&] { return spill() >= 16 * MiB; });
    {
        QFile ballast(disk.filePath(QStringLiteral("ballast")));
        ASSERT_TRUE(ballast.open(QIODevice::WriteOnly));
        const QByteArray block(MiB, 'b');
        while (FreeBytes(spillFolder) - block.size() >= Reserve + 2 * MiB && ballast.write(block) == block.size()
               && ballast.flush()) {
        }
    }
    const qint64 freeBefore = FreeBytes(spillFolder);
    const qint64 held = spill();

    OrderWriters writers(server, Writers);
    const bool givenBack =
        WaitUntil([&] { return spill() == 0 || writers.refusedCount(QStringLiteral("disk is full")) > 0; })
        && spill() == 0;
    // Writes go on after it.
    const int acknowledged = writers.acknowledgedCount();
    WaitUntil([&] { return writers.acknowledgedCount() >= acknowledged + 100; });
    writers.stop();
    mayReadOn = true;
    mayReadOn.notify_all();
    reading.join();
    try {
        outcome.answersAfterwards = reader.lookup(QStringLiteral("Orders"), QStringLiteral("count(*)"), {}) != "0";
    } catch (const AppError &) {
        outcome.answersAfterwards = false;
    }

    const int refusedForSpace = writers.refusedCount(QStringLiteral("disk is full"));
    std::printf("[  figure  ] a reader's pages held %.1f MiB of the database's disk of 64 MiB; with %.1f MiB free "
                "(reserve %.0f MiB) %d writers went on: the pages were %s, %d writes acknowledged, %d refused for "
                "want of disk space; the reader heard \"%s\"\n",
                double(held) / MiB, double(freeBefore) / MiB, double(Reserve) / MiB, Writers,
                givenBack ? "given back" : "kept", writers.acknowledgedCount(), refusedForSpace,
                qPrintable(outcome.error.section(QLatin1Char('\n'), 0, 0)));
    ASSERT_TRUE(pagesWait) << "the reader's pages never waited on the disk";
    EXPECT_TRUE(givenBack) << "the pages kept their space under the reserve";
    // The reader hears of the reserve; should its read still have been under way when the disk
    // came near the reserve, from the page that the reserve refused.
    EXPECT_TRUE(outcome.error.contains(QStringLiteral("database's disk")) && IsBilingual(outcome.error))
        << "the reader heard \"" << outcome.error.toStdString() << "\"";
    EXPECT_TRUE(outcome.answersAfterwards) << "the reader's connection was left out of step";
    EXPECT_EQ(refusedForSpace, 0) << writers.firstRefusal().toStdString();
    EXPECT_GE(writers.acknowledgedCount(), acknowledged + 100) << "writes did not go on";
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
}

// A user without rights sorts 3,000,000 values of 1,000 bytes, in four HTTP sessions, again and
// again, on the database's own disk of 64 MiB with its temporary folder (reserve 16 MiB), beside
// four users who each save an order every 20 ms. Before, the sorts' temporary files took the
// disk's last byte and the others' saves failed about 200 times in 20 s; now a client's sort is
// held in the server's memory and stopped there at its bound: it opens no temporary file, the
// reserve is never taken and no save is refused.
TEST(SortsOnASmallDisk, TakeNoDiskSoNoOtherWriteIsRefused)
{
    constexpr int Sorters = 4;
    constexpr int Writers = 4;
    constexpr qint64 Reserve = 16 * MiB;
    constexpr auto SortingTime = 10s;
    const QString sort = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000000) SELECT count(*) AS c "
        "FROM (SELECT printf('%.1000c', char(65 + i % 26)) || i AS v FROM n ORDER BY v DESC)");
    const QString password = QStringLiteral("clerk's pass");
    ServerProcess server;
    const SmallDisk disk(server.folder() + QStringLiteral("/data"), 64 * MiB);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk on this machine: " << disk.whyNot().toStdString();
    const QString spillFolder = disk.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(ServeFromTheSmallDisk(server, disk, Sorters + Writers + 4, Reserve));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    AdminClient(server, RemoteTransport::Tcp).addUserWithoutRights(3, QStringLiteral("Clerk"), password);
    std::vector<std::unique_ptr<AdminClient>> clerks;
    for (int sorter = 0; sorter < Sorters; ++sorter)
        clerks.push_back(
            std::make_unique<AdminClient>(server, RemoteTransport::Http, QStringLiteral("Clerk"), password));

    const qint64 freeBefore = FreeBytes(spillFolder);
    OrderWriters writers(server, Writers, 20ms);
    std::mutex refusalsMutex;
    QStringList refusals;
    std::atomic<int> sorts = 0;
    std::atomic<int> ended = 0;
    const auto until = Clock::now() + SortingTime;
    std::vector<std::thread> sorters;
    for (int sorter = 0; sorter < Sorters; ++sorter) {
        sorters.emplace_back([&, sorter] {
            do {
                try {
                    clerks[sorter]->readData(QStringLiteral("Sorted"), sort);
                    const std::lock_guard lock(refusalsMutex);
                    refusals << QStringLiteral("(the sort was answered)");
                } catch (const AppError &error) {
                    const std::lock_guard lock(refusalsMutex);
                    refusals << error.message();
                }
                ++sorts;
            } while (Clock::now() < until);
            ++ended;
        });
    }
    qint64 leastFree = freeBefore;
    qint64 peakTemporary = 0;
    while (ended < Sorters) {
        leastFree = std::min(leastFree, FreeBytes(spillFolder));
        peakTemporary = std::max(peakTemporary, OpenFileBytes(server.processId(), spillFolder));
        std::this_thread::sleep_for(5ms);
    }
    for (std::thread &sorter : sorters)
        sorter.join();
    writers.stop();

    const int refusedForSpace = writers.refusedCount(QStringLiteral("disk is full"));
    std::printf("[  figure  ] %d sorts of 3,000,000 values in %d sessions beside %d writers on the database's disk of "
                "64 MiB (reserve %lld MiB): its free space went from %.1f MiB down to %.1f MiB at the least, the "
                "server's temporary files took %.1f MiB at the most; %d writes acknowledged, %d refused for want of "
                "disk space (%d refused in all); the sorts heard \"%s\"\n",
                sorts.load(), Sorters, Writers, Reserve / MiB, double(freeBefore) / MiB, double(leastFree) / MiB,
                double(peakTemporary) / MiB, writers.acknowledgedCount(), refusedForSpace, writers.refusedCount(),
                qPrintable(refusals.value(0).section(QLatin1Char('\n'), 0, 0)));
    EXPECT_EQ(peakTemporary, 0) << "a sort wrote temporary files";
    EXPECT_GE(leastFree, Reserve) << "the reserve was taken";
    EXPECT_EQ(refusedForSpace, 0) << writers.firstRefusal().toStdString();
    EXPECT_GT(writers.acknowledgedCount(), 0);
    // Stopped at the bound of its memory, or of all statements' together; a machine too slow to
    // reach it in time stops it at its time bound.
    for (const QString &refusal : std::as_const(refusals))
        EXPECT_TRUE(refusal.contains(QStringLiteral("MiB of the server's memory"))
                    || refusal.contains(QStringLiteral("longer than")))
            << refusal.toStdString();
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
}

} // namespace
