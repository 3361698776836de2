#include "server/startup/LogRecoveryCheck.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/SharedWalIndex.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

// A database left with its log after the server was killed: served when the log is whole, refused
// and moved aside when the log was cut short or changed, which would lose committed writes and
// leave an index that no longer matches its table.
namespace {

constexpr int Rows = 600;

class LogRecoveryCheckTest : public ::testing::Test
{
protected:
    LogRecoveryCheckTest()
    {
        db::Connection(live, {.create = true})
            .executeScript(QStringLiteral("CREATE TABLE t (x Integer PRIMARY KEY, y Text); CREATE INDEX t_y ON t (y);"));
        writer = std::make_unique<db::Connection>(live);
        // The server copies the log in on a thread of its own; here nothing starts it again.
        writer->scalar(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
        for (int x = 1; x <= Rows; ++x) {
            if (x % 10 == 1)
                writer->execute(QStringLiteral("BEGIN"));
            writer->execute(QStringLiteral("INSERT INTO t VALUES (?1, printf('%0500d', ?1))"), {x});
            if (x % 10 == 0)
                writer->execute(QStringLiteral("COMMIT"));
        }
        // The file holds the log's pages already, as after the checkpoint thread's work; the log stays.
        writer->scalar(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
    }

    // The files as a kill would leave them, with the log changed by damage.
    QString crashedCopy(const std::function<void(QByteArray &log)> &damage)
    {
        const QString copy = folder.filePath(QStringLiteral("crashed/lab.db"));
        QDir().mkpath(QFileInfo(copy).path());
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            QFile source(live + suffix);
            EXPECT_TRUE(source.open(QIODevice::ReadOnly));
            QByteArray bytes = source.readAll();
            if (suffix == QStringLiteral("-wal"))
                damage(bytes);
            QFile target(copy + suffix);
            EXPECT_TRUE(target.open(QIODevice::WriteOnly));
            target.write(bytes);
        }
        // The log's index, which a kill leaves in the system's shared memory.
        QFile::remove(copiedIndex);
        copiedIndex = indexOf(copy);
        QFile::remove(copiedIndex);
        EXPECT_TRUE(QFile::copy(indexOf(live), copiedIndex));
        return copy;
    }

    static QString indexOf(const QString &database)
    {
        return QString::fromStdString(db::walIndexFileOf(QFile::encodeName(database).toStdString()));
    }

    ~LogRecoveryCheckTest() override { QFile::remove(copiedIndex); }

    QString copiedIndex;

    TempFolder folder;
    QString live = folder.filePath(QStringLiteral("lab.db"));
    std::unique_ptr<db::Connection> writer;
};

TEST_F(LogRecoveryCheckTest, AWholeLogIsServedAndADamagedOneIsRefusedAndKeptAside)
{
    struct Case {
        const char *name;
        std::function<void(QByteArray &)> damage;
    };
    const Case damaged[] = {
        {"the log cut to 60 %", [](QByteArray &log) { log.truncate(log.size() * 6 / 10); }},
        {"one byte flipped", [](QByteArray &log) { log[log.size() / 2] = char(log.at(log.size() / 2) ^ 0x10); }},
    };
    for (const Case &c : damaged) {
        SCOPED_TRACE(c.name);
        const QString copy = crashedCopy(c.damage);
        QString refusal;
        try {
            CheckDatabaseAfterUncleanEnd(copy);
        } catch (const AppError &error) {
            refusal = error.message();
        }
        EXPECT_TRUE(refusal.contains(QLatin1String("not closed cleanly"))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QLatin1String("Restore"))) << refusal.toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy)) << "the damaged file is not left to be served";
        const QStringList aside = QDir(QFileInfo(copy).path()).entryList({QStringLiteral("lab.db.damaged-*")}, QDir::Dirs);
        ASSERT_EQ(aside.size(), 1);
        const QDir kept(QFileInfo(copy).dir().filePath(aside.first()));
        EXPECT_TRUE(kept.exists(QStringLiteral("lab.db")) && kept.exists(QStringLiteral("lab.db-wal")));
        QDir(QFileInfo(copy).path()).removeRecursively();
    }

    const QString copy = crashedCopy([](QByteArray &) {});
    EXPECT_NO_THROW(CheckDatabaseAfterUncleanEnd(copy));
    db::Connection served(copy);
    EXPECT_EQ(served.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), Rows);
    EXPECT_EQ(served.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace
