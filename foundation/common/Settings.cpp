/*
 * Moves settings between a SettingsStore and a TAppSetupDataRec, one store row per setting id.
 * LoadSettings walks SettingIds() and passes each id the program loads to LoadSetting. LoadSetting
 * reads the row through ReadSetting and hands the value to ApplySetting, which converts it to the
 * field's type. SaveSettings walks the same table and writes each LoadSave row through
 * StoreSetting and WriteSetting. Store exceptions stop here: a failed read keeps the default, and
 * a failed write is logged and counted.
 */
#include "foundation/common/Settings.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/Log.h"

#include <QDir>

#include <exception>

namespace {

int userFor(const SettingInfo &info, int user)
{
    // A per-user id keeps the caller's user, so user 7 reads and writes its own row. Any other id
    // uses user 0, so every user shares one row.
    return info.perUser ? user : 0;
}

bool Loads(SettingUse use)
{
    // Any other use is skipped by LoadSettings. LoadWrittenByStep rows are read here, but
    // SaveSettings writes only LoadSave rows.
    return use == SettingUse::Load || use == SettingUse::LoadSave || use == SettingUse::LoadWrittenByStep;
}

void FillBlankBackupFolder(TAppSetupDataRec &record)
{
    // Only a backup that is switched on with a blank folder is filled. A folder of spaces counts
    // as blank because it is trimmed first.
    if (!record.DoBackup || !record.BackupPath.trimmed().isEmpty())
        return;
    record.BackupPath = SettingDefaultText(SettingId::BackupPath);
    // The answer of mkdir is not used, so a folder that already exists leaves nothing to report.
    // Only the record changes, never the stored row.
    QDir().mkdir(record.BackupPath);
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
    // Starting from the default means an exception thrown by findValue or by writing the default
    // still returns the default.
    QVariant value = defaultValue;
    try {
        // The stored value may be a null variant when the column is NULL; the check after the try
        // block turns that into the default.
        if (const auto stored = store.findValue(id, user, department))
            value = *stored;
        else
            StoreSettingDefault(store, id, name, defaultValue, 0, user);
    } catch (const std::exception &) {
        // A row that cannot be read keeps its default.
    }
    // A stored empty string reads as the default, while a stored "0" or " " is kept and left to
    // ApplySetting.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        value = defaultValue;
    return value;
}

void LoadSetting(SettingsStore &store, TAppSetupDataRec &record, int id, int user)
{
    const SettingInfo &info = SettingById(id);
    // The default goes in as its text form; ApplySetting converts text and stored values alike.
    const QVariant value = ReadSetting(store, id, SettingName(id), SettingDefaultText(id), 0, userFor(info, user));
    ApplySetting(record, id, value);
}

bool StoreSetting(SettingsStore &store, const TAppSetupDataRec &record, int id, int user)
{
    const SettingInfo &info = SettingById(id);
    return WriteSetting(store, id, SettingName(id), SettingValue(record, id), 0, userFor(info, user));
}

void LoadSettings(SettingsStore &store, TAppSetupDataRec &record, int user, SettingProgram program)
{
    const bool printer = HasPrinter();
    for (const SettingInfo &info : SettingIds()) {
        // Printer rows are the ones whose default kind is CurrentPrinter. HasPrinter is asked once
        // before the loop, not once per row.
        if (Loads(info.useBy(program)) && (printer || info.defaultKind != SettingDefaultKind::CurrentPrinter))
            LoadSetting(store, record, info.id, user);
    }
    // This runs after the loop, so DoBackup and BackupPath both hold their loaded values when it
    // checks them.
    FillBlankBackupFolder(record);
}

int SaveSettings(SettingsStore &store, const TAppSetupDataRec &record, int user, SettingProgram program)
{
    int failed = 0;
    for (const SettingInfo &info : SettingIds()) {
        // The && short-circuits, so StoreSetting is never called for a row that is not LoadSave,
        // and a successful write adds nothing to the count.
        if (info.useBy(program) == SettingUse::LoadSave && !StoreSetting(store, record, info.id, user))
            ++failed;
    }
    return failed;
}
