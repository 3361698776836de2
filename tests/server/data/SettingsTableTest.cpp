/*
 * Tests how numbered settings are loaded into and stored from a TAppSetupDataRec, through
 * SettingsTable over a Tx11AdoConnection on a fresh TestDatabase. SetUp points the program paths
 * at a temporary folder, so path defaults and the log file both land there, and then opens the
 * connection. Loading creates missing rows with their defaults. Stored text wins over a default
 * unless it is empty or unreadable. A failed write costs only its own row and is written to the
 * log.
 */
#include "server/data/SettingsTable.h"

#include "foundation/common/SettingIds.h"
#include "foundation/common/Settings.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/vocabulary/Version.h"
#include "server/data/Tx11AdoConnection.h"
#include "tests/server/data/TestDatabase.h"
#include "tests/support/LogLines.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class SettingsTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This must run before any loading, because default paths such as the backup folder are
        // built from the program folder, and the log is read back from this folder.
        InitProgramPaths(programFolder.filePath(QStringLiteral("DravenorSvr")));
        conn.Open(database.path());
    }

    QString log() const { return Unstamped(QString::fromLatin1(programFolder.read(QStringLiteral("DravenorSvr.LOG")))); }

    // Answers an empty list unless exactly one row matches, so a duplicated row fails the
    // comparison just as a missing one does.
    QVariantList row(int id, int user = 0)
    {
        const auto rows = conn.OpenRecordSet(
            QStringLiteral("SELECT Setting_name, Setting_value, Dept_ID FROM Settings WHERE Setting_id = %1 AND User_ID = %2")
                .arg(id)
                .arg(user));
        return rows && rows->rows.size() == 1 ? rows->rows.at(0) : QVariantList();
    }

    // Members are built in declaration order. The folder and database therefore exist before the
    // connection is opened, and the connection exists before the store that is given it.
    TempFolder programFolder;
    TestDatabase database;
    Tx11AdoConnection conn;
    SettingsTable store{conn};
};

TEST_F(SettingsTableTest, FirstLoadCreatesEveryRowWithItsNameAndDefault)
{
    constexpr int user = 7;
    TAppSetupDataRec record;
    int loaded = 0;
    // Id 2 and every id whose default is the current printer are skipped. The count of ids
    // actually loaded is what the total row count is checked against.
    for (const SettingInfo &info : SettingIds()) {
        if (info.id == 2 || info.defaultKind == SettingDefaultKind::CurrentPrinter)
            continue;
        LoadSetting(store, record, info.id, user);
        ++loaded;
    }

    EXPECT_EQ(conn.DCount(QStringLiteral("Settings"), QString()), loaded);
    // Only ids 108 and 109 get a row per user, so user 7 owns exactly two rows and the rest are
    // stored under user 0.
    EXPECT_EQ(conn.DCount(QStringLiteral("Settings"), QStringLiteral("User_ID = 7")), 2) << "108 and 109 per user";
    EXPECT_EQ(row(6), QVariantList({QStringLiteral("BackupCount"), QStringLiteral("10"), 0}));
    EXPECT_EQ(row(3), QVariantList({QStringLiteral("DoBackup"), QStringLiteral("False"), 0}));
    EXPECT_EQ(row(104), QVariantList({QStringLiteral("CurrNames[1]"), QStringLiteral("ريال"), 0}));
    EXPECT_EQ(row(109, user), QVariantList({QStringLiteral("PhotosPath"), QString(), 0}));
    EXPECT_EQ(row(143).value(0), QVariant(QStringLiteral("BarcodeLabel.HeightPatientHeader")));

    // Path defaults are built from the program folder set in SetUp, and folder defaults end in a
    // slash.
    const QString folder = ProgramFolder();
    EXPECT_EQ(record.Version, ProgramVersion);
    EXPECT_EQ(record.BackupPath, folder + QStringLiteral("BackUp/"));
    EXPECT_EQ(record.DesktopBackground, folder + QStringLiteral("Graphics/Background/Back_01.jpg"));
    EXPECT_EQ(record.BackupCount, 10);
    EXPECT_FALSE(record.DoBackup);
    EXPECT_EQ(record.EarlyDaysCount, 6);
    EXPECT_EQ(record.EarlyDayCost, Money::fromInteger(20));
    EXPECT_EQ(record.FirmInfo.FirmName, QStringLiteral("إسم المنشأة"));
    EXPECT_EQ(record.CurrNames[3], QStringLiteral("ريالاً"));
    EXPECT_EQ(record.BarcodeLabel.VerBarcode, QStringLiteral("12"));
    EXPECT_EQ(record.BarcodeLabel.HzOrderNo, QStringLiteral("3"));
}

TEST_F(SettingsTableTest, StoredValuesWinAndEmptyOnesReadAsTheDefault)
{
    // Seeds, before loading, a differently cased TRUE, a NULL value, text that is not a number, a
    // number padded with blanks, an empty name, and a per-user row for user 7.
    ASSERT_TRUE(conn.Exec(QStringLiteral(
        "INSERT INTO Settings VALUES (3, 'DoBackup', 'TRUE', 0, 0);"
        "INSERT INTO Settings VALUES (6, 'BackupCount', NULL, 0, 0);"
        "INSERT INTO Settings VALUES (126, 'EarlyDaysCount', 'six', 0, 0);"
        "INSERT INTO Settings VALUES (127, 'EarlyDayCost', ' 35 ', 0, 0);"
        "INSERT INTO Settings VALUES (100, '', 'Lab', 0, 0);"
        "INSERT INTO Settings VALUES (108, 'DesktopBackground', 'mine.jpg', 0, 7)")));
    TAppSetupDataRec record;
    for (const int id : {3, 6, 126, 127, 100, 108})
        LoadSetting(store, record, id, 7);

    EXPECT_TRUE(record.DoBackup);
    EXPECT_EQ(record.BackupCount, 10);
    EXPECT_EQ(row(6).value(1), QVariant()) << "a NULL value stays in its row";
    EXPECT_EQ(record.EarlyDaysCount, 6) << "a value that is not a number reads as the default";
    EXPECT_TRUE(log().contains(QStringLiteral("Setting 126 \"EarlyDaysCount\": the value \"six\" is not valid")));
    // The stored ' 35 ' reads as 35, so blanks around a number are trimmed before it is parsed.
    EXPECT_EQ(record.EarlyDayCost, Money::fromInteger(35)) << "and the load goes on with the next id";
    EXPECT_EQ(record.FirmInfo.FirmName, QStringLiteral("Lab"));
    EXPECT_EQ(record.DesktopBackground, QStringLiteral("mine.jpg"));
    // The existing per-user row is used as it is, and loading adds no second row for id 108.
    EXPECT_EQ(conn.DCount(QStringLiteral("Settings"), QStringLiteral("Setting_id = 108")), 1);

    record.FirmInfo.FirmName = QStringLiteral("New Lab");
    record.TimeAM_PM = true;
    // Storing id 100 fills the empty stored name with the setting's full name, and storing id 124
    // writes the boolean as the text True.
    EXPECT_TRUE(StoreSetting(store, record, 100, 7));
    EXPECT_TRUE(StoreSetting(store, record, 124, 7));
    EXPECT_EQ(row(100), QVariantList({QStringLiteral("SetupData.FirmInfo.FirmName"), QStringLiteral("New Lab"), 0}))
        << "an empty name is filled in";
    EXPECT_EQ(row(124), QVariantList({QStringLiteral("TimeAM_PM"), QStringLiteral("True"), 0}));
    EXPECT_TRUE(WriteSetting(store, 3, QStringLiteral("Backup switch"), false, 0, 0));
    EXPECT_EQ(row(3), QVariantList({QStringLiteral("DoBackup"), QStringLiteral("False"), 0})) << "a name it has is kept";
}

TEST_F(SettingsTableTest, FailedWriteIsLoggedReportedAndCostsOnlyItsRow)
{
    TAppSetupDataRec record;
    // 129 characters is one more than the 128 that the Setting_value CHECK allows, so this insert
    // is rejected.
    record.FirmInfo.FirmName = QString(129, QLatin1Char('x'));
    record.FirmInfo.Address = QStringLiteral("Main street");

    // The rejected store answers false and leaves no row for id 100, while the following store of
    // id 101 still succeeds.
    EXPECT_FALSE(StoreSetting(store, record, 100, 0));
    EXPECT_TRUE(StoreSetting(store, record, 101, 0));
    // The failure is the first entry in the log and carries the CopyStreamToFile1 prefix as it
    // stands.
    EXPECT_TRUE(log().startsWith(QStringLiteral("CopyStreamToFile1:")));
    EXPECT_EQ(conn.DCount(QStringLiteral("Settings"), QStringLiteral("Setting_id = 100")), 0);
    EXPECT_EQ(row(101).value(1), QVariant(QStringLiteral("Main street")));
}

TEST_F(SettingsTableTest, WithoutADatabaseEveryIdKeepsItsDefault)
{
    // With the connection closed, loading falls back on the built-in defaults, and storing answers
    // false instead of throwing.
    conn.Close();
    TAppSetupDataRec record;
    LoadSetting(store, record, 6, 0);
    LoadSetting(store, record, 3, 0);
    EXPECT_EQ(record.BackupCount, 10);
    EXPECT_FALSE(record.DoBackup);
    EXPECT_FALSE(StoreSetting(store, record, 6, 0));
}

} // namespace
