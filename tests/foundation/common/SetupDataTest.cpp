/*
 * Checks the settings table: unique ids, which ids are per user, lookups by id and path defaults
 * that sit below the program folder. It then checks how ApplySetting turns a stored value into a
 * record field, falling back to the default and logging each value it rejects. Last, it checks
 * that setup-data snapshots published on one thread are only ever seen whole by readers on others.
 */
#include "foundation/common/SettingIds.h"
#include "foundation/common/SetupData.h"

#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

// The table must hold 48 distinct ids, and only 108 to 111 may be per user. An id that is not in
// the table makes SettingById throw AppError.
TEST(SettingIds, EveryIdOnceWithTheUsersOwnRowsOnly108To111)
{
    std::set<int> ids;
    std::set<int> perUser;
    for (const SettingInfo &info : SettingIds()) {
        EXPECT_TRUE(ids.insert(info.id).second) << info.id;
        if (info.perUser)
            perUser.insert(info.id);
    }
    EXPECT_EQ(ids.size(), 48u);
    EXPECT_EQ(perUser, std::set<int>({108, 109, 110, 111}));
    EXPECT_EQ(QString::fromUtf8(SettingById(125).name), QStringLiteral("ISHijri"));
    EXPECT_EQ(SettingById(SettingId::StoragePath).client, SettingUse::None);
    EXPECT_THROW(SettingById(128), AppError);
}

TEST(SettingIds, PathDefaultsLieBelowTheProgramFolder)
{
    TempFolder folder;
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorClient")));
    // Path defaults are built from the folder that holds the program path, not from the program
    // path itself.
    EXPECT_EQ(SettingDefaultText(4), folder.path() + QStringLiteral("/BackUp/"));
    EXPECT_EQ(SettingDefaultText(108), folder.path() + QStringLiteral("/Graphics/Background/Back_01.jpg"));
    EXPECT_EQ(SettingDefaultText(2), QString());
}

struct ConversionCase {
    int id;
    QVariant stored;
    QVariant expected;
};

// Booleans accept "true" or "false" in any letter case, or an integer that is true when nonzero.
// Integers are trimmed before parsing. A value that cannot be parsed gives the id's default:
// "yes", "8.5" and the empty text are the three rejects, and each of them writes one "is not
// valid" line.
TEST(ApplySetting, ConvertsEachIdToItsFieldOrFallsBackToItsDefault)
{
    TempFolder folder;
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
    const ConversionCase cases[] = {
        {124, QStringLiteral("True"), true},
        {124, QStringLiteral("false"), false},
        {124, QStringLiteral("TRUE"), true},
        {124, QStringLiteral("1"), true},
        {124, QStringLiteral("0"), false},
        {124, QStringLiteral("-3"), true},
        {124, QStringLiteral("yes"), false},  // the default
        {3, true, true},
        {126, QStringLiteral("8"), 8},
        {126, QStringLiteral(" 9 "), 9},
        {126, QStringLiteral("8.5"), 6},  // the default
        {127, QStringLiteral(""), 20},    // the default
        {6, 3, 3},
        {5, QStringLiteral("20240131"), 20240131},
        {121, QStringLiteral("12"), QStringLiteral("12")},
        {101, QStringLiteral("شارع ١"), QStringLiteral("شارع ١")},
    };
    for (const ConversionCase &c : cases) {
        TAppSetupDataRec record;
        ApplySetting(record, c.id, c.stored);
        EXPECT_EQ(SettingValue(record, c.id), c.expected) << c.id << " from " << c.stored.toString().toStdString();
    }
    const QString log = QString::fromUtf8(folder.read(QStringLiteral("DravenorSvr.LOG")));
    EXPECT_EQ(log.count(QStringLiteral("is not valid")), 3) << log.toStdString();

    TAppSetupDataRec record;
    // Id 2 has no record field, so applying it changes nothing and reading it back gives an
    // invalid QVariant.
    ApplySetting(record, 2, QStringLiteral("ignored"));
    EXPECT_FALSE(SettingValue(record, 2).isValid()) << "id 2 has no field";
}

// Each publish copies the current snapshot and sets three fields from the same i. A reader that
// sees any mismatch between them has seen a half-written record. The check relies on each snapshot
// from SetupData() staying unchanged while it is held.
TEST(SetupData, ReadersSeeWholeSnapshotsWhileLoadsArePublished)
{
    const auto publish = [](int i) {
        TAppSetupDataRec record = *SetupData();
        record.EarlyDaysCount = i;
        record.FirmInfo.FirmName = QString::number(i);
        record.EarlyDayCost = Money::fromInteger(i);
        PublishSetupData(std::move(record));
    };
    publish(0);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                const auto data = SetupData();
                if (data->EarlyDayCost != Money::fromInteger(data->EarlyDaysCount)
                    || data->FirmInfo.FirmName != QString::number(data->EarlyDaysCount))
                    ++torn;
            }
        });
    }
    for (int i = 1; i <= 2000; ++i)
        publish(i);
    done = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(SetupData()->EarlyDayCost, Money::fromInteger(2000));
}

} // namespace
