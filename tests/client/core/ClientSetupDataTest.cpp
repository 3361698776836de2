/*
 * Tests loading and saving the setup record against a served database: which Settings rows a first
 * load writes, how bad or empty stored values are read, and how a save reports rows it could not
 * store. Each test starts and ends with an empty published setup so none sees another's values,
 * and stored and value read the Settings table directly.
 */
#include "client/core/ClientSetupData.h"

#include "client/core/RemoteData.h"
#include "foundation/common/SettingIds.h"
#include "tests/client/core/ServedDataFixture.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class ClientSetupDataTest : public ::testing::Test
{
protected:
    void SetUp() override { PublishSetupData({}); }
    void TearDown() override { PublishSetupData({}); }

    QVariant stored(const QString &sql) { return served.connection().connection()->scalar(sql); }
    QString value(int id, int user)
    {
        return stored(QString("SELECT Setting_value FROM Settings WHERE Setting_id = %1 AND User_ID = %2").arg(id).arg(user))
            .toString();
    }

    // Declared in this order because each member uses the one above: the login needs served, and
    // data wraps the logged-in connection.
    ServedData served;
    std::unique_ptr<RemoteConnection> session = served.login(ServedData::AdminId);
    ClientRemoteData data{*session};
};

TEST_F(ClientSetupDataTest, TheFirstLoadStoresTheDefaultsItMayWriteAndReadsTheRest)
{
    // Rows 2 to 6 are counted before the load so the test can show the load leaves them as they
    // were.
    const int serverRows = stored("SELECT count(*) FROM Settings WHERE Setting_id BETWEEN 2 AND 6").toInt();
    LoadSetupData(data, ServedData::AdminId, 0);
    const auto setup = SetupData();
    EXPECT_EQ(setup->FirmInfo.FirmName, QStringLiteral("إسم المنشأة"));
    EXPECT_EQ(setup->EarlyDaysCount, 6);
    EXPECT_EQ(setup->BackupCount, stored("SELECT Setting_value FROM Settings WHERE Setting_id = 6").toInt())
        << "the server's rows are read as the set-up stored them";
    // The first load adds eight shared rows, 100 to 107 under user 0, and rows 108 and 109 under
    // user 2.
    EXPECT_EQ(stored("SELECT count(*) FROM Settings WHERE Setting_id BETWEEN 100 AND 107 AND User_ID = 0").toInt(), 8);
    EXPECT_EQ(stored("SELECT count(*) FROM Settings WHERE Setting_id IN (108, 109) AND User_ID = 2").toInt(), 2);
    EXPECT_EQ(stored("SELECT count(*) FROM Settings WHERE Setting_id BETWEEN 2 AND 6").toInt(), serverRows)
        << "the client never writes the server's rows";
    EXPECT_EQ(value(143, 0), "23");
}

TEST_F(ClientSetupDataTest, ABadValueCostsOnlyItsOwnFieldAndAnEmptyOneReadsAsTheDefault)
{
    // Stores a non-number for 126, a number as text for 127, an empty firm name and TRUE for 125,
    // so each field's reading is seen on its own.
    ASSERT_TRUE(served.connection().Exec(
        "INSERT OR REPLACE INTO Settings (Setting_id, Setting_name, Setting_value) VALUES (126, 'EarlyDaysCount', 'many');"
        "INSERT OR REPLACE INTO Settings (Setting_id, Setting_name, Setting_value) VALUES (127, 'EarlyDayCost', '33');"
        "INSERT OR REPLACE INTO Settings (Setting_id, Setting_name, Setting_value) VALUES (100, 'SetupData.FirmInfo.FirmName', '');"
        "INSERT OR REPLACE INTO Settings (Setting_id, Setting_name, Setting_value) VALUES (125, 'ISHijri', 'TRUE')"));
    LoadSetupData(data, ServedData::AdminId, 0);
    const auto setup = SetupData();
    EXPECT_EQ(setup->EarlyDaysCount, 6);
    EXPECT_EQ(setup->EarlyDayCost, Money::fromInteger(33));
    EXPECT_TRUE(setup->UseHijriDate);
    EXPECT_EQ(setup->FirmInfo.FirmName, QStringLiteral("إسم المنشأة"));
    EXPECT_EQ(value(100, 0), "") << "the stored empty name is not rewritten";
}

TEST_F(ClientSetupDataTest, SavingWritesEveryRowItCanAndTellsOnceOfTheOnesItCouldNot)
{
    LoadSetupData(data, ServedData::AdminId, 0);
    auto otherSession = served.login(ServedData::ClerkId);
    ClientRemoteData other(*otherSession);
    LoadSetupData(other, ServedData::ClerkId, 0);

    TAppSetupDataRec record = *SetupData();
    // A 129-character name is the one value the save cannot store; the address and background rows
    // after it must still be written.
    record.FirmInfo.FirmName = QString(129, QLatin1Char('x'));
    record.FirmInfo.Address = QStringLiteral("شارع الملك فهد");
    record.DesktopBackground = "mine.jpg";
    PublishSetupData(record);

    bool saved = true;
    // The box is answered with OK, and the result reports whether one opened and its text; the
    // save itself returns false.
    const BoxSeen seen = AnswerBoxDuring([&] { saved = SaveSetupData(data, ServedData::AdminId, 0); }, "OK");
    EXPECT_FALSE(saved);
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.message, "1 of the settings could not be saved; the log names them.");
    EXPECT_EQ(value(101, 0), QStringLiteral("شارع الملك فهد")) << "the rows after the failing one are written";
    EXPECT_EQ(value(108, ServedData::AdminId), "mine.jpg");
    EXPECT_NE(value(108, ServedData::ClerkId), "mine.jpg") << "another user's row is his own";
}

} // namespace
