#include "foundation/common/Settings.h"

#include "foundation/common/SettingIds.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/Log.h"

#include <exception>

namespace {

int userFor(const SettingInfo &info, int user)
{
    return info.perUser ? user : 0;
}

} // namespace

bool WriteSetting(SettingsStore &store, int id, const QString &name, const QVariant &value, int department, int user)
{
    try {
        store.writeRow(id, name, IniText(value), department, user);
        return true;
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("CopyStreamToFile1:") + QString::fromUtf8(error.what()));
        return false;
    }
}

bool StoreSettingDefault(SettingsStore &store, int id, const QString &name, const QVariant &defaultValue,
                         int department, int user)
{
    return WriteSetting(store, id, name, defaultValue, department, user);
}

QVariant ReadSetting(SettingsStore &store, int id, const QString &name, const QVariant &defaultValue, int department,
                     int user)
{
    QVariant value = defaultValue;
    try {
        if (const auto stored = store.findValue(id, user, department))
            value = *stored;
        else
            StoreSettingDefault(store, id, name, defaultValue, 0, user);
    } catch (const std::exception &) {
        // A row that cannot be read keeps its default.
    }
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        value = defaultValue;
    return value;
}

void LoadSetting(SettingsStore &store, TAppSetupDataRec &record, int id, int user)
{
    const SettingInfo &info = SettingById(id);
    const QVariant value =
        ReadSetting(store, id, QString::fromUtf8(info.name), SettingDefaultText(id), 0, userFor(info, user));
    ApplySetting(record, id, value);
}

bool StoreSetting(SettingsStore &store, const TAppSetupDataRec &record, int id, int user)
{
    const SettingInfo &info = SettingById(id);
    return WriteSetting(store, id, QString::fromUtf8(info.name), SettingValue(record, id), 0, userFor(info, user));
}
