#include "server/startup/DatabaseUpgrade.h"

#include "foundation/vocabulary/Version.h"
#include "platform/core/Errors.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/TMethodAdmin.h"
#include "server/schema/DatabaseSchema.h"
#include "server/schema/LabFunctions.h"

namespace {

constexpr int VersionSettingId = 1;

} // namespace

QString NextDatabaseVersion(const QString &version)
{
    if (version == QLatin1String("1.0.0"))
        return QStringLiteral("1.0.1");
    return QString::fromLatin1(ProgramVersion);
}

std::optional<QString> BringDatabaseVersionUpToDate(const QString &databaseFile,
                                                    const std::function<void()> &beforeSteps)
{
    const QString serverVersion = QString::fromLatin1(ProgramVersion);
    Tx11AdoConnection DBConn;
    DBConn.factory().addConnectionHook(registerLabFunctions);
    DBConn.Open(databaseFile);
    if (!HasRequiredTables(*DBConn.connection()))
        throw AppError(QStringLiteral("The file %1 is no database of this system.").arg(databaseFile));
    AddMissingSchemaObjects(*DBConn.connection());
    QString version = DBConn.ReadSetting(VersionSettingId, serverVersion).toString();
    if (version == serverVersion)
        return std::nullopt;
    if (beforeSteps)
        beforeSteps();
    while (version != serverVersion)
        version = NextDatabaseVersion(version);
    DBConn.SaveSetting(VersionSettingId, QStringLiteral("Version"), version);
    return version;
}
