/*
 * Checks which Settings rows the server writes and which values it loads. The fixture saves the
 * published setup data and points the program paths at a temporary folder holding a new database,
 * and it opens dm.Conn on that database. TearDown republishes the saved data and restores the
 * path, so no test leaks settings into the next. Tests compare the rows written by load, save, the
 * version upgrade, the scheduled backup and a document upload against the server column of
 * SettingIds(). They also compare the defaults used for missing, blank or unreadable values.
 */
#include "server/startup/ServerSettings.h"

#include "foundation/common/SettingIds.h"
#include "foundation/common/SetupData.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/remote/TMethodAdmin.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/DatabaseUpgrade.h"
#include "server/startup/TDM.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <set>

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

    // Only the server's own row, user 0, is read; a missing row gives an invalid QVariant.
    QVariant Row(int id)
    {
        return db::Connection(file).scalar(
            QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ?1 AND User_ID = 0"), {id});
    }

    // Rows of this id for every user are deleted first, so Row then finds exactly the one written
    // here.
    void SetRow(int id, const QString &value)
    {
        db::Connection connection(file);
        connection.execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id = ?1"), {id});
        connection.execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                          "User_ID) VALUES (?1, '', ?2, 0, 0)"),
                           {id, value});
    }

    // A snapshot of the published data, which TearDown publishes again.
    std::shared_ptr<const TAppSetupDataRec> saved;
    TempFolder folder;
    QString file = folder.filePath(QStringLiteral("Lab.db"));
    TDM dm;
};

// The rows that the server's column of the table of setting ids gives the uses.
std::set<int> ServerRows(std::initializer_list<SettingUse> uses)
{
    std::set<int> ids;
    for (const SettingInfo &info : SettingIds()) {
        // Rows whose default is the current printer count only when the machine has a printer.
        // This keeps the expected set right on a machine without one.
        const bool printerSkipped = info.defaultKind == SettingDefaultKind::CurrentPrinter && !HasPrinter();
        if (std::find(uses.begin(), uses.end(), info.server) != uses.end() && !printerSkipped)
            ids.insert(info.id);
    }
    return ids;
}

// Every write of the server to the Settings table, step by step, against the table's column of
// the server: the load inserts the rows it reads, the save writes back its own, and the version
// upgrade, the backup and the first upload each write the row of their own.
TEST_F(ServerSettingsTest, TheServerReadsAndWritesTheRowsItsColumnOfTheTableGivesIt)
{
    // Settings starts empty, so the first load must insert every row it reads. The two triggers
    // log the id, name and user of each insert and update into SettingWrites.
    db::Connection(file).executeScript(
        QStringLiteral("DELETE FROM Settings;"
                       "CREATE TABLE SettingWrites (Setting_id INTEGER, Setting_name TEXT, User_ID INTEGER);"
                       "CREATE TRIGGER SettingInserted AFTER INSERT ON Settings BEGIN "
                       "INSERT INTO SettingWrites VALUES (new.Setting_id, new.Setting_name, new.User_ID); END;"
                       "CREATE TRIGGER SettingUpdated AFTER UPDATE ON Settings BEGIN "
                       "INSERT INTO SettingWrites VALUES (new.Setting_id, new.Setting_name, new.User_ID); END;"));
    // Returns the logged ids, checks that each name matches SettingName and that each user is 0,
    // then clears the log so the next step is measured alone.
    const auto written = [this] {
        std::set<int> ids;
        db::Connection connection(file);
        db::Statement rows =
            connection.prepare(QStringLiteral("SELECT Setting_id, Setting_name, User_ID FROM SettingWrites"));
        while (rows.next()) {
            ids.insert(rows.value(0).toInt());
            EXPECT_EQ(rows.value(1).toString(), SettingName(rows.value(0).toInt()));
            EXPECT_EQ(rows.value(2).toInt(), 0) << "the server's rows are user 0's";
        }
        connection.execute(QStringLiteral("DELETE FROM SettingWrites"));
        return ids;
    };
    using enum SettingUse;

    LoadServerSettings(dm.Conn);
    const std::set<int> loaded = ServerRows({Load, LoadSave, LoadWrittenByStep});
    EXPECT_EQ(written(), loaded) << "the first load inserts what it reads";
    for (const SettingInfo &info : SettingIds()) {
        // Every row but the document folder and the label's sizes (the printers' as the machine has one).
        const bool apart = info.id == SettingId::StoragePath || info.id >= SettingId::WidthCenterName;
        if (info.defaultKind != SettingDefaultKind::CurrentPrinter) {
            EXPECT_EQ(loaded.contains(info.id), !apart) << info.id;
        }
    }
    LoadServerSettings(dm.Conn);
    // The rows now exist, so loading again must neither insert nor update any of them.
    EXPECT_EQ(written(), std::set<int>()) << "a later load writes nothing";

    SaveServerSettings(dm.Conn);
    EXPECT_EQ(written(), ServerRows({LoadSave}));
    using namespace SettingId;
    EXPECT_EQ(ServerRows({LoadSave}),
              std::set<int>({DoBackup, BackupPath, BackupCount, FirmName, FirmAddress, FirmPhone, FirmFax, TimeAM_PM}))
        << "the rows of the backup options window";

    std::set<int> ownSteps;
    // Setting row 1 to "1.0.1" makes the upgrade run its steps. The call to written() that follows
    // throws away the log of this test update itself.
    db::Connection(file).execute(QStringLiteral("UPDATE Settings SET Setting_value = '1.0.1' WHERE Setting_id = ?1"),
                                 {SettingId::Version});
    written();
    BringDatabaseVersionUpToDate(file, {});
    ownSteps.merge(written());

    // The backup reads its data source from the ini file, so it is pointed at this database.
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("local"));
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Data source"), file);
    db::Connection(file).execute(QStringLiteral("UPDATE Settings SET Setting_value = 'True' WHERE Setting_id = ?1"),
                                 {SettingId::DoBackup});
    written();
    EXPECT_EQ(RunScheduledBackup(dm.Conn, ServerSettingsOf(dm.Conn)), BackupCheck::Made);
    ownSteps.merge(written());

    TMethodAdmin admin(dm.Conn);
    EXPECT_FALSE(admin.DocCheckIn(QByteArrayLiteral("document"), {}).isEmpty()) << admin.ErrorMessage().toStdString();
    ownSteps.merge(written());

    // The rows written by the three steps together must be exactly those marked LoadWrittenByStep
    // or OwnStep.
    EXPECT_EQ(ownSteps, ServerRows({LoadWrittenByStep, OwnStep}));
}

TEST_F(ServerSettingsTest, TheFirstLoadInsertsTheMissingBackupRowsWithTheirDefaults)
{
    // Rows 3 to 6 go missing while row 127 holds 35, so the defaults and a stored value are
    // checked together.
    db::Connection(file).execute(QStringLiteral("DELETE FROM Settings WHERE Setting_id BETWEEN 3 AND 6"));
    SetRow(127, QStringLiteral("35"));

    LoadServerSettings(dm.Conn);

    EXPECT_EQ(Row(3), "False");
    // The default backup folder is BackUp/ inside the folder of the program path.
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
    // Values published beforehand must not survive a load with the connection closed; DoBackup and
    // EarlyDayCost both fall back to their defaults.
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
    // A folder of spaces only counts as blank.
    SetRow(4, QStringLiteral("  "));

    LoadServerSettings(dm.Conn);

    EXPECT_EQ(SetupData()->BackupPath, QDir(folder.path()).filePath(QStringLiteral("BackUp/")));
    // The load creates the default backup folder, but it leaves the stored row as it was.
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
    // Version, EarlyDayCost and BackupLastDate are changed too, yet rows 1, 127 and 5 must keep
    // their values, because saving writes only the backup, firm and time rows.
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
