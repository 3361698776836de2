#pragma once

#include "foundation/common/Settings.h"
#include "foundation/common/SetupData.h"
#include "server/data/SettingsTable.h"
#include "server/maintenance/ScheduledBackup.h"

// The backup options (Settings rows 3 to 6) loaded into SetupData() and saved from it as the
// server's settings routines do, through a settings table of the caller's own connection.
inline ServerSettingsAccess BackupOptionsAccess(SettingsTable &table)
{
    static constexpr int BackupIds[] = {3, 4, 5, 6};
    return {[&table] {
                TAppSetupDataRec record = *SetupData();
                for (int id : BackupIds)
                    LoadSetting(table, record, id, 0);
                PublishSetupData(record);
            },
            [&table] {
                for (int id : BackupIds)
                    StoreSetting(table, *SetupData(), id, 0);
            }};
}
