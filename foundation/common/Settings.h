#pragma once

#include "foundation/common/SettingIds.h"
#include "foundation/common/SetupData.h"

#include <QString>
#include <QVariant>

#include <optional>

// Access to the rows of the Settings table, keyed by (Setting_id, User_ID, Dept_ID). The
// server implements it over its database connection; the client over its remote data.
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The row's Setting_value (a null variant when the value is NULL), or nothing when there is
    // no such row. Throws when the table cannot be read.
    virtual std::optional<QVariant> findValue(int id, int user, int department) = 0;

    // Writes the row, inserting it with the name when it is missing; an existing row keeps a
    // name it has and takes the name when its own is empty. Throws when the row cannot be written.
    virtual void writeRow(int id, const QString &name, const QString &value, int department, int user) = 0;
};

// Writes one row (a Boolean as "True"/"False"). A failure costs only this row: it is logged
// as "CopyStreamToFile1:" and the message, and the answer is false so that the caller can
// tell the user after its last row.
bool WriteSetting(SettingsStore &store, int id, const QString &name, const QVariant &value, int department, int user);
bool StoreSettingDefault(SettingsStore &store, int id, const QString &name, const QVariant &defaultValue,
                         int department, int user);

// The row's value; a missing row is created with the default and a NULL or empty value reads
// as the default. A failure to read leaves the default (nothing is reported).
QVariant ReadSetting(SettingsStore &store, int id, const QString &name, const QVariant &defaultValue, int department,
                     int user);

// Reads the id by its name and default into its field of the record. A per-user id is read
// for the given user, every other id for user 0.
void LoadSetting(SettingsStore &store, TAppSetupDataRec &record, int id, int user);
// Writes the id's field from the record under its name, as LoadSetting reads it.
bool StoreSetting(SettingsStore &store, const TAppSetupDataRec &record, int id, int user);

// Reads every row that the program loads (SettingIds.h), in the table's order, into the record:
// a per-user row for the user, every other for user 0. A machine without a printer skips the
// printer rows and keeps their fields. A backup switched on with a blank folder then takes the
// default folder, which is made when it is missing (the row keeps its blank).
void LoadSettings(SettingsStore &store, TAppSetupDataRec &record, int user, SettingProgram program);
// Writes every row that the program's settings save writes, in the table's order. Every row is
// tried; answers how many could not be written (each is in the log).
int SaveSettings(SettingsStore &store, const TAppSetupDataRec &record, int user, SettingProgram program);
