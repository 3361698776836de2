#pragma once

#include <QDateTime>

#include <functional>

class Tx11AdoConnection;

// How the backup reaches the server's settings: load refreshes SetupData() from the Settings
// table (LoadServerSettings), save writes SetupData() back to it (SaveServerSettings).
struct ServerSettingsAccess
{
    std::function<void()> load;
    std::function<void()> save;
};

enum class BackupCheck {
    Skipped,    // another check was still running (waiting for an answer)
    Off,        // backups switched off (the served file is checked, when due)
    NotDue,     // today's backup is made already
    NoDatabase, // the server has no database set up
    Failed,     // logged; the next check tries again (the served file is checked, when due,
                // unless the set's check found damage)
    Made,
};

// The backup check of start-up and of every tick of the server's timer: at most one backup a
// day, then the pruning of old monthly files. The database is checked every day whether or not
// the backup is on (DatabaseCheck.h): on the set's moment when a set is written, else on the
// served file, once a day while it is sound and at every check while it is damaged. A check
// asked for while another waits for an answer does nothing. Errors are logged, never shown.
// clock stands for the local clock in tests.
BackupCheck RunScheduledBackup(Tx11AdoConnection &Conn, const ServerSettingsAccess &settings,
                               const std::function<QDateTime()> &clock = {});
