#include "server/startup/ServerSchedule.h"

#include "foundation/common/SetupData.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/db/Connection.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/TDM.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

namespace {

// The schedule alone, as a server without a display keeps it: no window and no widget (this
// program runs without a widget application). Every ten minutes it reloads the settings, so a
// setting that a client saved takes effect at the next tick, and it tells each check.
TEST(ServerScheduleTest, TicksEveryTenMinutesWithoutAWindowAndReloadsTheSettings)
{
    TempFolder folder;
    InitProgramPaths(folder.filePath(QStringLiteral("DravenorSvr")));
    const auto saved = SetupData();
    const auto restore = qScopeGuard([&] {
        PublishSetupData(*saved);
        InitProgramPaths(QCoreApplication::applicationFilePath());
    });
    const QString file = folder.filePath(QStringLiteral("Lab.db"));
    createDatabase(file);
    TDM dm;
    dm.Conn.Open(file);

    ServerSchedule schedule(dm.Conn);
    EXPECT_EQ(schedule.Timer1()->interval(), 600000);
    EXPECT_TRUE(schedule.Timer1()->isActive());
    int checks = 0;
    QObject::connect(&schedule, &ServerSchedule::Checked, [&] { ++checks; });

    schedule.Timer1Timer();
    EXPECT_EQ(SetupData()->EarlyDayCost, Money::fromInteger(20));
    db::Connection(file).execute(QStringLiteral("UPDATE Settings SET Setting_value = '45' WHERE Setting_id = 127"));
    db::Connection(file).execute(QStringLiteral("UPDATE Settings SET Setting_value = '3' WHERE Setting_id = 126"));
    EXPECT_EQ(SetupData()->EarlyDayCost, Money::fromInteger(20)) << "nothing changes before the tick";
    QMetaObject::invokeMethod(schedule.Timer1(), "timeout");
    EXPECT_EQ(SetupData()->EarlyDayCost, Money::fromInteger(45));
    EXPECT_EQ(SetupData()->EarlyDaysCount, 3);
    EXPECT_EQ(checks, 2);
}

} // namespace
