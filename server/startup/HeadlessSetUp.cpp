#include "server/startup/HeadlessSetUp.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "platform/core/Errors.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/ServerLog.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString ConnectionSection = QStringLiteral("Connection");
const QString PortSection = QStringLiteral("Port");
const QString NotSetUpHost = QStringLiteral("***");

void SetPortUnlessSet(const QString &key, int port)
{
    if (ReadIniValue(PortSection, key, 0).toString().trimmed().toInt() == 0)
        WriteIniValue(PortSection, key, port);
}

} // namespace

bool IsDatabaseSetUp()
{
    return ReadIniValue(ConnectionSection, QStringLiteral("Host"), NotSetUpHost).toString().trimmed() != NotSetUpHost;
}

int RunHeadlessSetUp()
{
    if (IsDatabaseSetUp()) {
        ServerLogLine(QStringLiteral("A database is set up already; nothing was changed."));
        return 0;
    }
    const QString file = QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("Data/Lab.db"));
    try {
        if (QFileInfo::exists(file))
            throw AppError(QStringLiteral("%1 exists already; name it in the ini file or move it away.").arg(file));
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            throw AppError(QStringLiteral("The folder of %1 cannot be made.").arg(file));
        createDatabase(file);
        WriteIniValue(ConnectionSection, QStringLiteral("Host"), QStringLiteral("local"));
        WriteIniValue(ConnectionSection, QStringLiteral("Data source"), file);
        SetPortUnlessSet(QStringLiteral("TCP"), 2013);
        SetPortUnlessSet(QStringLiteral("HTTP"), 8080);
    } catch (const std::exception &error) {
        ServerLogLine(QStringLiteral("The database could not be set up: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    ServerLogLine(QStringLiteral("Set up the database %1. It holds no user accounts yet: no one can log in to it.")
                      .arg(file));
    return 0;
}
