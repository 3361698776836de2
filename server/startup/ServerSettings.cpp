/*
 * Reads and writes the server's setup record in the Settings table, as user 0 of the server
 * program, and bundles both as callbacks for the backup through ServerSettingsOf.
 */
#include "server/startup/ServerSettings.h"

#include "foundation/common/Settings.h"
#include "foundation/utils/Log.h"
#include "server/data/SettingsTable.h"

#include <exception>

namespace {

constexpr int ServerUser = 0;

} // namespace

void LoadServerSettings(Tx11AdoConnection &connection)
{
    // A copy of the current snapshot is filled and then published whole, even when loading throws
    // partway.
    TAppSetupDataRec record = *SetupData();
    SettingsTable store(connection);
    try {
        LoadSettings(store, record, ServerUser, SettingProgram::Server);
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("LoadServerSettings: %1").arg(QString::fromUtf8(error.what())));
    }
    PublishSetupData(std::move(record));
}

void SaveServerSettings(Tx11AdoConnection &connection)
{
    SettingsTable store(connection);
    SaveSettings(store, *SetupData(), ServerUser, SettingProgram::Server);
}

ServerSettingsAccess ServerSettingsOf(Tx11AdoConnection &connection)
{
    return {[&connection] { LoadServerSettings(connection); }, [&connection] { SaveServerSettings(connection); }};
}
