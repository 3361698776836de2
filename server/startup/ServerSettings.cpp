#include "server/startup/ServerSettings.h"

#include "foundation/common/SettingIds.h"
#include "foundation/common/Settings.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "server/data/SettingsTable.h"

#include <QDir>

#include <initializer_list>

namespace {

constexpr int ServerUser = 0;

} // namespace

void LoadServerSettings(Tx11AdoConnection &connection)
{
    TAppSetupDataRec record = *SetupData();
    SettingsTable store(connection);
    const auto load = [&](int first, int last) {
        for (int id = first; id <= last; ++id)
            LoadSetting(store, record, id, ServerUser);
    };
    try {
        for (const int id : {1, 3, 4, 5, 6})
            LoadSetting(store, record, id, ServerUser);
        load(100, 109);
        if (HasPrinter())
            load(110, 111);
        load(112, 123);
        if (record.DoBackup && record.BackupPath.trimmed().isEmpty()) {
            record.BackupPath = QDir(ProgramFolder()).filePath(QStringLiteral("BackUp")) + QLatin1Char('/');
            QDir().mkdir(record.BackupPath);
        }
        load(124, 127);
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("LoadServerSettings: %1").arg(QString::fromUtf8(error.what())));
    }
    PublishSetupData(std::move(record));
}

void SaveServerSettings(Tx11AdoConnection &connection)
{
    const auto record = SetupData();
    SettingsTable store(connection);
    for (const int id : {3, 4, 6, 100, 101, 102, 103, 124})
        StoreSetting(store, *record, id, ServerUser);
}

ServerSettingsAccess ServerSettingsOf(Tx11AdoConnection &connection)
{
    return {[&connection] { LoadServerSettings(connection); }, [&connection] { SaveServerSettings(connection); }};
}
