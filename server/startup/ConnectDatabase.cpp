#include "server/startup/ConnectDatabase.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "platform/db/DbError.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/DatabaseUpgrade.h"
#include "server/startup/LogRecoveryCheck.h"
#include "server/startup/ServerLog.h"
#include "server/startup/StartUpWindows.h"
#include "server/startup/TDM.h"

#include <QDir>

namespace {

const QString Section = QStringLiteral("Connection");
const QString NotSetUpHost = QStringLiteral("***");
const QString LocalHost = QStringLiteral("local");

QString ConfiguredDatabaseFile(const QString &host)
{
    if (host.compare(LocalHost, Qt::CaseInsensitive) != 0)
        throw AppError(QStringLiteral("The database host \"%1\" in section \"Connection\" of %2 is not known; "
                                      "the only host is \"local\".")
                           .arg(host, IniFileName()));
    const QString dataSource = ReadIniValue(Section, QStringLiteral("Data source"), QString()).toString().trimmed();
    if (dataSource.isEmpty())
        throw AppError(QStringLiteral("No database file is set: section \"Connection\" of %1 has no \"Data source\".")
                           .arg(IniFileName()));
    return QDir(ProgramFolder()).absoluteFilePath(dataSource);
}

void OpenDatabase(TDM &dm, const QString &file, StartUpWindows &windows)
{
    try {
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
    const QString host = ReadIniValue(Section, QStringLiteral("Host"), NotSetUpHost).toString().trimmed();
    if (host == NotSetUpHost) {
        ServerLogLine(QStringLiteral("No database is set up: section \"Connection\" of %1 has the host \"***\".")
                          .arg(IniFileName()));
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
        dm.Conn.Close();
        windows.ShowError(error.message());
    }
    return windows.RunDatabaseSetUp(dm);
}
