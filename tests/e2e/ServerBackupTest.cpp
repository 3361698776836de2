/*
 * Runs a real server process end to end around its start-up database check and its monthly backup
 * file. Each test writes settings straight into the server's database file while the server is
 * stopped, then starts it. It judges the outcome from several sources: the files in the backup
 * folder, the sets read back with the server's key file, the log text, the stored last backup
 * date, and remote calls made after start-up. The helpers open a new database connection on each
 * call, so they can run between a stop and the next start. Settings 3, 4, 5 and 6 are the
 * DoBackup, BackupPath, BackupLastDate and BackupCount values that the tests name.
 */
#include "foundation/utils/IntDates.h"
#include "foundation/vocabulary/Version.h"
#include "platform/db/Connection.h"
#include "foundation/utils/Encodings.h"
#include "server/maintenance/BackupSets.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/DamagedDatabase.h"
#include "tests/server/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <iostream>

#include <iostream>

namespace {

// Writes one server-wide setting row, with department and user 0. INSERT OR REPLACE lets a test
// overwrite a value it set earlier, as the lost-key case does when it sets the last backup date
// back to 0.
void SetSetting(const ServerProcess &server, int id, const QString &name, const QString &value)
{
    db::Connection(server.databasePath())
        .execute(QStringLiteral("INSERT OR REPLACE INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                "User_ID) VALUES (?, ?, ?, 0, 0)"),
                 {id, name, value});
}

// Reads the server-wide row of a setting (User_ID 0). QString::toInt gives 0 for an empty or
// non-numeric text, and the tests take that 0 to mean that no backup date was written.
QString Setting(const ServerProcess &server, int id)
{
    return db::Connection(server.databasePath())
        .scalar(QStringLiteral("SELECT Setting_value FROM Settings WHERE Setting_id = ? AND User_ID = 0"), {id})
        .toString();
}

// Opens an HTTP session and logs the user in. Name and password are encoded with
// EncodeUrlLetterPairs, the form the login call takes.
std::unique_ptr<RemoteConnection> LoggedIn(const ServerProcess &server, const QString &name, const QString &password)
{
    auto client = server.connect(RemoteTransport::Http);
    // This is EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
    // function that returns a value. A failed login is still reported, and the session is returned
    // anyway.
    EXPECT_EQ(client
                  ->call("TUserSecurity", "Login_User",
                         {RemoteValue::text(EncodeUrlLetterPairs(name)), RemoteValue::text(EncodeUrlLetterPairs(password))})
                  .result,
              RemoteValue::boolean(true));
    return client;
}

TEST(ServerBackup, StartUpMakesTheMonthsFullSetOnceADayWhenSwitchedOn)
{
    ServerProcess server;
    // The trailing slash stays in the stored BackupPath, and file names are appended directly
    // after it.
    const QString folder = server.folder() + QStringLiteral("/Backups/");
    const QDate today = QDate::currentDate();
    // The month file is named by the year and month as six digits plus ".bak". Every start within
    // one month writes into that same file.
    const QString file = folder + today.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak");
    // Path and count are set but DoBackup is not, so the first start shows that the switch alone
    // decides whether a backup is made.
    SetSetting(server, 4, QStringLiteral("BackupPath"), folder);
    SetSetting(server, 6, QStringLiteral("BackupCount"), QStringLiteral("3"));

    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    // With backups off the server does not even create the folder.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "backups are off";
    ASSERT_EQ(server.stop(), 0);

    // Settings are only written while the server is stopped, so that the next start reads them.
    SetSetting(server, 3, QStringLiteral("DoBackup"), QStringLiteral("True"));
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    ASSERT_TRUE(QFileInfo::exists(file)) << server.logText().toStdString() << server.errorOutput().toStdString();
    // The key that authenticates the sets stays beside the program, for its owner only.
    const QString keyFile = server.folder() + QStringLiteral("/DravenorSvr.backupkey");
    // These are all the group and other permission bits. Masking the key file's permissions with
    // them must leave nothing, which means only the owner may use the key.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(keyFile).permissions() & others, QFileDevice::Permissions());
    // The same key file must be loaded to read the sets; ReadBackupSets returns one header per set
    // in the file.
    const BackupKey key = BackupKey::load(keyFile);
    QList<BackupSetHeader> sets = ReadBackupSets(file, key);
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].type, BackupSetType::Full);
    // The set records the path of the database file it was made from.
    EXPECT_EQ(sets[0].databaseName, server.databasePath());
    // The last backup date is stored as today's int date. A later start on the same day sees this
    // value and skips the backup.
    EXPECT_EQ(Setting(server, 5).toInt(), MakeIntDate(today.year(), today.month(), today.day()));
    EXPECT_EQ(server.connect(RemoteTransport::Tcp)->call("TMethodAdmin", "GetVersion").result,
              RemoteValue::text(ProgramVersion))
        << "the server serves after its backup";
    ASSERT_EQ(server.stop(), 0);

    // Third start on the same day: the stored date already matches today, so the month file keeps
    // its single set and no other file appears in the folder.
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_EQ(ReadBackupSets(file, key).size(), 1) << "a second start on the same day makes no backup";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << QDir(folder).entryList().join(' ').toStdString();
}

// Backups on, today's month file in place: damaged, or written with a key the server has lost.
// A server without a display cannot show the question about it: it does what the guide says
// (keep the file aside as ".old", start the month with a full set), logs what it did and why,
// serves, and SIGTERM ends it cleanly.
TEST(ServerBackup, WithoutADisplayTheMonthsUnusableFileIsKeptAsideAndLogged)
{
    // Each case gives a name for the trace, whether the key file is removed, texts the new part of
    // the log must contain, and texts it must not contain.
    struct Case {
        const char *what;
        bool loseKey;
        QStringList logged;
        QStringList notLogged;
    };
    // In neither case may the log announce a deletion. In the lost-key case the log must blame the
    // missing key and must not say the file was changed after it was written.
    const Case cases[] = {
        {"a damaged month file", false, {"Without a display the backup asks nothing: ", ".bak.old, nothing was deleted"},
         {"will be deleted"}},
        {"a lost backup key", true,
         {"was missing, so a new key was made; the sets of ", "Its sets can be restored only with the old key",
          ".bak.old, nothing was deleted"},
         {"will be deleted", "was changed after it was written"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ServerProcess server;
        const QString folder = server.folder() + QStringLiteral("/Backups/");
        const QString file = folder + QDate::currentDate().toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak");
        const QString keyFile = server.folder() + QStringLiteral("/DravenorSvr.backupkey");
        SetSetting(server, 3, QStringLiteral("DoBackup"), QStringLiteral("True"));
        SetSetting(server, 4, QStringLiteral("BackupPath"), folder);
        SetSetting(server, 6, QStringLiteral("BackupCount"), QStringLiteral("3"));
        // A first start with backups on writes a good month file and a new key. Removing the key
        // and setting the last backup date back to 0 makes the next start back up again, into a
        // month file whose sets need the removed key.
        if (c.loseKey) {
            ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
            ASSERT_EQ(server.stop(), 0);
            ASSERT_TRUE(QFile::remove(keyFile));
            SetSetting(server, 5, QStringLiteral("BackupLastDate"), QStringLiteral("0"));
        } else {
            // Without a first start the folder does not exist yet, so it is created before junk is
            // written where the month file belongs.
            QDir().mkpath(folder);
            QFile damaged(file);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
            damaged.write("not a backup file at all");
        }
        // The month file's bytes before this start, or empty when it cannot be opened. They are
        // compared with the copy that the server sets aside.
        const QByteArray before = [&] {
            QFile old(file);
            return old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
        }();

        // In the lost-key case the log still holds the first start's lines, so only the text
        // written after this offset is searched.
        const qsizetype logBefore = server.logText().size();
        ASSERT_TRUE(server.start()) << server.logText().toStdString() << server.errorOutput().toStdString();
        const QString logged = server.logText().mid(logBefore);
        for (const QString &text : c.logged)
            EXPECT_TRUE(logged.contains(text)) << text.toStdString() << "\n" << logged.toStdString();
        for (const QString &text : c.notLogged)
            EXPECT_FALSE(logged.contains(text)) << text.toStdString() << "\n" << logged.toStdString();
        QFile aside(file + QStringLiteral(".old"));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly)) << "the file is kept aside";
        // The ".old" file must hold exactly the earlier bytes: the file was moved aside unchanged,
        // not rewritten.
        EXPECT_EQ(aside.readAll(), before);
        // The key file loaded here is the one this start made, and the new month file reads back
        // with it as a single full set.
        const QList<BackupSetHeader> sets = ReadBackupSets(file, BackupKey::load(keyFile));
        ASSERT_EQ(sets.size(), 1);
        EXPECT_EQ(sets[0].type, BackupSetType::Full);

        QElapsedTimer ending;
        ending.start();
        // The server must still exit with 0 when ended by SIGTERM. The time it took is printed as
        // a figure and not checked.
        EXPECT_EQ(server.stop(SIGTERM), 0);
        std::cout << "[  figure  ] SIGTERM ended the server in " << ending.elapsed() << " ms\n";
    }
}

// One bit flipped in an index page of a cleanly closed database: the server serves it and takes
// writes, but the daily backup's check finds the damage and makes no backup. The administrators
// (the edit-permissions right) learn it by a call after their login; other users are not told.
TEST(ServerBackup, ADamagedDatabaseIsServedButNotBackedUpAndItsAdministratorsAreTold)
{
    ServerProcess server;
    const QString folder = server.folder() + QStringLiteral("/Backups/");
    SetSetting(server, 3, QStringLiteral("DoBackup"), QStringLiteral("True"));
    SetSetting(server, 4, QStringLiteral("BackupPath"), folder);
    SetSetting(server, 6, QStringLiteral("BackupCount"), QStringLiteral("3"));
    // Set before HashPassword, so the clerk's stored hash is made at this cost. The clerk row has
    // Features 0 and Parent_id 1.
    SetPasswordHashCost(PasswordHashCost::Quick);
    db::Connection(server.databasePath())
        .execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                "VALUES (3, 1, 'Clerk', ?1, 0)"),
                 {HashPassword(QStringLiteral("Clerk's pass"))});
    // The damage is done while no server has the file open.
    DamageAnIndexPage(server.databasePath());

    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    EXPECT_TRUE(server.logText().contains(QStringLiteral("The database fails its check: ")))
        << server.logText().toStdString();
    EXPECT_TRUE(server.logText().contains(QStringLiteral("No backup was made")));
    // The check failed before any backup was made, so the folder holds no file; a folder that was
    // never created also lists nothing.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList().join(' ').toStdString();
    EXPECT_EQ(Setting(server, 5).toInt(), 0) << "no backup date is written";

    const QDate today = QDate::currentDate();
    // Admin holds the edit-permissions right. DatabaseDamage returns the findings as text, and the
    // day of the check as its first out value.
    const auto admin = LoggedIn(server, QStringLiteral("Admin"), ServerProcess::AdminPassword);
    const RemoteResult told = admin->call("TUserSecurity", "DatabaseDamage");
    EXPECT_FALSE(told.result.toText().isEmpty());
    // The engine's integrity report begins with a header line that names no fault. Only the
    // findings below that line belong in what the administrator is told.
    EXPECT_FALSE(told.result.toText().contains(QStringLiteral("*** in database")))
        << "the engine's header line is no finding: " << told.result.toText().toStdString();
    ASSERT_EQ(told.out.size(), 1);
    EXPECT_EQ(told.out[0], RemoteValue::integer(MakeIntDate(today.year(), today.month(), today.day())));
    // An Exec of a plain insert answers true: the damage found by the check does not stop writes.
    EXPECT_EQ(admin->call("TMethodAdmin", "Exec",
                          {RemoteValue::text(EncodeUrlLetterPairs(
                              QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'a', 'b')")))})
                  .result,
              RemoteValue::boolean(true))
        << "the server takes writes";

    // The clerk lacks that right and gets an empty text and a date of 0, the same answer a sound
    // database gives.
    const RemoteResult clerk = LoggedIn(server, QStringLiteral("Clerk"), QStringLiteral("Clerk's pass"))->call("TUserSecurity", "DatabaseDamage");
    EXPECT_EQ(clerk.result, RemoteValue::text(QString()));
    EXPECT_EQ(clerk.out.value(0), RemoteValue::integer(0));
}

// Rows for the indexes that the damage below goes into: over a thousand entries each, so that
// each index has leaves below an interior root.
void AddVouchersAndOrderHistory(const ServerProcess &server)
{
    // BEGIN and COMMIT make the 2400 inserts one transaction, so the database commits once rather
    // than after every row.
    db::Connection database(server.databasePath());
    database.execute(QStringLiteral("BEGIN"));
    for (int row = 1; row <= 1200; ++row) {
        // Voucher_date steps through 28 values above the base and Center_id through 0 to 39, so
        // the keys repeat across rows. For example, row 29 gives row % 28 = 1, one above the base
        // date, and row % 40 = 29 for the centre.
        database.execute(QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Center_id, Order_id, "
                                        "Debits, Credits, Pay_method) VALUES (1, ?1, ?2, ?3, ?1, 0, 25, 1)"),
                         {row, 20260101 + row % 28, row % 40});
        database.execute(QStringLiteral("INSERT INTO Order_History (TransID, Order_id, Status_id, Trans_date, Remarks) "
                                        "VALUES (?1, ?1, 2, 20260101, 'received')"),
                         {row});
    }
    database.execute(QStringLiteral("COMMIT"));
}

// How long the server's check took, as its log says.
QString CheckTime(const QString &log)
{
    // Takes the number before " ms" after any of three phrasings the log may use. For example,
    // "passed in 41 ms" gives "41 ms", while a log with none of them gives "not logged".
    const QRegularExpressionMatch took =
        QRegularExpression(QStringLiteral("(?:check took|database .* took|passed in) (\\d+) ms")).match(log);
    return took.hasMatch() ? took.captured(1) + QStringLiteral(" ms") : QStringLiteral("not logged");
}

// Damage in an index that quick_check misses (one key byte flipped in a leaf: the entry no longer
// matches its row) and damage that it finds (a cell pointer beyond its page), in a cleanly closed
// database, with the daily backup off (as the set-up leaves it) and on: the start's check finds
// it either way, tells the administrator at the login, and no set is written from the file.
TEST(ServerBackup, TheDailyCheckFindsDamageInTheIndexesWithTheBackupOffOrOn)
{
    // Each damage names the index it goes into, the helper that makes it, whether quick_check
    // detects it, and a text that the administrator's report must contain.
    struct Damage {
        const char *index;
        void (*damage)(const QString &, const QString &);
        bool quickCheckFindsIt;
        const char *told; // in what the administrator is told
    };
    const Damage damages[] = {
        {"Vouchers_Key_1", FlipAnIndexKeyByte, false, "missing from index Vouchers_Key_1"},
        {"Order_History_Key_1", FlipAnIndexKeyByte, false, "missing from index Order_History_Key_1"},
        {"Vouchers_Key_2", PointAnIndexCellOutOfRange, true, "out of range"},
    };
    const QDate today = QDate::currentDate();
    for (const Damage &damage : damages) {
        // Every damage is tried with backups off and then on, so there are six fresh servers in
        // all.
        for (const bool backupOn : {false, true}) {
            const std::string what = std::string(damage.index)
                                     + (damage.quickCheckFindsIt ? ", a cell pointer" : ", a key byte")
                                     + (backupOn ? ", backup on" : ", backup off");
            SCOPED_TRACE(what);
            ServerProcess server;
            const QString folder = server.folder() + QStringLiteral("/Backups/");
            // With backups off, the settings stay as the set-up leaves them.
            if (backupOn) {
                SetSetting(server, 3, QStringLiteral("DoBackup"), QStringLiteral("True"));
                SetSetting(server, 4, QStringLiteral("BackupPath"), folder);
                SetSetting(server, 6, QStringLiteral("BackupCount"), QStringLiteral("3"));
            }
            AddVouchersAndOrderHistory(server);
            damage.damage(server.databasePath(), QLatin1String(damage.index));
            {
                db::Connection database(server.databasePath());
                // quick_check still answers "ok" for a flipped key byte and detects only the
                // out-of-range cell pointer. integrity_check must fail for all three damages.
                EXPECT_EQ(database.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"),
                          damage.quickCheckFindsIt);
                EXPECT_NE(database.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QLatin1String("ok"));
            }

            ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
            const QString log = server.logText();
            EXPECT_TRUE(log.contains(QStringLiteral("The database fails its check: "))) << log.toStdString();
            // The check time is printed for comparison and not asserted.
            std::cout << what << ": the check took " << CheckTime(log).toStdString() << "\n";

            const RemoteResult told =
                LoggedIn(server, QStringLiteral("Admin"), ServerProcess::AdminPassword)->call("TUserSecurity", "DatabaseDamage");
            EXPECT_TRUE(told.result.toText().contains(QLatin1String(damage.told))) << told.result.toText().toStdString();
            // The finding carries today's date even with backups off, because the check ran at
            // this start either way.
            EXPECT_EQ(told.out.value(0), RemoteValue::integer(MakeIntDate(today.year(), today.month(), today.day())));

            EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty()) << QDir(folder).entryList().join(' ').toStdString();
            // No set was written from the damaged file, and the last backup date stays 0 in both
            // modes.
            EXPECT_EQ(Setting(server, 5).toInt(), 0) << "no backup date is written";
            EXPECT_EQ(server.stop(), 0);
        }
    }
}

// A sound database with the backup off is checked at the start, and the log says how long it took.
TEST(ServerBackup, ASoundDatabaseIsCheckedAtTheStartWithTheBackupOff)
{
    ServerProcess server;
    AddVouchersAndOrderHistory(server);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const QString log = server.logText();
    // Exactly one check line appears: this start ran the check once, although backups are off.
    EXPECT_EQ(log.count(QStringLiteral("The daily check of the database ")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" passed in "))) << log.toStdString();
    std::cout << "a sound database, backup off: the check took " << CheckTime(log).toStdString() << "\n";
    // A sound database leaves the text returned by DatabaseDamage empty.
    EXPECT_EQ(LoggedIn(server, QStringLiteral("Admin"), ServerProcess::AdminPassword)
                  ->call("TUserSecurity", "DatabaseDamage")
                  .result,
              RemoteValue::text(QString()));
}

} // namespace
