#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "server/maintenance/BackupSets.h"
#include "tests/server/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

void SetSetting(const ServerProcess &server, int id, const QString &name, const QString &value)
{
    db::Connection(server.databasePath())
        .execute(QStringLiteral("INSERT OR REPLACE INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                "User_ID) VALUES (?, ?, ?, 0, 0)"),
                 {id, name, value});
}

QString Setting(const ServerProcess &server, int id)
{
    return db::Connection(server.databasePath())
        .scalar(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ? AND User_ID = 0"), {id})
        .toString();
}

TEST(ServerBackup, StartUpMakesTheMonthsFullSetOnceADayWhenSwitchedOn)
{
    ServerProcess server;
    const QString folder = server.folder() + QStringLiteral("/Backups/");
    const QDate today = QDate::currentDate();
    const QString file = folder + today.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak");
    SetSetting(server, 4, QStringLiteral("BackupPath"), folder);
    SetSetting(server, 6, QStringLiteral("BackupCount"), QStringLiteral("3"));

    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder)) << "backups are off";
    ASSERT_EQ(server.stop(), 0);

    SetSetting(server, 3, QStringLiteral("DoBackup"), QStringLiteral("True"));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    ASSERT_TRUE(QFileInfo::exists(file)) << server.logText().toStdString() << server.errorOutput().toStdString();
    // The key that authenticates the sets stays beside the program, for its owner only.
    const QString keyFile = server.folder() + QStringLiteral("/DravenorSvr.backupkey");
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(keyFile).permissions() & others, QFileDevice::Permissions());
    const BackupKey key = BackupKey::load(keyFile);
    QList<BackupSetHeader> sets = ReadBackupSets(file, key);
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].type, BackupSetType::Full);
    EXPECT_EQ(sets[0].databaseName, server.databasePath());
    EXPECT_EQ(Setting(server, 5).toInt(), MakeIntDate(today.year(), today.month(), today.day()));
    EXPECT_EQ(server.connect(RemoteTransport::Tcp)->call("TMethodAdmin", "GetVersion").result,
              RemoteValue::text(ProgramVersion))
        << "the server serves after its backup";
    ASSERT_EQ(server.stop(), 0);

    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(ReadBackupSets(file, key).size(), 1) << "a second start on the same day makes no backup";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << QDir(folder).entryList().join(' ').toStdString();
}

// Backups on, today's month file in place: damaged, or written with a key the server has lost.
// A server without a display cannot show the question about it: it takes the answer the guide
// gives (keep the file aside as ".old", start the month with a full set), logs both, serves,
// and SIGTERM ends it at once.
TEST(ServerBackup, WithoutADisplayTheMonthsUnusableFileIsAnsweredAndLogged)
{
    struct Case {
        const char *what;
        bool loseKey;
    };
    for (const Case &c : {Case{"a damaged month file", false}, Case{"a lost backup key", true}}) {
        SCOPED_TRACE(c.what);
        ServerProcess server;
        const QString folder = server.folder() + QStringLiteral("/Backups/");
        const QString file = folder + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak");
        const QString keyFile = server.folder() + QStringLiteral("/DravenorSvr.backupkey");
        SetSetting(server, 3, QStringLiteral("DoBackup"), QStringLiteral("True"));
        SetSetting(server, 4, QStringLiteral("BackupPath"), folder);
        SetSetting(server, 6, QStringLiteral("BackupCount"), QStringLiteral("3"));
        if (c.loseKey) {
            ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
            ASSERT_EQ(server.stop(), 0);
            ASSERT_TRUE(QFile::remove(keyFile));
            SetSetting(server, 5, QStringLiteral("BackupLastDate"), QStringLiteral("0"));
        } else {
            QDir().mkpath(folder);
            QFile damaged(file);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write("not a backup file at all");
        }
        const QByteArray before = [&] {
            QFile old(file);
            return old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
        }();

        ASSERT_TRUE(server.start()) << server.logText().toStdString() << server.errorOutput().toStdString();
        EXPECT_TRUE(server.logText().contains(QStringLiteral("Without a display the question")))
            << server.logText().toStdString();
        QFile aside(file + QStringLiteral(".old"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "the file is kept aside";
        EXPECT_EQ(aside.readAll(), before);
        const QList<BackupSetHeader> sets = ReadBackupSets(file, BackupKey::load(keyFile));
        ASSERT_EQ(sets.size(), 1);
        EXPECT_EQ(sets[0].type, BackupSetType::Full);

        QElapsedTimer ending;
        ending.start();
        EXPECT_EQ(server.stop(SIGTERM), 0);
        EXPECT_LT(ending.elapsed(), 5000);
    }
}

} // namespace
