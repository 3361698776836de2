#pragma once

#include "server/maintenance/ScheduledBackup.h"

class Tx11AdoConnection;

// The server's copy of the setup data, read from the Settings table into the published
// SetupData snapshot (sessions read it on their own threads, so a load publishes a whole new
// record). A missing row is inserted with its default; a row that cannot be read takes its
// default; while the connection is not open every field takes its default.
void LoadServerSettings(Tx11AdoConnection &connection);

// Writes the rows that the backup options edit: the backup switch, folder and count, the
// firm's name, address, phone and fax, and the time format. A row that cannot be written is
// logged and costs only itself.
void SaveServerSettings(Tx11AdoConnection &connection);

// LoadServerSettings and SaveServerSettings on the connection, for the backup and its options.
ServerSettingsAccess ServerSettingsOf(Tx11AdoConnection &connection);
