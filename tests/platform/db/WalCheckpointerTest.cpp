#include "platform/db/ConnectionFactory.h"
#include "platform/db/Statement.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

// The factory's log copied into the file on a thread of its own: the log stays short however
// long the writers write while readers read, and a change of file leaves no connection on the
// old one and checkpoints the new one.
namespace {

using namespace std::chrono_literals;

constexpr qint64 FrameBytes = 4096 + 24;

const db::WalCheckpointer::Limits SmallLimits{
    .passiveFrames = 50, .restartFrames = 200, .readerWait = 20ms, .restartPause = 50ms};

class WalCheckpointerTest : public ::testing::Test
{
protected:
    QString createDatabase(const QString &name)
    {
        const QString path = folder.filePath(name);
        db::Connection(path, {.create = true}).executeScript(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY, b Blob);"));
        return path;
    }

    static qint64 logBytes(const QString &path) { return QFileInfo(path + QStringLiteral("-wal")).size(); }

    // The database's size in pages as its file's header gives it: it grows when the log's pages
    // that made the database larger are copied in.
    static quint32 pagesInFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray header = file.read(32);
        return header.size() < 32 ? 0 : qFromBigEndian<quint32>(header.constData() + 28);
    }

    // Inserts rows of about three pages each, every one its own commit.
    void write(int first, int count)
    {
        auto connection = factory.connection();
        for (int x = first; x < first + count; ++x)
            connection->execute(QStringLiteral("INSERT INTO t VALUES (?1, randomblob(10000))"), {x});
        factory.releaseConnection();
    }

    TempFolder folder;
    db::ConnectionFactory factory{createDatabase(QStringLiteral("a.db"))};
};

// How long the log grows while the writers write depends on how soon the thread runs, which the
// machine's load decides: it is printed. Whatever the load, the checkpoints share one connection
// and the log is cut back once the readers allow.
TEST_F(WalCheckpointerTest, TheThreadCopiesTheLogInAndCutsItOnceReadersAllow)
{
    std::atomic<int> opened = 0;
    factory.addConnectionHook([&](db::Connection &) { ++opened; });
    factory.checkpointInBackground(SmallLimits);
    const QString path = factory.path();
    std::atomic<qint64> longest = 0;
    const auto writeAll = [&](int first) {
        std::vector<std::thread> writers;
        for (int writer = 0; writer < 4; ++writer) {
            writers.emplace_back([&, writer] {
                auto connection = factory.connection();
                for (int x = first + writer * 1000; x < first + writer * 1000 + 250; ++x) {
                    connection->execute(QStringLiteral("INSERT INTO t VALUES (?1, randomblob(10000))"), {x});
                    longest = std::max(longest.load(), logBytes(path));
                }
                factory.releaseConnection();
            });
        }
        for (std::thread &thread : writers)
            thread.join();
    };

    // 1000 commits of three or four pages each: some 15 MB of log unless it is copied and started again.
    writeAll(0);
    std::cout << "[  figure  ] 1000 commits left the log at " << longest.load() / FrameBytes
              << " frames at most (started again from " << SmallLimits.restartFrames << ")\n";
    RecordProperty("longest_log_frames", std::to_string(longest.load() / FrameBytes));
    EXPECT_LE(opened.load(), 4 + 1) << "the checkpoints share one connection of their own";

    // Readers that always hold some snapshot keep the log from starting again for a while.
    std::atomic<bool> reading = true;
    std::vector<std::thread> readers;
    for (const auto held : {0ms, 0ms, 10ms}) {
        readers.emplace_back([&, held] {
            auto connection = factory.connection();
            while (reading) {
                connection->execute(QStringLiteral("BEGIN"));
                connection->scalar(QStringLiteral("SELECT count(*) FROM t"));
                std::this_thread::sleep_for(held);
                connection->execute(QStringLiteral("COMMIT"));
            }
            factory.releaseConnection();
        });
    }
    writeAll(10000);
    reading = false;
    for (std::thread &thread : readers)
        thread.join();

    // Once they let it, the log is cut back.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    int rows = 2000;
    while (logBytes(path) > SmallLimits.restartFrames * FrameBytes && std::chrono::steady_clock::now() < giveUp)
        write(20000 + rows++, 1);
    EXPECT_LE(logBytes(path), SmallLimits.restartFrames * FrameBytes);
    db::Connection check(path);
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), rows);
}

// Readers that always hold a snapshot, and a thread that never forces the log back: the writers
// themselves cut it past its bound, every batch trying, without the pause that spares the writers a
// backup's long-held readers. Whether a reader lets go within a batch's wait depends on the
// machine's load, so how long the log grew is printed; what holds whatever the load: no write waits
// for the readers beyond its bound or is lost, and the first batch that finds no reader cuts the log
// before it writes.
TEST_F(WalCheckpointerTest, WritersCutTheLogPastItsBoundOnceNoReaderHoldsIt)
{
    constexpr qint64 Bound = 2 * 1024 * 1024;
    factory.checkpointInBackground(
        {.passiveFrames = 50, .restartFrames = 1 << 30, .restartPause = 0ms, .maxLogBytes = Bound, .boundWait = 200ms});
    const QString path = factory.path();
    const auto insert = [&](int x) {
        db::WriteInBatch(factory, 5000ms, [&] {
            factory.connection()->execute(QStringLiteral("INSERT INTO t VALUES (?1, randomblob(10000))"), {x});
        });
    };
    std::atomic<bool> reading = true;
    std::vector<std::thread> readers;
    for (const auto held : {0ms, 2ms, 5ms}) {
        readers.emplace_back([&, held] {
            auto connection = factory.connection();
            while (reading) {
                connection->execute(QStringLiteral("BEGIN"));
                connection->scalar(QStringLiteral("SELECT count(*) FROM t"));
                std::this_thread::sleep_for(held);
                connection->execute(QStringLiteral("COMMIT"));
            }
            factory.releaseConnection();
        });
    }
    std::atomic<qint64> longest = 0;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 4; ++writer) {
        writers.emplace_back([&, writer] {
            for (int x = writer * 1000; x < writer * 1000 + 300; ++x) {
                insert(x);
                longest = std::max(longest.load(), logBytes(path));
            }
        });
    }
    for (std::thread &thread : writers)
        thread.join();
    reading = false;
    for (std::thread &thread : readers)
        thread.join();
    // 1200 commits of three pages and more: some 15 MB of log unless the writers cut it.
    std::cout << "[  figure  ] beside three readers in tight loops, 1200 commits left the log at "
              << double(longest.load()) / (1024 * 1024) << " MB at most (bound " << Bound / (1024 * 1024) << " MB)\n";
    RecordProperty("longest_log_bytes", std::to_string(longest.load()));

    // A reader that holds its snapshot keeps every cut back, and the writes go on past the bound.
    db::Connection reader(path);
    reader.execute(QStringLiteral("BEGIN"));
    reader.scalar(QStringLiteral("SELECT count(*) FROM t"));
    int rows = 1200;
    while (logBytes(path) <= Bound + 8 * FrameBytes)
        insert(10000 + rows++);
    reader.execute(QStringLiteral("COMMIT"));

    // Nothing holds the log now: the next batch copies it in and cuts it before its own write.
    insert(10000 + rows++);
    EXPECT_LE(logBytes(path), 16 * FrameBytes) << "the log was not cut before the write";
    db::Connection check(path);
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), rows);
}

TEST_F(WalCheckpointerTest, AChangeOfFileLeavesNoConnectionOnTheOldOneAndCheckpointsTheNewOne)
{
    factory.checkpointInBackground({.passiveFrames = 1});
    const QString files[] = {factory.path(), createDatabase(QStringLiteral("b.db"))};
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString &current = files[round % 2];
        const QString &next = files[(round + 1) % 2];
        // Every commit asks for a checkpoint, so one is likely under way at the change.
        write(round * 100, 20);
        factory.setPath(next);
        {
            // The last connection on a file copies its log in and removes it.
            db::Connection last(current);
            last.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        EXPECT_FALSE(QFileInfo::exists(current + QStringLiteral("-wal"))) << "a connection stayed on the old file";
    }

    const QString &current = files[0];
    factory.setPath(current);
    const quint32 before = pagesInFile(current);
    write(10000, 20);
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (pagesInFile(current) == before && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    EXPECT_GT(pagesInFile(current), before) << "the new file's log was not copied into it";
}

// A reader holds the log while the writers write past the length at which the thread starts it
// again; the writers stop, then the reader ends. No commit comes to ask for it, and the thread
// copies the log in and cuts it by itself.
TEST_F(WalCheckpointerTest, TheThreadCutsTheLogByItselfOnceTheReaderThatHeldItEnds)
{
    factory.checkpointInBackground(SmallLimits);
    const QString path = factory.path();
    db::Connection reader(path);
    reader.execute(QStringLiteral("BEGIN"));
    reader.scalar(QStringLiteral("SELECT count(*) FROM t"));
    write(0, 300);
    ASSERT_GT(logBytes(path), 2 * SmallLimits.restartFrames * FrameBytes);
    reader.execute(QStringLiteral("COMMIT"));

    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (logBytes(path) > 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(logBytes(path), 0) << "the log was left as the reader held it";
    db::Connection check(path);
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 300);
}

} // namespace
