#include "server/startup/ConnectDatabase.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "server/schema/DatabaseSchema.h"
#include "server/startup/ServerLog.h"
#include "server/startup/TDM.h"

#include <QDir>

namespace {

const QString Section = QStringLiteral("Connection");
const QString NotSetUpHost = QStringLiteral("***");
const QString LocalHost = QStringLiteral("local");

bool Refuse(const QString &text)
{
    ServerLogLine(text);
    return false;
}

} // namespace

bool ConnectDatabase(TDM &dm)
{
    const QString host = ReadIniValue(Section, QStringLiteral("Host"), NotSetUpHost).toString().trimmed();
    if (host == NotSetUpHost)
        return Refuse(QStringLiteral("No database is set up: section \"Connection\" of %1 has the host \"***\". "
                                     "Set \"Host\" to \"local\" and \"Data source\" to the database file.")
                          .arg(IniFileName()));
    if (host.compare(LocalHost, Qt::CaseInsensitive) != 0)
        return Refuse(QStringLiteral("The database host \"%1\" in section \"Connection\" of %2 is not known; "
                                     "the only host is \"local\".")
                          .arg(host, IniFileName()));

    const QString dataSource = ReadIniValue(Section, QStringLiteral("Data source"), QString()).toString().trimmed();
    if (dataSource.isEmpty())
        return Refuse(QStringLiteral("No database file is set: section \"Connection\" of %1 has no \"Data source\".")
                          .arg(IniFileName()));
    const QString file = QDir(ProgramFolder()).absoluteFilePath(dataSource);

    try {
        dm.Conn.Open(file);
        if (!HasRequiredTables(*dm.Conn.connection())) {
            dm.Conn.Close();
            return Refuse(QStringLiteral("The file %1 is no database of this system.").arg(file));
        }
    } catch (const std::exception &error) {
        dm.Conn.Close();
        return Refuse(QStringLiteral("The database %1 cannot be opened: %2").arg(file, QString::fromUtf8(error.what())));
    }
    return true;
}
