#include "platform/db/SharedWalIndex.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

// The index of the write-ahead log lives in memory, not in a file mapped beside the database (a
// write into a mapped page on a full copy-on-write disk kills the process): the connections that
// open the database through this library share it, a program with the engine's own VFS finds the
// database locked while they have it open and reads it whole once they have closed it, and one
// that has the database open keeps them out in turn.
namespace {

constexpr int Commits = 40;

// What the engine's own program, in another process, reads of the database: its count of rows,
// or the error it met.
QString ReadElsewhere(const QString &database)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database, QStringLiteral("SELECT count(*) FROM t;")});
    if (!sqlite.waitForFinished(60000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(sqlite.readAllStandardOutput() + sqlite.readAllStandardError()).trimmed();
}

// Whether the process maps a file of the folder.
bool MapsAFileIn(const QString &folder)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(folder + QLatin1Char('/')));
}

TEST(SharedWalIndex, TheIndexIsNoFileOfTheDatabasesDiskAndKeepsTheEnginesOwnVfsOut)
{
    const TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("t.db"));
    QString index;
    {
        db::Connection writer(path, {.create = true});
        writer.scalar(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        writer.execute(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY, b Blob)"));
        db::Connection reader(path);
        for (int x = 1; x <= Commits; ++x) {
            writer.execute(QStringLiteral("INSERT INTO t VALUES (?1, randomblob(5000))"), {x});
            ASSERT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), x);
        }
        EXPECT_FALSE(MapsAFileIn(folder.path()));
        index = QString::fromStdString(db::walIndexFileOf(path.toStdString()));
        EXPECT_TRUE(index.startsWith(QLatin1String("/dev/shm/"))) << index.toStdString();
        EXPECT_GE(QFileInfo(index).size(), 32768) << "the index holds the log's frames";
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-shm")).size(), 0);
        // The engine tells it as a busy database, or, once it has waited for the index, as a
        // failure of its locking protocol.
        const QString elsewhere = ReadElsewhere(path);
        EXPECT_TRUE(elsewhere.contains(QLatin1String("database is locked"))
                    || elsewhere.contains(QLatin1String("locking protocol")))
            << elsewhere.toStdString();
    }
    EXPECT_EQ(ReadElsewhere(path), QString::number(Commits)) << "the last connection lets the others in";
    EXPECT_FALSE(QFileInfo::exists(index));

    // The engine's own program holds a read: its index beside the database is in use.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path});
    ASSERT_TRUE(sqlite.waitForStarted());
    sqlite.write("BEGIN; SELECT count(*) FROM t;\n");
    ASSERT_TRUE(sqlite.waitForReadyRead(60000));
    EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), QByteArray::number(Commits));
    QString refused;
    try {
        db::Connection(path, {.busyTimeoutMs = 100}).scalar(QStringLiteral("SELECT count(*) FROM t"));
    } catch (const db::DbError &error) {
        refused = error.message();
    }
    EXPECT_FALSE(refused.isEmpty()) << "a connection came in beside the engine's own index";
    // Killed, it leaves its index behind, which the next connection here clears.
    sqlite.kill();
    ASSERT_TRUE(sqlite.waitForFinished(60000));
    EXPECT_GT(QFileInfo(path + QStringLiteral("-shm")).size(), 0);
    EXPECT_EQ(db::Connection(path).scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), Commits);
    EXPECT_EQ(QFileInfo(path + QStringLiteral("-shm")).size(), 0);
}

} // namespace
