#include "server/maintenance/ScheduledBackup.h"

#include "foundation/common/SettingIds.h"
#include "foundation/common/SetupData.h"
#include "foundation/utils/IntDates.h"
#include "foundation/utils/Log.h"
#include "server/data/ConnectionIni.h"
#include "server/data/DatabaseDamage.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackUpRestoreSQLServer.h"
#include "server/maintenance/BackupFiles.h"
#include "server/maintenance/DatabaseCheck.h"

#include <QDir>

namespace {

bool checkRunning = false;

// The backup part of the check: the day's set unless it is made already.
BackupCheck makeDaysBackup(Tx11AdoConnection &Conn, const TAppSetupDataRec &setup, BackUpRestoreSQLServer &backup)
{
    if (const QString folder = BackupFolderOf(setup.BackupPath); !folder.isEmpty() && !QDir(folder).exists())
        QDir().mkdir(folder);
    const QDate now = backup.Clock().date();
    if (MakeIntDate(now.year(), now.month(), now.day()) == setup.BackupLastDate)
        return BackupCheck::NotDue;
    if (!ConnectionIni::IsDatabaseSetUp())
        return BackupCheck::NoDatabase;
    const QString databaseName = ConnectionIni::DataSource();

    int lastDate = setup.BackupLastDate;
    if (!backup.BackUpSQLDataBase(databaseName, setup.BackupPath, Conn, lastDate))
        return BackupCheck::Failed;
    Conn.SaveSetting(SettingId::BackupLastDate, lastDate);
    TAppSetupDataRec updated = *SetupData();
    updated.BackupLastDate = lastDate;
    PublishSetupData(std::move(updated));

    BackUpRestoreSQLServer::DeleteLocalExtraBackupFiles(setup.BackupCount, setup.BackupPath, QStringLiteral("*.bak"));
    BackUpRestoreSQLServer::DeleteLocalExtraBackupFiles(setup.BackupCount, setup.BackupPath, QStringLiteral("*.zip"));
    return BackupCheck::Made;
}

} // namespace

BackupCheck RunScheduledBackup(Tx11AdoConnection &Conn, const ServerSettingsAccess &settings,
                               const std::function<QDateTime()> &clock)
{
    // The timer ticks inside the check's own questions; a nested check would act on the same file.
    if (checkRunning)
        return BackupCheck::Skipped;
    checkRunning = true;
    struct Done {
        ~Done() { checkRunning = false; }
    } done;

    try {
        settings.load();
        const std::shared_ptr<const TAppSetupDataRec> setup = SetupData();
        BackUpRestoreSQLServer backup;
        if (clock)
            backup.Clock = clock;
        const BackupCheck result = setup->DoBackup ? makeDaysBackup(Conn, *setup, backup) : BackupCheck::Off;
        // A set written today checked its moment; a set refused for damage has told it. Any
        // other day checks the served file: once a day while it is sound, at every check while
        // it is not.
        const QDateTime now = backup.Clock();
        if ((result == BackupCheck::Off || (result == BackupCheck::Failed && !backup.FoundDamage))
            && !DatabaseCheckedSoundOn(now.date()) && Conn.Connected())
            CheckServedDatabase(Conn.factory().path(), now);
        return result;
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("RunScheduledBackup: ") + QString::fromUtf8(error.what()));
        return BackupCheck::Failed;
    }
}
