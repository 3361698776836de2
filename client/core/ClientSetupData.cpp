/*
 * Loads and saves the client's settings through a Settings dataset opened on its own provider.
 * RemoteSettingsStore adapts that dataset to the SettingsStore interface that LoadSettings and
 * SaveSettings drive, one row at a time. Loading fills a copy of the current SetupData snapshot
 * and publishes it even when opening or reading fails, after logging the failure. Saving reads the
 * published snapshot, counts the rows that fail, and reports them in one error box.
 */
#include "client/core/ClientSetupData.h"

#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Log.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

namespace {

const QString SettingsProvider = QStringLiteral("Settingdb");
// The locate key; its field order matches the value lists {id, user, department} built in
// findValue and writeRow.
const QString KeyFields = QStringLiteral("Setting_id;User_ID;Dept_ID");

// The Settings table on the provider of its own, opened without the error box: the callers
// log what fails.
std::unique_ptr<DataSet> OpenSettings(ClientRemoteData &data)
{
    auto settings = std::make_unique<DataSet>();
    settings->setProvider(&data.provider());
    settings->setProviderName(SettingsProvider);
    TMethodAdminClient &admin = data.admin();
    // The provider's SQL is set before open() so the dataset has a query to run; a refusal throws
    // with the admin client's own message.
    if (!admin.SetProviderSQLEncr(SettingsProvider, SettingsSql(), QString()))
        throw AppError(admin.ErrorMessage());
    settings->open();
    return settings;
}

void LogSetupFailure(const char *routine, const std::exception &error)
{
    WriteLogLine(QStringLiteral("%1: %2").arg(QString::fromLatin1(routine), ExceptionText(error)));
}

} // namespace

std::optional<QVariant> RemoteSettingsStore::findValue(int id, int user, int department)
{
    // No matching row answers nullopt, so a caller can tell a missing row from one whose value is
    // empty.
    if (!m_settings.locate(KeyFields, {id, user, department}))
        return std::nullopt;
    const Field &value = m_settings.fieldByName(QStringLiteral("Setting_value"));
    return value.value();
}

void RemoteSettingsStore::writeRow(int id, const QString &name, const QString &value, int department, int user)
{
    try {
        if (m_settings.locate(KeyFields, {id, user, department})) {
            m_settings.edit();
        } else {
            m_settings.append();
            m_settings.fieldByName(QStringLiteral("Setting_id")).setAsInteger(id);
            m_settings.fieldByName(QStringLiteral("Dept_ID")).setAsInteger(department);
            m_settings.fieldByName(QStringLiteral("User_ID")).setAsInteger(user);
        }
        Field &storedName = m_settings.fieldByName(QStringLiteral("Setting_name"));
        // An existing name is kept; only a new row, or one stored without a name, takes the name
        // given.
        if (storedName.asString().isEmpty())
            storedName.setAsString(name);
        m_settings.fieldByName(QStringLiteral("Setting_value")).setAsString(value);
        m_settings.post();
        // Each row is sent to the server right after its post, so a refused row does not hold back
        // the rows written before or after it.
        m_settings.applyUpdates(0);
    } catch (...) {
        // On any failure, an open edit is cancelled and pending updates dropped, so the next row
        // starts with no leftover change; the rethrow lets the caller count this row.
        if (m_settings.isEditing())
            m_settings.cancel();
        m_settings.cancelUpdates();
        throw;
    }
}

void LoadSetupData(ClientRemoteData &data, int userId, int)
{
    // Starts from the current snapshot, so any field LoadSettings does not reach, or reaches only
    // after a failure, keeps its present value.
    TAppSetupDataRec record = *SetupData();
    try {
        const std::unique_ptr<DataSet> settings = OpenSettings(data);
        RemoteSettingsStore store(*settings);
        LoadSettings(store, record, userId, SettingProgram::Client);
    } catch (const std::exception &error) {
        LogSetupFailure("LoadSetupData", error);
    }
    // Published even after a logged failure, with whatever fields were read before it.
    PublishSetupData(std::move(record));
}

bool SaveSetupData(ClientRemoteData &data, int userId, int)
{
    const std::shared_ptr<const TAppSetupDataRec> record = SetupData();
    // SaveSettings answers how many rows it could not write.
    int failed = 0;
    try {
        const std::unique_ptr<DataSet> settings = OpenSettings(data);
        RemoteSettingsStore store(*settings);
        failed = SaveSettings(store, *record, userId, SettingProgram::Client);
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &error) {
        LogSetupFailure("SaveSetupData", error);
        ShowError(QStringLiteral("The settings could not be saved: %1").arg(ShownText(error)));
        return false;
    }
    if (failed > 0)
        ShowError(QStringLiteral("%1 of the settings could not be saved; the log names them.").arg(failed));
    return failed == 0;
}
