#include "foundation/utils/IntDates.h"
#include "platform/db/Connection.h"
#include "server/maintenance/BackupSets.h"
#include "tests/server/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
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
              RemoteValue::text("1.0.2"))
        << "the server serves after its backup";
    ASSERT_EQ(server.stop(), 0);

    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(ReadBackupSets(file, key).size(), 1) << "a second start on the same day makes no backup";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << QDir(folder).entryList().join(' ').toStdString();
}

} // namespace
