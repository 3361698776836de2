#pragma once

#include <QString>

// The section "Connection" of the server's ini file: the database that the server serves. "Host"
// is "local" once a database is set up, and "***" (also when the key is missing) while none is;
// "Data source" is the database file, a relative path taken from the program's folder.
namespace ConnectionIni {

inline const QString Section = QStringLiteral("Connection");
inline const QString HostKey = QStringLiteral("Host");
inline const QString DataSourceKey = QStringLiteral("Data source");
inline const QString NotSetUpHost = QStringLiteral("***");
inline const QString LocalHost = QStringLiteral("local");

// "Host", trimmed.
QString Host();
// Whether "Host" names a database: it is not "***".
bool IsDatabaseSetUp();
// "Data source" as written, trimmed.
QString DataSource();
// "Data source" as an absolute path; empty when there is none.
QString DatabaseFile();
// Names the database file on the local host.
void Write(const QString &databaseFile);

} // namespace ConnectionIni
