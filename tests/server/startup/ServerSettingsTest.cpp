#include "server/startup/ServerSettings.h"

#include "foundation/common/SetupData.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// A database of the system beside a program in a folder of its own, and the setup data as
// they were before the test.
class ServerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = SetupData();
        InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
        createDatabase(file);
        dm.Conn.Open(file);
    }

    void TearDown() override
    {
        PublishSetupData(*saved);
        InitProgramPaths(QCoreApplication::applicationFilePath());
    }

    QVariant Row(int id)
    {
        return db::Connection(file).scalar(
            QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?1 AND User_ID = 0"), {id});
    }

    void SetRow(int id, const QString &value)
    {
        db::Connection connection(file);
        connection.execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id = ?1"), {id});
        connection.execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                          "User_ID) VALUES (?1, '', ?2, 0, 0)"),
                           {id, value});
    }

    std::shared_ptr<const TAppSetupDataRec> saved;
    TempFolder folder;
    QString file = folder.filePath(QStringLiteral("Lab.db"));
    TDM dm;
};

TEST_F(ServerSettingsTest, TheFirstLoadInsertsTheMissingBackupRowsWithTheirDefaults)
{
    db::Connection(file).execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id BETWEEN 3 AND 6"));
    SetRow(127, QStringLiteral("35"));

    LoadServerSettings(dm.Conn);

    EXPECT_EQ(Row(3), "False");
    EXPECT_EQ(Row(4), QDir(folder.path()).filePath(QStringLiteral("BackUp/")));
    EXPECT_EQ(Row(5), "0");
    EXPECT_EQ(Row(6), "10");
    const auto setup = SetupData();
    EXPECT_FALSE(setup->DoBackup);
    EXPECT_EQ(setup->BackupCount, 10);
    EXPECT_EQ(setup->EarlyDayCost, Money::fromInteger(35));
    EXPECT_EQ(setup->EarlyDaysCount, 6);
}

TEST_F(ServerSettingsTest, WithoutAnOpenConnectionEveryFieldTakesItsDefault)
{
    TAppSetupDataRec before;
    before.DoBackup = true;
    before.EarlyDayCost = Money::fromInteger(99);
    PublishSetupData(before);
    dm.Conn.Close();

    LoadServerSettings(dm.Conn);

    EXPECT_FALSE(SetupData()->DoBackup) << "backups count as switched off";
    EXPECT_EQ(SetupData()->EarlyDayCost, Money::fromInteger(20));
}

TEST_F(ServerSettingsTest, ABackupWithABlankFolderGoesToTheBackUpFolderBesideTheProgram)
{
    SetRow(3, QStringLiteral("True"));
    SetRow(4, QStringLiteral("  "));

    LoadServerSettings(dm.Conn);

    EXPECT_EQ(SetupData()->BackupPath, QDir(folder.path()).filePath(QStringLiteral("BackUp/")));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("BackUp"))).isDir());
    EXPECT_EQ(Row(4), "  ") << "the blank row itself is not rewritten";
}

TEST_F(ServerSettingsTest, SavingWritesTheBackupFirmAndTimeRowsAndNothingElse)
{
    LoadServerSettings(dm.Conn);
    TAppSetupDataRec changed = *SetupData();
    changed.DoBackup = true;
    changed.BackupPath = QStringLiteral("/srv/backups/");
    changed.BackupCount = 3;
    changed.FirmInfo.FirmName = QStringLiteral("مختبر النور");
    changed.FirmInfo.Fax = QStringLiteral("555-1");
    changed.TimeAM_PM = true;
    changed.Version = QStringLiteral("9.9");
    changed.EarlyDayCost = Money::fromInteger(77);
    changed.BackupLastDate = 20260101;
    PublishSetupData(changed);

    SaveServerSettings(dm.Conn);

    EXPECT_EQ(Row(3), "True");
    EXPECT_EQ(Row(4), "/srv/backups/");
    EXPECT_EQ(Row(6), "3");
    EXPECT_EQ(Row(100), QStringLiteral("مختبر النور"));
    EXPECT_EQ(Row(103), "555-1");
    EXPECT_EQ(Row(124), "True");
    EXPECT_EQ(Row(1), ProgramVersion);
    EXPECT_EQ(Row(127), "20");
    EXPECT_EQ(Row(5), "0");
}

} // namespace
