#include "server/startup/DatabaseUpgrade.h"

#include "foundation/common/SettingIds.h"
#include "foundation/vocabulary/Version.h"
#include "platform/core/DiskSpace.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/TMethodAdmin.h"
#include "server/schema/DatabaseSchema.h"
#include "server/schema/LabFunctions.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>
#include <unistd.h>

#include <utility>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// What the steps will do to the file and the room they may take on its disk: a copy in the log
// of every page of the schema they may rewrite (every table's stored bounds, the history's
// declaration), as much again in the file, and the whole MiB by which the file grows; no row is
// copied. Read without writing a byte, not even the log's index (on a full disk its opening
// fails), from the file as it stands; a file that cannot be read so gets the defaults.
struct PlannedSteps {
    qint64 room = MiB;
    bool widening = false;
};

PlannedSteps PlanSteps(const QString &databaseFile)
{
    PlannedSteps planned;
    sqlite3 *engine = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(databaseFile).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &engine, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        const auto number = [engine](const char *sql) {
            sqlite3_stmt *statement = nullptr;
            qint64 value = -1;
            if (sqlite3_prepare_v2(engine, sql, -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
            return value;
        };
        const qint64 schema = number("SELECT total(length(sql)) FROM sqlite_schema");
        const qint64 page = number("PRAGMA page_size");
        if (schema >= 0 && page > 0)
            planned.room = 2 * (schema + 4 * page) + MiB;
        planned.widening = number("SELECT count(*) FROM pragma_table_info('Order_History') WHERE name = 'TransID' "
                                  "COLLATE NOCASE AND trim(type) = 'Smallint' COLLATE NOCASE")
                           > 0;
    }
    sqlite3_close(engine);
    return planned;
}

// What the start's steps have changed in their transaction: the schema's version and the rows.
using Changes = std::pair<qint64, qint64>;

Changes ChangesOf(db::Connection &connection)
{
    return {connection.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(),
            sqlite3_total_changes64(connection.handle())};
}

QString MiBText(qint64 bytes)
{
    return QString::number((bytes + MiB - 1) / MiB);
}

[[noreturn]] void RefuseForRoom(const QString &file, const PlannedSteps &planned, qint64 free)
{
    const QString need = MiBText(planned.room);
    const QString have = QString::number(double(free) / MiB, 'f', 1);
    const QString english =
        planned.widening
            ? QStringLiteral("At this first start of the server's version, the numbers of the orders' history in the "
                             "database %1 are widened to 32 bits, which needs about %2 MiB free on its disk; %3 MiB "
                             "are free.")
            : QStringLiteral("At its start the server brings the database %1 up to date, which needs about %2 MiB free "
                             "on its disk; %3 MiB are free.");
    const QString arabic =
        planned.widening
            ? QStringLiteral("في أول تشغيل لهذا الإصدار من الخادم تُوسَّع أرقام سجل حركات الطلبات في قاعدة البيانات %1 "
                             "إلى 32 بت، ويحتاج ذلك إلى نحو %2 ميغابايت فارغة على قرصها، والفارغ منها %3 ميغابايت.")
            : QStringLiteral("يحدّث الخادم قاعدة البيانات %1 عند تشغيله، ويحتاج ذلك إلى نحو %2 ميغابايت فارغة على "
                             "قرصها، والفارغ منها %3 ميغابايت.");
    throw DatabaseRoomError(
        english.arg(file, need, have)
        + QStringLiteral(" The database is whole: nothing of it was changed. Free some space on that disk and start "
                         "the server again.\n")
        + arabic.arg(file, need, have)
        + QStringLiteral(" قاعدة البيانات سليمة ولم يتغير منها شيء. أفرغ بعض المساحة على ذلك القرص ثم شغّل الخادم من "
                         "جديد."));
}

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
    const PlannedSteps planned = PlanSteps(databaseFile);
    const QString folder = QFileInfo(databaseFile).absolutePath();
    const qint64 size = QFileInfo(databaseFile).size();
    try {
        Tx11AdoConnection DBConn;
        DBConn.factory().addConnectionHook(registerLabFunctions);
        DBConn.Open(databaseFile);
        db::Connection &connection = *DBConn.connection();
        if (!HasRequiredTables(connection))
            throw AppError(QStringLiteral("The file %1 is no database of this system.").arg(databaseFile));
        std::optional<QString> written;
        try {
            // One transaction: the start changes all it needs or nothing.
            db::Transaction steps(connection);
            const Changes before = ChangesOf(connection);
            AddMissingSchemaObjects(connection);
            QString version = DBConn.ReadSetting(SettingId::Version, serverVersion).toString();
            if (version != serverVersion) {
                if (beforeSteps)
                    beforeSteps();
                while (version != serverVersion)
                    version = NextDatabaseVersion(version);
                DBConn.SaveSetting(SettingId::Version, version);
                written = version;
            }
            if (ChangesOf(connection) != before) {
                if (const qint64 free = FreeDiskBytesOf(folder, planned.room); free < planned.room)
                    RefuseForRoom(databaseFile, planned, free);
            }
            steps.commit();
        } catch (const db::DbError &) {
            // A commit that found no room may have grown the file part of the way (its room is
            // taken ahead of its pages); nothing of it was stored, and no other connection has
            // the file open yet.
            if (QFileInfo(databaseFile).size() > size) {
                [[maybe_unused]] const int cut = ::truncate(QFile::encodeName(databaseFile).constData(), size);
            }
            throw;
        }
        return written;
    } catch (const db::DbError &error) {
        // A full disk fails a write as "database or disk is full", and the opening of the log's
        // files as an I/O error; neither says anything of the database, which is as it was.
        const qint64 free = FreeDiskBytesOf(folder, planned.room);
        const int code = error.primaryCode();
        if ((code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && free < planned.room)
            RefuseForRoom(databaseFile, planned, free);
        throw;
    }
}
