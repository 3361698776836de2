#include "foundation/utils/Log.h"
#include "platform/db/Connection.h"
#include "server/remote/CallTextBounds.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/CallerFloods.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/server/support/SmallDisk.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <thread>

// Texts that callers choose, anonymous or without rights, reach the server's log cut short: the
// calls that once wrote a line as long as their text, with the program's folder (its log and
// database) on a small disk beside users who save a row every 20 ms. The log takes short lines
// and never the room that the database's disk keeps for the users' saves.
namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 Reserve = 32 * MiB;
const QString ClerkName = QStringLiteral("clerk");
const QString ClerkPassword = QStringLiteral("clerk's pass");

MoreCalls Calls(int count)
{
    return [count](int calls) { return calls < count; };
}

class LogFloodOnASmallDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!disk.isMounted())
            GTEST_SKIP() << "no small disk on this machine: " << disk.whyNot().toStdString();
        ASSERT_TRUE(disk.showFile(ServerProcess::programSource(), QStringLiteral("DravenorSvr")));
        server.runFrom(programFolder);
        const QString database = disk.filePath(QStringLiteral("Lab.db"));
        ASSERT_TRUE(QFile::copy(server.databasePath(), database));
        FillOrders(database, 1);
        server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QStringLiteral("32"));
        server.setIni(QStringLiteral("Limits"), QStringLiteral("DatabaseDiskReserveMiB"),
                      QString::number(Reserve / MiB));
        ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
        AdminClient(server, RemoteTransport::Tcp).addUserWithoutRights(3, ClerkName, ClerkPassword);
    }

    // The shapes of the calls that once filled the log, each a number of calls; a provider's name
    // as long as a call's text argument may be (a longer one is refused before the call runs).
    void flood(int loginsOf30000Characters, int providerCallsOfTheLongestName)
    {
        FloodLogins(server, 8, 30000, Calls(loginsOf30000Characters));
        for (const char *method : {"CloseProvider", "SetProviderSQL"})
            FloodUnknownProvider(server, QLatin1String(method), ClerkName, ClerkPassword, CallTextBounds::Line,
                                 Calls(providerCallsOfTheLongestName));
    }

    ServerProcess server;
    const QString programFolder = server.folder() + QStringLiteral("/program");
    const SmallDisk disk{programFolder, 64 * MiB};
};

TEST_F(LogFloodOnASmallDisk, CallersLongTextsCostTheLogShortLines)
{
    OrderWriters writers(server, 4, 20ms);
    const LogFigures before = ReadLogFigures(server);
    flood(400, 4);
    writers.stop();
    const LogFigures after = ReadLogFigures(server);

    std::printf("[  figure  ] 400 logins with a name of 30,000 characters on 8 connections, 4 calls each of "
                "CloseProvider and SetProviderSQL with a name of 65,536: the log grew %lld bytes, its longest line "
                "%lld bytes; the others' writes %d acknowledged, %d refused\n",
                after.bytes - before.bytes, after.longestLine, writers.acknowledgedCount(), writers.refusedCount());
    EXPECT_LE(after.longestLine, 2048);
    EXPECT_LT(after.bytes - before.bytes, 2 * MiB);
    const QString log = server.logText();
    const QString cutName = QString(CallerTextLength, QLatin1Char('n')) + QStringLiteral("... (30000 characters)\"");
    EXPECT_TRUE(log.contains(QStringLiteral("Failed login of \"") + cutName)) << "the failures, cut";
    EXPECT_EQ(log.count(QStringLiteral("refused: too many failed attempts")), 1) << "a block's refusals, told once";
    EXPECT_EQ(log.count(QString(CallerTextLength, QLatin1Char('p'))
                        + QStringLiteral("... (%1 characters)) not found.").arg(CallTextBounds::Line)),
              8);
    EXPECT_EQ(writers.refusedCount(QStringLiteral("full")), 0) << writers.firstRefusal().toStdString();
}

// With less free space on the database's disk than it keeps for the users' saves, the log writes
// nothing; once the disk has room again, its next line tells how many lines it left out.
TEST_F(LogFloodOnASmallDisk, TheLogNeverTakesTheDatabaseDisksReserve)
{
    QFile ballast(disk.filePath(QStringLiteral("ballast")));
    ASSERT_TRUE(ballast.open(QIODevice::WriteOnly));
    const QByteArray block(MiB, 'b');
    while (disk.freeBytes() > Reserve - 4 * MiB)
        ASSERT_EQ(ballast.write(block), block.size());
    ASSERT_TRUE(ballast.flush());

    OrderWriters writers(server, 4, 20ms);
    const LogFigures before = ReadLogFigures(server);
    flood(100, 2);
    const int acknowledged = writers.acknowledgedCount();
    while (writers.acknowledgedCount() < acknowledged + 20)
        std::this_thread::sleep_for(10ms);
    writers.stop();
    EXPECT_EQ(ReadLogFigures(server).bytes, before.bytes) << "the log took the reserve";
    EXPECT_EQ(writers.refusedCount(QStringLiteral("full")), 0) << writers.firstRefusal().toStdString();

    ballast.close();
    ASSERT_TRUE(ballast.remove());
    FloodUnknownProvider(server, QStringLiteral("CloseProvider"), ClerkName, ClerkPassword, 10, Calls(1));
    EXPECT_TRUE(server.logText().contains(QStringLiteral(" lines of the log were not written: its disk had no room")))
        << server.logText().right(2000).toStdString();
}

} // namespace
