#include "platform/db/Connection.h"
#include "server/schema/StoredBounds.h"
#include "tests/server/support/ServerProcess.h"
#include "tests/server/support/SmallDisk.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/statvfs.h>

#include <chrono>
#include <cstdio>
#include <thread>

// The first start of a database whose orders' history is numbered in a small integer, on a disk
// with little room: the widening changes the table's declaration in place, so it needs a few
// pages and no copy of the rows; where even those lack, the start says what it was doing, the
// room it needs and that the database is whole, and it starts once that room is there. Killed
// at any moment of that start, the database keeps every row, index and trigger.
namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;
constexpr int HistoryRows = 600000;

qint64 FreeBytes(const QString &folder)
{
    struct statvfs space {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return -1;
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

// A database of the system whose Order_History numbers its rows in a Smallint, with the rows.
void MakeEarlierDatabase(const QString &path, int rows)
{
    db::Connection connection(path);
    connection.executeScript(QStringLiteral(
        "DROP TABLE Order_History;"
        "CREATE TABLE Order_History (TransID Smallint NOT NULL, Order_id Integer NOT NULL, Status_id Smallint NOT "
        "NULL, Trans_time Smallint DEFAULT 0, Trans_date Integer DEFAULT 0, Remarks VarChar(100) COLLATE "
        "ARABIC_CI_AI CHECK (length(Remarks) <= 100), User_id Smallint DEFAULT 0, PRIMARY KEY (TransID, "
        "Order_id)) WITHOUT ROWID;"
        "CREATE INDEX Order_History_Key_1 ON Order_History (TransID);"));
    InstallStoredBounds(connection);
    connection.execute(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                           "INSERT INTO Order_History (TransID, Order_id, Status_id, Trans_time, "
                           "Trans_date, Remarks, User_id) SELECT i % 30000 + 1, i / 30000 + 1, i % 25, "
                           "930, 20250101, 'step ' || i, 2 FROM n"),
                       {rows});
}

// Takes the disk's room with a file of its own until only the bytes are free.
void LeaveFree(const QString &folder, qint64 bytes)
{
    QFile ballast(QDir(folder).filePath(QStringLiteral("ballast")));
    ASSERT_TRUE(ballast.open(QIODevice::ReadWrite));
    if (FreeBytes(folder) < bytes) {
        const qint64 size = std::max<qint64>(0, ballast.size() - (bytes - FreeBytes(folder)));
        ASSERT_TRUE(ballast.resize(size));
        return;
    }
    ballast.seek(ballast.size());
    const QByteArray block(64 * 1024, 'b');
    while (FreeBytes(folder) - block.size() >= bytes) {
        ASSERT_EQ(ballast.write(block), block.size());
    }
    const qint64 rest = FreeBytes(folder) - bytes;
    if (rest > 0) {
        ASSERT_EQ(ballast.write(block.left(rest)), rest);
    }
    ASSERT_TRUE(ballast.flush());
}

QByteArray Digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// What a start left of the history: its declared type, rows, index, triggers and the check.
struct History {
    QString type;
    int rows = 0;
    QString objects;
    QString integrity;
};

History Read(const QString &database)
{
    db::Connection connection(database);
    return {connection.declaredType(QStringLiteral("Order_History"), QStringLiteral("TransID"))
                .value_or(QString())
                .toUpper(),
            connection.scalar(QStringLiteral("SELECT count(*) FROM Order_History")).toInt(),
            connection
                .scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_schema WHERE "
                                       "tbl_name = 'Order_History' AND type <> 'table' AND sql IS NOT NULL ORDER BY "
                                       "name)"))
                .toString(),
            connection.scalar(QStringLiteral("PRAGMA integrity_check")).toString()};
}

const QString KeptObjects =
    QStringLiteral("Order_History_Bounds_Insert Order_History_Bounds_Update Order_History_Key_1");

class EarlierDatabase : public testing::Test
{
protected:
    void SetUp() override
    {
        earlier = QDir(server.folder()).filePath(QStringLiteral("Earlier.db"));
        ASSERT_TRUE(QFile::copy(server.databasePath(), earlier));
        MakeEarlierDatabase(earlier, HistoryRows);
    }

    ServerProcess server;
    QString earlier;
};

TEST_F(EarlierDatabase, WidensTheHistoryInPlaceAndSaysWhatRoomItLacks)
{
    const SmallDisk disk(server.folder() + QStringLiteral("/data"), 64 * MiB);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk on this machine: " << disk.whyNot().toStdString();
    const QString folder = disk.filePath(QString());
    const QString database = disk.filePath(QStringLiteral("Lab.db"));
    server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);

    // With 8 MiB free, which a copy of the table's 28 MB never had, the start widens and serves.
    ASSERT_TRUE(QFile::copy(earlier, database));
    LeaveFree(folder, 8 * MiB);
    const qint64 freeBefore = FreeBytes(folder);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const qint64 freeServing = FreeBytes(folder);
    EXPECT_EQ(server.stop(), 0);
    History widened = Read(database);
    EXPECT_EQ(widened.type, QStringLiteral("INTEGER"));
    EXPECT_EQ(widened.rows, HistoryRows);
    EXPECT_EQ(widened.objects, KeptObjects);
    EXPECT_EQ(widened.integrity, QStringLiteral("ok"));

    // With less free than it needs, down to nothing, the start says what it does, the room it needs
    // and the room it found, and changes nothing of the file.
    qint64 named = 0;
    for (const qint64 free : {qint64(0), MiB / 2, MiB}) {
        SCOPED_TRACE(free);
        ASSERT_TRUE(QFile::remove(database));
        ASSERT_TRUE(QFile::copy(earlier, database));
        LeaveFree(folder, free);
        EXPECT_FALSE(server.start());
        // What this start said: the output holds the earlier starts' too.
        const QString said = server.errorOutput().section(QStringLiteral("Listening on TCP port"), -1);
        const QRegularExpressionMatch need =
            QRegularExpression(
                QStringLiteral("the numbers of the orders' history in the database .* are widened to "
                               "32 bits, which needs about (\\d+) MiB free on its disk; ([\\d.]+) MiB are "
                               "free\\. The database is whole: nothing of it was changed\\."))
                .match(said);
        ASSERT_TRUE(need.hasMatch()) << said.toStdString();
        // Less what the start's own log file took of it.
        EXPECT_NEAR(need.captured(2).toDouble(), double(free) / MiB, 0.1) << "the room it names is the room it found";
        named = need.captured(1).toLongLong() * MiB;
        EXPECT_GT(named, free);
        EXPECT_TRUE(said.contains(QStringLiteral("في أول تشغيل لهذا الإصدار من الخادم تُوسَّع أرقام سجل حركات الطلبات")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Restoring after the database is damaged"))) << said.toStdString();
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        EXPECT_EQ(Digest(database), Digest(earlier)) << "the database was changed";
    }

    // Given the room it named, it starts.
    LeaveFree(folder, named);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(Read(database).type, QStringLiteral("INTEGER"));
    std::printf("[  figure  ] an earlier database of %.1f MiB with %d history rows: with %.1f MiB free the first start "
                "widened its history and served with %.1f MiB free; with 0, 0.5 and 1 MiB free it refused, naming "
                "%lld MiB and leaving the file as it was, and with that much free it started\n",
                double(QFileInfo(earlier).size()) / MiB, HistoryRows, double(freeBefore) / MiB,
                double(freeServing) / MiB, named / MiB);
}

// Killed at moments spread over its first start, the server leaves the history whole each time:
// the old declaration or the new one, every row, the index and the bounds, and the next start
// widens it.
TEST_F(EarlierDatabase, KilledDuringTheFirstStartKeepsTheHistoryWhole)
{
    const QString database = QDir(server.folder()).filePath(QStringLiteral("Killed.db"));
    server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);
    int widenedBeforeTheKill = 0;
    for (const int delayMs : {0, 2, 5, 10, 20, 40, 80, 160, 320, 640}) {
        SCOPED_TRACE(delayMs);
        QFile::remove(database);
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(earlier, database));
        ASSERT_TRUE(server.startUntil(QStringLiteral("Listening on TCP port")));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        server.stop(SIGKILL);
        const History kept = Read(database);
        EXPECT_TRUE(kept.type == QStringLiteral("SMALLINT") || kept.type == QStringLiteral("INTEGER"))
            << kept.type.toStdString();
        widenedBeforeTheKill += kept.type == QStringLiteral("INTEGER") ? 1 : 0;
        EXPECT_EQ(kept.rows, HistoryRows);
        EXPECT_EQ(kept.objects, KeptObjects);
        EXPECT_EQ(kept.integrity, QStringLiteral("ok"));
    }
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(Read(database).type, QStringLiteral("INTEGER"));
    std::printf("[  figure  ] killed 10 times during the first start, the history was widened before the kill %d "
                "times and whole every time\n",
                widenedBeforeTheKill);
}

} // namespace
