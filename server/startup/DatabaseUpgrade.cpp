#include "server/startup/DatabaseUpgrade.h"

#include "foundation/vocabulary/Version.h"
#include "platform/core/DiskSpace.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/remote/TMethodAdmin.h"
#include "server/schema/DatabaseSchema.h"
#include "server/schema/LabFunctions.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

constexpr int VersionSettingId = 1;
constexpr qint64 MiB = 1024 * 1024;

// The room the steps may take on the database's disk: a copy in the log of every page of the
// schema they may rewrite (every table's stored bounds, the history's declaration), as much
// again in the file, and the whole MiB by which the file grows. No row is copied.
qint64 RoomNeeded(db::Connection &connection)
{
    const qint64 schema = connection.scalar(QStringLiteral("SELECT total(length(sql)) FROM sqlite_schema")).toLongLong();
    const qint64 page = connection.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    return 2 * (schema + 4 * page) + MiB;
}

QString MiBText(qint64 bytes)
{
    return QString::number((bytes + MiB - 1) / MiB);
}

[[noreturn]] void RefuseForRoom(const QString &file, std::optional<bool> widening, qint64 needed, qint64 free)
{
    const QString need = MiBText(needed);
    const QString have = QString::number(free / MiB);
    const QString english =
        widening.value_or(false)
            ? QStringLiteral("At this first start of the server's version, the numbers of the orders' history in the "
                             "database %1 are widened to 32 bits, which needs about %2 MiB free on its disk; %3 MiB "
                             "are free.")
            : QStringLiteral("At its start the server brings the database %1 up to date, which needs about %2 MiB free "
                             "on its disk; %3 MiB are free.");
    const QString arabic =
        widening.value_or(false)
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
    // Until the file is read, what the steps need is not known: opening it takes little.
    qint64 needed = MiB;
    std::optional<bool> widening;
    try {
        Tx11AdoConnection DBConn;
        DBConn.factory().addConnectionHook(registerLabFunctions);
        DBConn.Open(databaseFile);
        db::Connection &connection = *DBConn.connection();
        if (!HasRequiredTables(connection))
            throw AppError(QStringLiteral("The file %1 is no database of this system.").arg(databaseFile));
        needed = RoomNeeded(connection);
        widening = HistoryNumbersNeedWidening(connection);
        AddMissingSchemaObjects(connection);
        QString version = DBConn.ReadSetting(VersionSettingId, serverVersion).toString();
        if (version == serverVersion)
            return std::nullopt;
        if (beforeSteps)
            beforeSteps();
        while (version != serverVersion)
            version = NextDatabaseVersion(version);
        DBConn.SaveSetting(VersionSettingId, QStringLiteral("Version"), version);
        return version;
    } catch (const db::DbError &error) {
        // A full disk fails a write as "database or disk is full", and the opening of the log's
        // files as an I/O error; neither says anything of the database, which is as it was.
        const qint64 free = FreeDiskBytesOf(QFileInfo(databaseFile).absolutePath());
        const int code = error.primaryCode();
        if ((code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_CANTOPEN) && free < needed)
            RefuseForRoom(databaseFile, widening, needed, free);
        throw;
    }
}
