#pragma once

#include "foundation/common/Settings.h"

class ClientRemoteData;
class DataSet;

// The Settings rows as a client dataset holds them: each write is applied to the server on
// its own, so a refused row costs only itself.
class RemoteSettingsStore : public SettingsStore
{
public:
    explicit RemoteSettingsStore(DataSet &settings) : m_settings(settings) {}

    std::optional<QVariant> findValue(int id, int user, int department) override;
    void writeRow(int id, const QString &name, const QString &value, int department, int user) override;

private:
    DataSet &m_settings;
};

// Reads the laboratory's settings and the user's own rows into a new SetupData snapshot,
// inserting the rows that are missing with their defaults. A failure is logged and leaves the
// fields it touched as they were.
void LoadSetupData(ClientRemoteData &data, int userId, int departmentId);

// Writes the settings the client owns. Every row is tried; after the last one a single error
// box tells of the rows that failed (each is in the log). Answers whether all were written.
bool SaveSetupData(ClientRemoteData &data, int userId, int departmentId);
