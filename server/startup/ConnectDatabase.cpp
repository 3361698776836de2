/*
 * Opens the configured database at server start, or falls back to the set-up window.
 * ConnectDatabase reads the host, ConfiguredDatabaseFile turns it into a file path, and
 * OpenDatabase runs the unclean-end check and the version upgrade before opening dm.Conn and
 * checking its tables. Each failure reaches the caller as an AppError whose message is shown
 * before set-up runs; a lack of disk room ends the start instead.
 */
#include "server/startup/ConnectDatabase.h"

#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "platform/db/DbError.h"
#include "server/data/ConnectionIni.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/DatabaseUpgrade.h"
#include "server/startup/LogRecoveryCheck.h"
#include "server/startup/ServerLog.h"
#include "server/startup/StartUpWindows.h"
#include "server/startup/TDM.h"

namespace {

QString ConfiguredDatabaseFile(const QString &host)
{
    // Only ConnectionIni::LocalHost, in any letter case, is accepted; any other host is shown as
    // an error and then leads to set-up.
    if (host.compare(ConnectionIni::LocalHost, Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("The database host \"%1\" in section \"%2\" of %3 is not known; "
                                      "the only host is \"%4\".")
                           .arg(host, ConnectionIni::Section, IniFileName(), ConnectionIni::LocalHost));
    const QString file = ConnectionIni::DatabaseFile();
    if (file.isEmpty())
        throw AppError(QStringLiteral("No database file is set: section \"%1\" of %2 has no \"%3\".")
                           .arg(ConnectionIni::Section, IniFileName(), ConnectionIni::DataSourceKey));
    return file;
}

void OpenDatabase(TDM &dm, const QString &file, StartUpWindows &windows)
{
    try {
        // Both checks work on the file before dm.Conn opens it, so the connection sees the
        // repaired, upgraded database.
        CheckDatabaseAfterUncleanEnd(file);
        windows.UpgradeDatabase(file);
        dm.Conn.Open(file);
        if (!HasRequiredTables(*dm.Conn.connection()))
            throw AppError(QStringLiteral("The file %1 is no database of this system.").arg(file));
    } catch (const db::DbError &error) {
        throw AppError(QStringLiteral("The database %1 cannot be opened: %2").arg(file, error.message()));
    } catch (const AppError &) {
        throw;
    } catch (const std::exception &error) {
        throw AppError(QStringLiteral("The database %1 cannot be opened: %2").arg(file, QString::fromUtf8(error.what())));
    }
}

} // namespace

bool ConnectDatabase(TDM &dm, StartUpWindows &windows)
{
    const QString host = ConnectionIni::Host();
    if (host == ConnectionIni::NotSetUpHost) {
        ServerLogLine(QStringLiteral("No database is set up: section \"%1\" of %2 has the host \"%3\".")
                          .arg(ConnectionIni::Section, IniFileName(), ConnectionIni::NotSetUpHost));
        return windows.RunDatabaseSetUp(dm);
    }
    try {
        OpenDatabase(dm, ConfiguredDatabaseFile(host), windows);
        return true;
    } catch (const DatabaseRoomError &error) {
        // The database is whole: neither a new one nor a backup is of any use, only room.
        dm.Conn.Close();
        windows.ShowError(error.message());
        return false;
    } catch (const AppError &error) {
        // Closing here leaves dm.Conn shut for the set-up window, whichever step failed.
        dm.Conn.Close();
        windows.ShowError(error.message());
    }
    return windows.RunDatabaseSetUp(dm);
}
