/*
 * Tests RunScheduledBackup with a fixed clock. It checks when a set is made, skipped, refused or
 * not due, how the last backup date is recorded, and how older monthly files are pruned. Each
 * fixture test starts with a local connection whose data source is the fixture's database, the
 * backup switched on, the fixture's backup folder and a count of 3. The injected clock lets one
 * test step through days and months without waiting. The last test calls
 * DeleteLocalExtraBackupFiles directly on a folder seeded with names that only look like monthly
 * files, a directory, and a link that points outside the folder.
 */
#include "server/maintenance/ScheduledBackup.h"

#include "foundation/common/SetupData.h"
#include "foundation/utils/IniFile.h"
#include "foundation/utils/ProgramPaths.h"
#include "server/data/DatabaseDamage.h"
#include "server/maintenance/BackUpRestoreSQLServer.h"
#include "server/maintenance/BackupSets.h"
#include "server/ui/DesktopDesk.h"
#include "tests/server/maintenance/BackupFixture.h"
#include "tests/support/ModalBoxes.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

class ScheduledBackupTest : public ::testing::Test, public BackupFixture
{
protected:
    void SetUp() override
    {
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("local"));
        WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Data source"), databasePath());
        setOptions(true, backupPath(), 3);
    }

    // The lambda is the clock: it returns the given moment, so each call runs as though it were
    // that day.
    BackupCheck check(const QDateTime &day) { return RunScheduledBackup(conn, settings, [day] { return day; }); }

    QStringList backupFiles() const
    {
        return QDir(backupPath()).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(ScheduledBackupTest, BacksUpOnceADayRecordsTheDateAndKeepsTheNewestMonths)
{
    for (const char *name : {"202601.bak", "202602.bak", "202603.bak", "202604.bak", "202605.bak", "202512.zip"})
        folder.write(QStringLiteral("BackUp/") + QLatin1String(name), "old");

    EXPECT_EQ(check(At(2026, 6, 10)), BackupCheck::Made);
    // The date is stored as yyyymmdd both in setting 5 and in SetupData, so 10 June 2026 becomes
    // 20260610.
    EXPECT_EQ(conn.ReadSetting(5, 0).toInt(), 20260610);
    EXPECT_EQ(SetupData()->BackupLastDate, 20260610);
    // With a count of 3, the three newest .bak months are kept, including the one just made; the
    // older .bak files go, and the .zip, which does not match the pattern, stays.
    EXPECT_EQ(backupFiles(), QStringList({"202512.zip", "202604.bak", "202605.bak", "202606.bak"}));
    EXPECT_EQ(ReadBackupSets(backupPath() + QStringLiteral("202606.bak"), key()).size(), 1);

    // A second check on the same day makes no set; the next day appends a second set to the same
    // June file.
    EXPECT_EQ(check(At(2026, 6, 10)), BackupCheck::NotDue);
    EXPECT_EQ(check(At(2026, 6, 11)), BackupCheck::Made);
    EXPECT_EQ(ReadBackupSets(backupPath() + QStringLiteral("202606.bak"), key()).size(), 2);
}

TEST_F(ScheduledBackupTest, ChecksThatEndWithoutABackup)
{
    setOptions(false, backupPath(), 3);
    EXPECT_EQ(check(At(2026, 6, 10)), BackupCheck::Off);

    setOptions(true, backupPath(), 3);
    WriteIniValue(QStringLiteral("Connection"), QStringLiteral("Host"), QStringLiteral("***"));
    // With another Host value the check finds no database; it writes no file and records no date.
    EXPECT_EQ(check(At(2026, 6, 10)), BackupCheck::NoDatabase);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_EQ(conn.ReadSetting(5, 0).toInt(), 0);
}

TEST_F(ScheduledBackupTest, AMissingFolderIsCreated)
{
    const QString path = folder.filePath(QStringLiteral("Fresh/"));
    setOptions(true, path, 3);
    EXPECT_EQ(check(At(2026, 6, 10)), BackupCheck::Made);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("202606.bak")));
}

TEST_F(ScheduledBackupTest, ATickDuringTheChecksQuestionDoesNothing)
{
    const DesktopDesk desk;
    EXPECT_EQ(check(At(2026, 8, 3)), BackupCheck::Made);
    const QByteArray before = folder.read(QStringLiteral("BackUp/202608.bak"));
    BackupCheck nested = BackupCheck::Made;
    // A check for 10 July, after a set was already made on 3 August, opens a box. A check started
    // from inside that box is refused as Skipped while the first is still running, and answering
    // No ends the first as Failed.
    ModalAnswer answer([&](QWidget *box) {
        nested = check(At(2026, 7, 10));
        ClickButton(box, QStringLiteral("No"));
    });
    EXPECT_EQ(check(At(2026, 7, 10)), BackupCheck::Failed);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(nested, BackupCheck::Skipped);
    // Neither the refused check nor the nested one touched the August file.
    EXPECT_EQ(folder.read(QStringLiteral("BackUp/202608.bak")), before);
    // The guard is released once the check is over.
    EXPECT_EQ(check(At(2026, 8, 4)), BackupCheck::Made);
}

// The served file is checked once a day with the backup off; while damage is known, at every
// check. A day whose set is written is checked on the set's moment, not again on the file.
TEST_F(ScheduledBackupTest, TheDatabaseIsCheckedEveryDayWhetherOrNotTheBackupIsOn)
{
    NoteDatabaseSound(QDate());
    // Known soundness is cleared before the test and again when it ends, so no other test sees the
    // dates recorded here.
    const auto forget = qScopeGuard([] { NoteDatabaseSound(QDate()); });
    // Each check of the served file writes one line with this text to the log, so counting the
    // lines counts the checks.
    const auto servedChecks = [] {
        QFile log(LogFileName());
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("The daily check of the database ") : 0;
    };

    setOptions(false, backupPath(), 3);
    EXPECT_EQ(check(At(2026, 6, 10)), BackupCheck::Off);
    EXPECT_EQ(servedChecks(), 1);
    EXPECT_TRUE(DatabaseCheckedSoundOn(QDate(2026, 6, 10)));
    EXPECT_EQ(check(At(2026, 6, 10)), BackupCheck::Off);
    EXPECT_EQ(servedChecks(), 1) << "a sound database is checked once a day";
    EXPECT_EQ(check(At(2026, 6, 11)), BackupCheck::Off);
    EXPECT_EQ(servedChecks(), 2);

    NoteDatabaseDamage(QStringLiteral("row 1860 missing from index Vouchers_Key_1"), At(2026, 6, 11));
    EXPECT_EQ(check(At(2026, 6, 11)), BackupCheck::Off);
    EXPECT_EQ(servedChecks(), 3) << "known damage is checked again at every check";
    EXPECT_FALSE(FoundDatabaseDamage()) << "a check that passes clears it";

    setOptions(true, backupPath(), 3);
    EXPECT_EQ(check(At(2026, 6, 12)), BackupCheck::Made);
    EXPECT_EQ(servedChecks(), 3) << "the set's check is the day's check";
    EXPECT_TRUE(DatabaseCheckedSoundOn(QDate(2026, 6, 12)));
}

// A backup folder with monthly files, names that only look like them, a folder and a link
// named like a monthly file, and files beside the folder.
void populate(const TempFolder &folder, const TempFolder &outside)
{
    // A directory and a link named like older monthly files must survive pruning; the link points
    // at a file outside the folder that must keep its contents.
    QDir(folder.path()).mkpath(QStringLiteral("BackUp/201212.bak"));
    outside.write(QStringLiteral("precious.bak"), "keep");
    for (const char *name : {"BackUp/201301.bak", "BackUp/201302.BAK", "BackUp/201303.bak", "BackUp/201304.bak",
                             "BackUp/201305.bak", "BackUp/notes.bak", "BackUp/2013.bak", "BackUp/201306.bak.old",
                             "BackUp/x201307.bak", "BackUp/201301.zip", "BackUp201301.bak", "BackUp201302.bak",
                             "201301.bak"})
        folder.write(QLatin1String(name), "x");
    QFile::link(outside.filePath(QStringLiteral("precious.bak")), folder.filePath(QStringLiteral("BackUp/201211.bak")));
}

QStringList entries(const QString &path)
{
    return QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name | QDir::IgnoreCase);
}

TEST(PruningTest, DeletesOnlyTheOlderMonthlyFilesOfThePathAsTyped)
{
    struct Case {
        const char *path;
        int count;
        QStringList inFolder;
        QStringList beside;
    };
    const QStringList notMonthly = {"2013.bak", "201306.bak.old", "notes.bak", "x201307.bak"};
    const QStringList untouchedBeside = {"201301.bak", "BackUp", "BackUp201301.bak", "BackUp201302.bak"};
    const QStringList keepNewest = QStringList{"201211.bak", "201212.bak", "201301.zip", "201305.bak"} + notMonthly;
    // With a count of 3, 201301.bak and 201302.BAK are deleted, so the upper-case name counts as
    // monthly too. Under 1, only the newest, 201305.bak, is kept. Without the separator, only
    // BackUp201301.bak beside the folder goes, and the files inside stay.
    const Case cases[] = {
        {"BackUp/", 3,
         QStringList{"201211.bak", "201212.bak", "201301.zip", "201303.bak", "201304.bak", "201305.bak"} + notMonthly,
         untouchedBeside},
        // A count below 1 keeps the newest file.
        {"BackUp/", 0, keepNewest, untouchedBeside},
        {"BackUp/", -4, keepNewest, untouchedBeside},
        // Without the separator the files are named "BackUp<yyyymm>.bak" beside the folder.
        {"BackUp", 1,
         QStringList{"201211.bak", "201212.bak", "201301.bak", "201301.zip", "201302.BAK", "201303.bak", "201304.bak",
                     "201305.bak"} + notMonthly,
         {"201301.bak", "BackUp", "BackUp201302.bak"}},
    };
    for (const Case &prune : cases) {
        SCOPED_TRACE(std::string(prune.path) + " " + std::to_string(prune.count));
        TempFolder folder;
        TempFolder outside;
        populate(folder, outside);
        BackUpRestoreSQLServer::DeleteLocalExtraBackupFiles(prune.count, folder.filePath(QLatin1String(prune.path)),
                                                            QStringLiteral("*.bak"));
        QStringList inFolder = prune.inFolder;
        inFolder.sort(Qt::CaseInsensitive);
        EXPECT_EQ(entries(folder.filePath(QStringLiteral("BackUp"))), inFolder);
        EXPECT_EQ(entries(folder.path()), prune.beside);
        // Pruning never follows the link to delete or change the file it points at.
        EXPECT_EQ(outside.read(QStringLiteral("precious.bak")), "keep");
    }
}

} // namespace
