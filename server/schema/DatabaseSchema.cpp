#include "server/schema/DatabaseSchema.h"

#include "platform/core/DurableFiles.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/schema/LabFunctions.h"
#include "server/schema/StoredBounds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

// The scripts live in a static library: their resources must be pulled in by hand.
static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

QString readScript(const QString &name)
{
    QFile file(QStringLiteral(":/schema/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("The schema script %1 is missing from the program.").arg(name));
    return QString::fromUtf8(file.readAll());
}

// A failed build leaves its engine files beside the temporary file; none may stay.
void removeBuildFiles(const QString &buildPath)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(buildPath + QLatin1String(suffix));
}

void buildSchema(const QString &buildPath, const DatabaseFiller &fill)
{
    db::Connection connection(buildPath, {.create = true});
    registerLabFunctions(connection);
    db::Transaction transaction(connection);
    connection.executeScript(SchemaScript());
    InstallStoredBounds(connection);
    if (fill)
        fill(connection);
    if (!HasRequiredTables(connection))
        throw AppError(QStringLiteral("The new database lacks one of the tables %1.")
                           .arg(RequiredTables().join(QStringLiteral(", "))));
    transaction.commit();
}

// Order_History numbered an order's rows in a small integer once, so the numbers of a busy
// order ran out at 32767 and every later step on it failed. A database made so gets the 32-bit
// type in its table's declaration, in place: both types store their numbers alike, so no row,
// index or trigger is read or written, and the change needs a few pages of room, not a copy of
// the table (the stored bounds are installed afresh after it).
void WidenHistoryNumbers(db::Connection &connection)
{
    const QString table = QStringLiteral("Order_History");
    const std::optional<QString> declared = connection.declaredType(table, QStringLiteral("TransID"));
    if (!declared || declared->trimmed().compare(QLatin1String("Smallint"), Qt::CaseInsensitive) != 0)
        return;
    const QString narrow =
        connection.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1"), {table})
            .toString();
    static const QRegularExpression column(QStringLiteral("(\\bTransID\\s+)Smallint\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString wide = narrow;
    wide.replace(column, QStringLiteral("\\1Integer"));
    if (wide == narrow)
        throw AppError(
            QStringLiteral("The column Order_History.TransID cannot be widened: its table reads %1").arg(narrow));
    connection.replaceTableDeclaration(table, wide);
}

} // namespace

const QStringList &RequiredTables()
{
    static const QStringList tables = {QStringLiteral("secUsersList"), QStringLiteral("secUsers"),
                                       QStringLiteral("secLog"), QStringLiteral("Settings")};
    return tables;
}

QString SchemaScript()
{
    initSchemaResources();
    QString script;
    for (const char *name : {"security.sql", "reference.sql", "orders.sql", "ledger.sql", "usage.sql", "additions.sql", "seed.sql"})
        script += readScript(QLatin1String(name));
    return script;
}

void AddMissingSchemaObjects(db::Connection &connection)
{
    initSchemaResources();
    db::Transaction transaction(connection);
    WidenHistoryNumbers(connection);
    connection.executeScript(readScript(QStringLiteral("usage.sql")));
    connection.executeScript(readScript(QStringLiteral("additions.sql")));
    InstallStoredBounds(connection);
    transaction.commit();
}

bool HasRequiredTables(db::Connection &connection)
{
    QStringList present;
    db::Statement tables(connection, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"));
    while (tables.next()) {
        const QString name = tables.toText(0).trimmed().toLower();
        if (!name.startsWith(QLatin1String("sqlite_")))
            present << name;
    }
    for (const QString &required : RequiredTables())
        if (!present.contains(required.trimmed().toLower()))
            return false;
    return true;
}

void createDatabase(const QString &path, const DatabaseFiller &fill)
{
    const QFileInfo target(path);
    if (target.exists())
        throw AppError(QStringLiteral("The database file %1 exists already.").arg(target.absoluteFilePath()));
    const QDir folder = target.absoluteDir();
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath()))
        throw AppError(QStringLiteral("Cannot create the folder %1.").arg(folder.absolutePath()));

    // Built under a name of its own, the file appears under its real name only when complete.
    QTemporaryFile temporary(folder.filePath(target.fileName() + QStringLiteral(".XXXXXX.new")));
    if (!temporary.open())
        throw AppError(QStringLiteral("Cannot create a file in %1: %2").arg(folder.absolutePath(), temporary.errorString()));
    temporary.setAutoRemove(false);
    temporary.close();
    const QString buildPath = temporary.fileName();
    try {
        buildSchema(buildPath, fill);
        if (!QFile::rename(buildPath, target.absoluteFilePath()))
            throw AppError(QStringLiteral("Cannot put the new database in place as %1.").arg(target.absoluteFilePath()));
        // The ini names the file next: its name is on the disk first.
        SyncFolderOf(target.absoluteFilePath());
    } catch (...) {
        removeBuildFiles(buildPath);
        throw;
    }
}
