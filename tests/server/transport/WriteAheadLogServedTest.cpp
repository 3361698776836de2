#include "platform/core/Errors.h"
#include "platform/dataset/PacketPageReader.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/server/support/ResidentMemory.h"
#include "tests/server/support/SmallDisk.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The real server's write-ahead log on a bad day: a client that reads a large dataset slowly
// beside many writers, a disk that the log filled, a log of half a gigabyte left by a crash.
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr qint64 MiB = 1024 * 1024;
// The log's documented bound.
constexpr qint64 LogBound = 64 * MiB;
constexpr int Writers = 24;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// The log as an outsider sees it: its size, and how often it started again from its head (each
// start adds one to the first salt of its header).
class LogWatch
{
public:
    explicit LogWatch(const QString &database) : m_log(database + QStringLiteral("-wal")) {}

    void look()
    {
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return;
        m_peak = std::max(m_peak, log.size());
        const QByteArray header = log.read(32);
        if (header.size() < 32)
            return;
        const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
        const quint32 salt = quint32(bytes[16]) << 24 | quint32(bytes[17]) << 16 | quint32(bytes[18]) << 8 | bytes[19];
        if (!m_firstSalt)
            m_firstSalt = salt;
        m_lastSalt = salt;
    }

    qint64 peakBytes() const { return m_peak; }
    int starts() const { return m_firstSalt ? int(m_lastSalt - *m_firstSalt) : 0; }

private:
    QString m_log;
    qint64 m_peak = 0;
    std::optional<quint32> m_firstSalt;
    quint32 m_lastSalt = 0;
};

// What every test checks at the end: the server ends cleanly, its log is copied in, and every
// write it acknowledged is in the file, which is whole.
void ExpectEverythingStored(ServerProcess &server, const QString &database, const QSet<int> &acknowledged)
{
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
    EXPECT_EQ(QFileInfo(database + QStringLiteral("-wal")).size(), 0) << "the log was left behind";
    db::Connection check(database);
    EXPECT_EQ(check.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QSet<int> stored;
    db::Statement rows = check.prepare(QStringLiteral("SELECT Order_id FROM Orders"));
    while (rows.next())
        stored.insert(int(rows.toInt64(0)));
    const QSet<int> lost = acknowledged - stored;
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << acknowledged.size() << " acknowledged writes were lost";
}

// A client opens the order list, 50,000 orders, and then reads its socket no further while 24
// others write. The server reads the rows at once into a queue of its own and sends them from
// there, so the client holds no snapshot of the database: the log keeps starting again from its
// head and stays under its bound; and the list, once read, is one moment of the table.
TEST(WriteAheadLogServed, ASlowReaderBesideManyWritersLeavesTheLogUnderItsBound)
{
    constexpr int ListedOrders = 50000;
    ServerProcess server;
    FillOrders(server.databasePath(), ListedOrders);
    server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QString::number(Writers + 4));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    AdminClient reader(server, RemoteTransport::Tcp);
    std::mutex mutex;
    std::condition_variable changed;
    bool firstPage = false;
    bool released = false;
    PacketPageReader pages;
    int announced = 0;
    std::thread reading([&] {
        try {
            announced = reader.readPages(QStringLiteral("SlowList"), QStringLiteral("SELECT * FROM Orders"),
                                         [&](QByteArray page) {
                                             std::unique_lock lock(mutex);
                                             if (!firstPage) {
                                                 firstPage = true;
                                                 changed.notify_all();
                                                 // Within the server's 60 s for a peer that takes nothing.
                                                 changed.wait_for(lock, 45s, [&] { return released; });
                                             }
                                             pages.add(std::move(page));
                                         });
        } catch (const AppError &error) {
            ADD_FAILURE() << "the list was not read: " << error.message().toStdString();
        }
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return firstPage; })) << "the list's first page never came";
    }

    LogWatch watch(server.databasePath());
    const auto start = Clock::now();
    OrderWriters writers(server, Writers);
    // Until the log has started again three times, passed its bound, or 40 s have gone (the
    // reader holds its first page 45 s at most). Held by the reader, the log never started again
    // and passed its bound within 5 s; a slow machine may start it fewer times in the 40 s.
    while (watch.starts() < 3 && watch.peakBytes() <= LogBound && Clock::now() < start + 40s) {
        watch.look();
        std::this_thread::sleep_for(5ms);
    }
    const double held = Seconds(Clock::now() - start);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    reading.join();
    writers.stop();

    std::printf("[  figure  ] a slow reader beside %d writers for %.1f s: the log's peak %.1f MB (bound %lld MB), "
                "started again %d times; %d writes acknowledged\n",
                Writers, held, double(watch.peakBytes()) / MiB, LogBound / MiB, watch.starts(),
                writers.acknowledgedCount());
    EXPECT_LE(watch.peakBytes(), LogBound);
    EXPECT_GE(watch.starts(), 1) << "the log did not start again while the reader held its list";

    // One moment of the table: the orders from the first on, none missing, none twice.
    const ColumnPacket list = pages.finish();
    EXPECT_EQ(announced, pages.pageCount());
    ASSERT_FALSE(list.fields().isEmpty());
    ASSERT_EQ(list.fields().first().name, QStringLiteral("Order_id"));
    QList<qint64> keys;
    for (qsizetype row = 0; row < list.rowCount(); ++row)
        keys.append(list.column(0).integerAt(row));
    std::sort(keys.begin(), keys.end());
    ASSERT_GE(keys.size(), ListedOrders);
    EXPECT_EQ(keys.first(), 1);
    EXPECT_EQ(keys.last(), keys.size()) << "the list mixes moments of the table";
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

    ExpectEverythingStored(server, server.databasePath(), writers.acknowledged());
}

// The database on a disk of 64 MiB, and another program holding a snapshot of it while 24 clients
// write: the log fills the disk and writes are refused. Once that program lets go, the server
// copies the log in and cuts it by itself, and writes are taken again (how soon is printed: the
// machine's load decides it; a minute is a hang).
TEST(WriteAheadLogServed, WritesResumeOnAFullSmallDiskOnceNothingHoldsTheLog)
{
    ServerProcess server;
    const SmallDisk disk(server.folder() + QStringLiteral("/disk"), 64 * MiB);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk on this machine: " << disk.whyNot().toStdString();
    const QString database = disk.filePath(QStringLiteral("Lab.db"));
    ASSERT_TRUE(QFile::copy(server.databasePath(), database));
    // The centre that the writers' orders name.
    db::Connection(database).execute(
        QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'c', 'c')"));
    server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);
    server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QString::number(Writers + 4));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    auto outsider = std::make_unique<db::Connection>(database);
    outsider->execute(QStringLiteral("BEGIN"));
    outsider->scalar(QStringLiteral("SELECT count(*) FROM Orders"));

    OrderWriters writers(server, Writers);
    // Until every write is refused: none acknowledged for two seconds while they are refused.
    const auto giveUp = Clock::now() + 90s;
    while ((writers.refusedCount() < Writers || Clock::now() < writers.lastAcknowledged() + 2s)
           && Clock::now() < giveUp)
        std::this_thread::sleep_for(10ms);
    ASSERT_LT(Clock::now(), giveUp) << "the disk never filled";
    const qint64 filledLog = QFileInfo(database + QStringLiteral("-wal")).size();

    outsider.reset();
    const auto letGo = Clock::now();
    const int acknowledgedBefore = writers.acknowledgedCount();
    while (writers.acknowledgedCount() < acknowledgedBefore + 500 && Clock::now() < letGo + 60s)
        std::this_thread::sleep_for(10ms);
    const auto resumed = writers.firstAcknowledgedAfter(letGo);
    writers.stop();

    std::printf("[  figure  ] a 64 MiB disk filled by a %.1f MB log (\"%s\"): writes resumed %s after the snapshot "
                "that held the log ended; %d writes acknowledged, %d refused\n",
                double(filledLog) / MiB, qPrintable(writers.firstRefusal()),
                resumed ? qPrintable(QStringLiteral("%1 s").arg(Seconds(*resumed - letGo), 0, 'f', 2))
                        : "never within 60 s",
                writers.acknowledgedCount(), writers.refusedCount());
    EXPECT_TRUE(writers.firstRefusal().contains(QLatin1String("full"))) << writers.firstRefusal().toStdString();
    ASSERT_TRUE(resumed) << "no write was taken again";
    EXPECT_GE(writers.acknowledgedCount(), acknowledgedBefore + 500) << "writes did not go on after the first";

    ExpectEverythingStored(server, database, writers.acknowledged());
}

// A log of more than half a gigabyte, as a crash under heavy writing leaves it: the start checks it
// whole before serving, in memory that does not grow with the log.
TEST(WriteAheadLogServed, AServerStartsOnAHalfGigabyteLogInBoundedMemory)
{
    constexpr int Rows = 1000;
    constexpr qint64 LogBytes = 512 * MiB;
    ServerProcess server;
    {
        db::Connection writer(server.databasePath());
        sqlite3_db_config(writer.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        writer.scalar(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        writer.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        writer.execute(QStringLiteral("CREATE TABLE Filler (k Integer PRIMARY KEY, v Blob)"));
        writer.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                      "INSERT INTO Filler SELECT i, randomblob(3500) FROM n"),
                       {Rows});
        // Every round rewrites each row's page: a page of log per row.
        while (QFileInfo(server.databasePath() + QStringLiteral("-wal")).size() < LogBytes)
            writer.execute(QStringLiteral("UPDATE Filler SET v = randomblob(3500)"));
    }
    const qint64 logBytes = QFileInfo(server.databasePath() + QStringLiteral("-wal")).size();
    ASSERT_GE(logBytes, LogBytes);

    const auto start = Clock::now();
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const double started = Seconds(Clock::now() - start);
    const qint64 peak = server.statusBytes("VmHWM:");
    std::printf("[  figure  ] a server started on a %.0f MB log in %.1f s with a peak resident memory of %.1f MB\n",
                double(logBytes) / MiB, started, double(peak) / MiB);
    EXPECT_TRUE(server.logText().contains(QLatin1String("was not closed cleanly; its log was recovered")));
    ASSERT_GT(peak, 0);
    // Were the check's memory to grow with the log, it would pass this.
    ExpectResidentBytesUnder(peak, logBytes / 2);

    AdminClient client(server, RemoteTransport::Tcp);
    EXPECT_EQ(client.lookup(QStringLiteral("Filler"), QStringLiteral("count(*)"), {}), QString::number(Rows));
    EXPECT_EQ(server.stop(), 0);
}

} // namespace
