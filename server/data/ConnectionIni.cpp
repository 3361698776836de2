/*
 * Reads and writes the server's connection settings in its ini file. A missing Host reads as the
 * not-set-up marker, and DatabaseFile resolves the stored data source against the program folder.
 */
#include "server/data/ConnectionIni.h"

#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"

#include <QDir>

namespace ConnectionIni {

QString Host()
{
    return ReadIniValue(Section, HostKey, NotSetUpHost).toString().trimmed();
}

bool IsDatabaseSetUp()
{
    return Host() != NotSetUpHost;
}

QString DataSource()
{
    return ReadIniValue(Section, DataSourceKey, QString()).toString().trimmed();
}

QString DatabaseFile()
{
    const QString dataSource = DataSource();
    // An absolute data source comes back unchanged from absoluteFilePath.
    return dataSource.isEmpty() ? QString() : QDir(ProgramFolder()).absoluteFilePath(dataSource);
}

void Write(const QString &databaseFile)
{
    WriteIniValue(Section, HostKey, LocalHost);
    WriteIniValue(Section, DataSourceKey, databaseFile);
}

} // namespace ConnectionIni
