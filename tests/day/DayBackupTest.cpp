#include "tests/day/DayBackup.h"
#include "tests/day/DayStaff.h"
#include "tests/day/Laboratory.h"
#include "tests/day/Workstation.h"

#include "foundation/utils/Encodings.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/IntDates.h"
#include "platform/db/Connection.h"
#include "server/maintenance/BackupKey.h"
#include "server/maintenance/BackupSets.h"
#include "tests/server/support/AdminClient.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A little day: the server's start made the month's first set; two of the staff log in and
// look at their screens (the server logs each login), then the day ends. The next morning's set
// restored over a damaged database gives back every row of the day's end, not the morning's.
TEST(DayBackup, TheDaysEndComesBackRowForRowAfterTheDatabaseIsDamaged)
{
    DayLaboratory lab;
    EXPECT_EQ(QDir(lab.backupFolder()).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 1)
        << "the server's start makes the day's first set";
    const QString morning = TablesSnapshot(lab.databasePath());
    {
        Workstation desk(lab, RemoteTransport::Tcp, Workstation::Language::English);
        desk.logIn(QStringLiteral("Reem"), DayStaff::Password);
        desk.click(QStringLiteral("mActions"));
        desk.logIn(QStringLiteral("Huda"), DayStaff::Password);
        desk.click(QStringLiteral("nCashBook"));
        desk.closeScreens();
        SwitchOnBackups(lab, &desk);
        const QString dayEnd = TablesSnapshot(lab.databasePath());
        ASSERT_FALSE(SnapshotDifferences(morning, dayEnd).isEmpty()) << "the day changed nothing to restore";

        try {
            BackUpAndRestoreTheDay(lab, &desk);
        } catch (const std::exception &error) {
            FAIL() << error.what();
        }
        EXPECT_EQ(SnapshotDifferences(dayEnd, TablesSnapshot(lab.databasePath())), QStringList());
    }
    // The restored laboratory serves its staff again.
    Workstation desk(lab, RemoteTransport::Http, Workstation::Language::English);
    EXPECT_NO_THROW(desk.logIn(QStringLiteral("Tariq"), DayStaff::Password));
}

// Copies the files of the folder into a new folder of that path.
void CopyFolder(const QString &from, const QString &to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString &name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
}

int SetsOfTheMonth(const QString &folder, const QString &keyFile)
{
    const QString file = folder + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak");
    return int(ReadBackupSets(file, BackupKey::load(keyFile)).size());
}

// The disaster-recovery drill. The laboratory's server made the month's full set at its start
// and, after a day of orders, a differential set the next morning; then its machine is lost. A
// new server is set up on another machine and given a copy of the backup folder and the backup
// key file. Its restore window, pointed at the copy, restores the last set (another database's
// than the new one, which it asks about), and every row of every table is as that set held it.
// The restored server serves the laboratory's staff with their own passwords and backs up on
// into the folder that its options window is given.
TEST(DayBackup, ANewServerOnAnotherMachineRestoresTheLostServersLastSet)
{
    const QTemporaryDir newMachine;
    const QString copiedBackups = newMachine.filePath(QStringLiteral("Backups/"));
    const QString copiedKey = newMachine.filePath(QStringLiteral("DravenorSvr.backupkey"));
    QString atTheLastSet;
    QString lostDatabase;
    QString lostBackups;
    {
        DayLaboratory lab;
        {
            AdminClient admin(lab.server(), RemoteTransport::Tcp);
            const int adminId = db::Connection(lab.databasePath())
                                    .scalar(QStringLiteral("SELECT User_id FROM secUsers WHERE User_name = 'Admin'"))
                                    .toInt();
            // The reception registers each (P order, P return order, P centre, P doctor, P received
            // number, P return type, P driver, P steps, acting user).
            for (int received = 1; received <= 3; ++received)
                ASSERT_GT(admin
                              .call(QStringLiteral("SaveReception"),
                                    {RemoteValue::integer(0), RemoteValue::boolean(false), RemoteValue::integer(1),
                                     RemoteValue::integer(0), RemoteValue::text(QStringLiteral("R-%1").arg(received)),
                                     RemoteValue::integer(0), RemoteValue::integer(0),
                                     RemoteValue::text(QStringLiteral("1:900:20260101")),
                                     RemoteValue::integer(adminId)})
                              .toInt(),
                          0)
                    << admin.errorMessage().toStdString();
        }
        ASSERT_EQ(lab.server().stop(), 0);
        // The next morning's start: the date of the last backup set back a day, as the calendar
        // would have it, makes the start back the day up.
        const QDate yesterday = QDate::currentDate().addDays(-1);
        db::Connection(lab.databasePath())
            .execute(QStringLiteral("UPDATE Settings SET Setting_value = ?1 WHERE Setting_id = 5"),
                     {QString::number(MakeIntDate(yesterday.year(), yesterday.month(), yesterday.day()))});
        atTheLastSet = TablesSnapshot(lab.databasePath());
        ASSERT_TRUE(lab.server().start()) << lab.server().errorOutput().toStdString();
        ASSERT_EQ(lab.server().stop(), 0);
        ASSERT_EQ(SetsOfTheMonth(lab.backupFolder(), lab.server().folder() + QStringLiteral("/DravenorSvr.backupkey")),
                  2);
        CopyFolder(lab.backupFolder(), copiedBackups);
        ASSERT_TRUE(QFile::copy(lab.server().folder() + QStringLiteral("/DravenorSvr.backupkey"), copiedKey));
        lostDatabase = lab.databasePath();
        lostBackups = lab.backupFolder();
    }
    ASSERT_FALSE(QFile::exists(lostDatabase)) << "the old machine is gone";

    ServerProcess server;
    server.setIni(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("***"));
    ASSERT_EQ(server.runToEnd({QStringLiteral("--set-up")}, "New machine's pass\n"), 0)
        << server.errorOutput().toStdString();
    const QString database =
        IniFile(server.iniPath()).read(QStringLiteral("Connection"), QStringLiteral("Data source"));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    ASSERT_EQ(server.stop(), 0);
    ASSERT_TRUE(QFile::copy(copiedKey, server.folder() + QStringLiteral("/DravenorSvr.backupkey")));

    const auto backupOptions = [&database] {
        return db::Connection(database)
            .scalar(QStringLiteral("SELECT group_concat(Setting_id || '=' || Setting_value, ' ') FROM (SELECT * FROM "
                                   "Settings WHERE Setting_id BETWEEN 3 AND 6 AND User_ID = 0 ORDER BY Setting_id)"))
            .toString();
    };
    const QString ownOptions = backupOptions();
    const ServerSite site = SiteOf(server, database);
    for (const bool arabic : {false, true})
        ShootTheRestoreWindow(site, copiedBackups, arabic, QStringLiteral("09-restore-new-machine"));
    EXPECT_EQ(RestoreTheMonthsLastSet(site, copiedBackups),
              QStringList({QStringLiteral("You will restore the current DB with this DB. Are you sure?"),
                           QStringLiteral("This backup is of another database (%1); it will take the place of the "
                                          "current database. Are you sure?")
                               .arg(lostDatabase),
                           QStringLiteral("Current connection will be closed to restore database")}));
    // Every row is the set's but the backup options (Settings rows 3 to 6), which stay this
    // installation's: backups off, its own folder.
    QStringList differences = SnapshotDifferences(atTheLastSet, TablesSnapshot(database));
    differences.removeIf([](const QString &line) {
        return line.contains(QRegularExpression(QStringLiteral("^[-+] Settings: [3-6]\\|")));
    });
    EXPECT_EQ(differences, QStringList());
    EXPECT_EQ(backupOptions(), ownOptions);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    ASSERT_EQ(server.stop(), 0);
    EXPECT_FALSE(QFileInfo::exists(lostBackups)) << "the first start writes nothing into the old machine's folder";

    SwitchOnBackups(site, copiedBackups);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(SetsOfTheMonth(copiedBackups, copiedKey), 3) << "the backups go on in the new folder";
    const auto login = [&server](const QString &password) {
        return server.connect(RemoteTransport::Http)
            ->call(QStringLiteral("TUserSecurity"), QStringLiteral("Login_User"),
                   {RemoteValue::text(EncodeUrlLetterPairs(QStringLiteral("Admin"))),
                    RemoteValue::text(EncodeUrlLetterPairs(password))})
            .result;
    };
    EXPECT_EQ(login(ServerProcess::AdminPassword), RemoteValue::boolean(true)) << "the laboratory's own password";
    EXPECT_EQ(login(QStringLiteral("New machine's pass")), RemoteValue::boolean(false));
    EXPECT_EQ(AdminClient(server, RemoteTransport::Tcp).lookup("Orders", "Count(*)", "Received_id Like 'R-%'"), "3");
}

TEST(DayBackup, SnapshotDifferencesShowEveryRowThatChangedWentOrCameTwice)
{
    const QString before = QStringLiteral("# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n7|Ahmed Salem\n");
    struct Case {
        const char *after;
        QStringList differences;
    };
    const Case cases[] = {
        {"# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n7|Ahmed Salem\n", {}},
        {"# Centers\n1|Al Noor\n2|Al Shifa Clinics\n# Orders\n7|Ahmed Salem\n",
         {"- Centers: 2|Al Shifa", "+ Centers: 2|Al Shifa Clinics"}},
        {"# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n", {"- Orders: 7|Ahmed Salem"}},
        {"# Centers\n1|Al Noor\n2|Al Shifa\n# Orders\n7|Ahmed Salem\n7|Ahmed Salem\n", {"+ Orders: 7|Ahmed Salem"}},
        // The same row under another table is another row.
        {"# Centers\n1|Al Noor\n2|Al Shifa\n7|Ahmed Salem\n# Orders\n",
         {"+ Centers: 7|Ahmed Salem", "- Orders: 7|Ahmed Salem"}},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.after);
        EXPECT_EQ(SnapshotDifferences(before, QString::fromUtf8(entry.after)), entry.differences);
    }
}

} // namespace
