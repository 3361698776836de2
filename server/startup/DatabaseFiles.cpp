#include "server/startup/DatabaseFiles.h"

#include "platform/core/Errors.h"
#include "platform/db/GatheredWalVfs.h"
#include "server/schema/DatabaseSchema.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

const QString Extension = QStringLiteral(".db");

// Read-only, so that looking at a file never changes it (not even its journal mode); through
// the VFS of the server's own connections, whose log index this one then shares, so a database
// that the server has open is read and not found busy.
bool HoldsRequiredTables(const QString &path)
{
    sqlite3 *handle = nullptr;
    const QByteArray file = path.toUtf8();
    QStringList tables;
    if (sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READONLY, db::gatheredWalVfsName()) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &statement, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                tables.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
                                  .trimmed()
                                  .toLower());
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(handle);
    for (const QString &required : RequiredTables())
        if (!tables.contains(required.trimmed().toLower()))
            return false;
    return true;
}

} // namespace

QStringList LabDatabaseNames(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*") + Extension}, QDir::Files, QDir::Name))
        if (HoldsRequiredTables(file.absoluteFilePath()))
            names.append(file.completeBaseName());
    return names;
}

QString DatabaseFilePath(const QString &folder, const QString &name)
{
    const QString plain = name.trimmed();
    if (plain.isEmpty() || plain.contains(QLatin1Char('/')) || plain.contains(QLatin1Char('\\'))
        || plain.contains(QLatin1String("..")))
        throw AppError(QStringLiteral("The database name must be a plain file name, without \"/\", \"\\\" or \"..\"."));
    const QDir dir(QDir(folder).absolutePath());
    const QString path = dir.absoluteFilePath(plain + Extension);
    if (QFileInfo(path).absolutePath() != dir.absolutePath())
        throw AppError(QStringLiteral("The database name must be a plain file name, without \"/\", \"\\\" or \"..\"."));
    return path;
}
