#include "server/maintenance/BackUpRestoreSQLServer.h"

#include "foundation/common/SetupData.h"
#include "server/maintenance/BackupSets.h"
#include "server/ui/DesktopDesk.h"
#include "tests/server/maintenance/BackupFixture.h"
#include "tests/support/ModalBoxes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const MaySwapDatabase NoSessions = [] { return true; };

class BackupRestoreTest : public ::testing::Test, public BackupFixture
{
protected:
    BackupRestoreTest() { backup.Clock = [this] { return now; }; }

    QString monthFile(int year, int month) const
    {
        return BackUpRestoreSQLServer::MonthFileName(backupPath(), QDate(year, month, 1));
    }

    bool backUpOn(const QDateTime &day)
    {
        now = day;
        return backup.BackUpSQLDataBase(databasePath(), backupPath(), conn, lastDate);
    }

    // Restores the set and reopens the connection on the restored database.
    bool restore(const QString &file, int position, QString *failure = nullptr)
    {
        const int type = int(ReadBackupSets(file, key()).at(position - 1).type);
        const bool done = backup.RestoreSQLDataBase(databasePath(), file, conn, type, position, NoSessions, failure);
        if (done) {
            EXPECT_FALSE(conn.Connected());
            conn.Open(databasePath());
        }
        return done;
    }

    QDateTime now;
    int lastDate = 0;
    BackUpRestoreSQLServer backup;
    // The backup's questions show in the desktop's boxes.
    DesktopDesk desk;
};

TEST_F(BackupRestoreTest, FirstBackupOfTheMonthIsFullLaterOnesDifferentialAndEachRestoresItsMoment)
{
    struct Moment {
        QDateTime day;
        QString file;
        int position;
        BackupSetType type;
        QString contents;
    };
    QList<Moment> moments = {
        {At(2026, 1, 30), monthFile(2026, 1), 1, BackupSetType::Full, {}},
        {At(2026, 1, 31), monthFile(2026, 1), 2, BackupSetType::Differential, {}},
        {At(2026, 2, 1), monthFile(2026, 2), 1, BackupSetType::Full, {}},
        {At(2026, 2, 2), monthFile(2026, 2), 2, BackupSetType::Differential, {}},
        {At(2026, 2, 3), monthFile(2026, 2), 3, BackupSetType::Differential, {}},
    };
    for (int step = 0; step < moments.size(); ++step) {
        change(step);
        moments[step].contents = contents();
        ASSERT_TRUE(backUpOn(moments[step].day));
        EXPECT_EQ(lastDate, moments[step].day.date().year() * 10000 + moments[step].day.date().month() * 100
                                + moments[step].day.date().day());
        // A second check the same day makes no set.
        ASSERT_TRUE(backUpOn(moments[step].day));
    }
    for (const Moment &moment : moments) {
        const QList<BackupSetHeader> sets = ReadBackupSets(moment.file, key());
        ASSERT_GE(sets.size(), moment.position);
        EXPECT_EQ(sets[moment.position - 1].type, moment.type);
    }
    EXPECT_EQ(ReadBackupSets(monthFile(2026, 1), key()).size(), 2);
    EXPECT_EQ(ReadBackupSets(monthFile(2026, 2), key()).size(), 3);

    change(99);
    // A client's lookup, whose statement is kept by its shape, reads the restored file.
    const auto probeRows = [this](int from) {
        return conn.DCount(QStringLiteral("Probe"), QStringLiteral("Id >= %1").arg(from), db::Origin::Client);
    };
    EXPECT_GT(probeRows(0), 0);
    for (const Moment &moment : moments) {
        SCOPED_TRACE(moment.day.toString().toStdString());
        QString failure;
        ASSERT_TRUE(restore(moment.file, moment.position, &failure)) << failure.toStdString();
        EXPECT_EQ(contents(), moment.contents);
        db::Connection restored(databasePath());
        EXPECT_EQ(probeRows(1), restored.scalar(QStringLiteral("SELECT count(*) FROM Probe WHERE Id >= 1")).toInt());
        EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral(".restore")));
    }
}

// The database a restore replaced goes once the restored one is in its place, and so does one
// that an earlier restore left behind (the server ended before it was freed).
TEST_F(BackupRestoreTest, TheReplacedDatabaseGoesAfterTheRestoreAlsoOneLeftBehind)
{
    const QString replaced = databasePath() + QStringLiteral(".replaced");
    ASSERT_TRUE(backUpOn(At(2026, 1, 30)));
    const QString backedUp = contents();
    change(1);
    {
        QFile leftBehind(replaced);
        ASSERT_TRUE(leftBehind.open(QIODevice::WriteOnly));
        leftBehind.write("an earlier restore's database");
    }
    QString failure;
    ASSERT_TRUE(restore(monthFile(2026, 1), 1, &failure)) << failure.toStdString();
    EXPECT_EQ(contents(), backedUp);
    // A minute at most: only a hang takes that long, however busy the machine.
    for (int wait = 0; wait < 6000 && QFileInfo::exists(replaced); ++wait)
        QThread::msleep(10);
    EXPECT_FALSE(QFileInfo::exists(replaced));
}

// A restore on a new machine: the backup options stay this installation's (not the old
// machine's switch and folder, which would have the next start write there), while every other
// row comes back; the restored database and the backup file are for the server's user only.
TEST_F(BackupRestoreTest, ARestoreKeepsThisInstallationsBackupOptions)
{
    const auto options = [this] {
        return db::Connection(databasePath())
            .scalar(QStringLiteral("SELECT group_concat(Setting_value, '|') FROM (SELECT Setting_value FROM Settings "
                                   "WHERE Setting_id BETWEEN 3 AND 6 ORDER BY Setting_id)"))
            .toString();
    };
    setOptions(true, QStringLiteral("/old/machine/Backups/"), 12, 20260130);
    change(1);
    ASSERT_TRUE(backUpOn(At(2026, 1, 30)));
    const QString backedUp = contents();
    const QString oldOptions = options();

    setOptions(false, backupPath(), 3, 0);
    const QString ownOptions = options();
    change(2);
    QString failure;
    ASSERT_TRUE(restore(monthFile(2026, 1), 1, &failure)) << failure.toStdString();
    EXPECT_EQ(options(), ownOptions);
    EXPECT_NE(options(), oldOptions);
    setOptions(true, QStringLiteral("/old/machine/Backups/"), 12, 20260130);
    EXPECT_EQ(contents(), backedUp) << "everything else is the backup's";

    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(databasePath()).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(monthFile(2026, 1)).permissions() & others, QFileDevice::Permissions());
}

TEST_F(BackupRestoreTest, TheMonthsFileDeletedByHandAfterTodaysBackupWaitsForTheNextDay)
{
    ASSERT_TRUE(backUpOn(At(2026, 3, 4)));
    QFile::remove(monthFile(2026, 3));
    ASSERT_TRUE(backUpOn(At(2026, 3, 5)));
    const QList<BackupSetHeader> sets = ReadBackupSets(monthFile(2026, 3), key());
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].type, BackupSetType::Full);
}

TEST_F(BackupRestoreTest, AFailedBackupKeepsTheMonthsEarlierSets)
{
    ASSERT_TRUE(backUpOn(At(2026, 4, 1)));
    ASSERT_TRUE(backUpOn(At(2026, 4, 2)));
    const QByteArray before = folder.read(QStringLiteral("BackUp/202604.bak"));
    conn.Close();
    EXPECT_FALSE(backUpOn(At(2026, 4, 3)));
    EXPECT_EQ(lastDate, 20260402);
    EXPECT_EQ(folder.read(QStringLiteral("BackUp/202604.bak")), before);
    EXPECT_TRUE(folder.read(QStringLiteral("DravenorSvr.LOG")).contains("SQLServerDBBackup: "));
}

TEST_F(BackupRestoreTest, AFileThatCannotTakeOurSetIsMovedAsideOnlyWhenConfirmed)
{
    const std::function<void(const QString &)> occupants[] = {
        // another database's file of this month sits where ours goes
        [this](const QString &file) {
            db::Connection other(MakeOtherDatabase(folder, QStringLiteral("Other.db")));
            AppendBackupSet(other, file, BackupSetType::Full, QStringLiteral("Other.db"), At(2026, 5, 1), key());
        },
        // or a file that is no backup file at all
        [](const QString &file) {
            QFile junk(file);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("junk");
        },
    };
    int month = 5;
    for (const auto &occupy : occupants) {
        const QString name = QStringLiteral("BackUp/2026%1.bak").arg(month, 2, 10, QLatin1Char('0'));
        const QString file = folder.filePath(name);
        occupy(file);
        const QByteArray theirs = folder.read(name);
        lastDate = 0;

        BoxSeen seen = AnswerBoxDuring([&] { EXPECT_FALSE(backUpOn(At(2026, month, 2))); }, QStringLiteral("No"));
        EXPECT_TRUE(seen.message.startsWith(QStringLiteral("There is another backup file belong to the another database")));
        EXPECT_EQ(folder.read(name), theirs);
        EXPECT_EQ(lastDate, 0);

        seen = AnswerBoxDuring([&] { EXPECT_TRUE(backUpOn(At(2026, month, 2))); }, QStringLiteral("Yes"));
        EXPECT_TRUE(seen.opened);
        EXPECT_EQ(folder.read(name + QStringLiteral(".old")), theirs);
        const QList<BackupSetHeader> ours = ReadBackupSets(file, key());
        ASSERT_EQ(ours.size(), 1);
        EXPECT_EQ(ours[0].databaseId, DatabaseIdentity(*conn.connection()));
        ++month;
    }
}

TEST_F(BackupRestoreTest, ClockSetBackWritesTheNewFullSetBeforeFutureSetsGo)
{
    ASSERT_TRUE(backUpOn(At(2026, 7, 20)));
    ASSERT_TRUE(backUpOn(At(2026, 7, 21)));
    ASSERT_TRUE(backUpOn(At(2026, 8, 3)));

    // Refused: nothing changes.
    BoxSeen seen = AnswerBoxDuring([&] { EXPECT_FALSE(backUpOn(At(2026, 7, 10))); }, QStringLiteral("No"));
    EXPECT_TRUE(seen.message.startsWith(QStringLiteral("System date has been changed")));
    EXPECT_EQ(lastDate, 20260803);
    EXPECT_EQ(ReadBackupSets(monthFile(2026, 7), key()).size(), 2);

    // Another month: a full set is added to July's file, August's file goes after it.
    change(1);
    const QString july = contents();
    AnswerBoxDuring([&] { EXPECT_TRUE(backUpOn(At(2026, 7, 10))); }, QStringLiteral("Yes"));
    EXPECT_EQ(lastDate, 20260710);
    EXPECT_FALSE(QFileInfo::exists(monthFile(2026, 8)));
    QList<BackupSetHeader> sets = ReadBackupSets(monthFile(2026, 7), key());
    ASSERT_EQ(sets.size(), 3);
    EXPECT_EQ(sets[2].type, BackupSetType::Full);

    // The same month: the file is replaced by one holding only the new full set.
    change(2);
    const QString earlier = contents();
    AnswerBoxDuring([&] { EXPECT_TRUE(backUpOn(At(2026, 7, 5))); }, QStringLiteral("Yes"));
    sets = ReadBackupSets(monthFile(2026, 7), key());
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].type, BackupSetType::Full);
    EXPECT_FALSE(QFileInfo::exists(monthFile(2026, 7) + QStringLiteral(".new")));
    change(3);
    ASSERT_TRUE(restore(monthFile(2026, 7), 1));
    EXPECT_EQ(contents(), earlier);
    EXPECT_NE(contents(), july);
}

// The daily backup finds its month's file damaged (cut inside its last set): it keeps the file
// aside as ".old" and starts the month again with a full set; without a display it does so
// unasked, and says so in the log.
TEST_F(BackupRestoreTest, ADamagedMonthFileIsMovedAsideAndTheMonthStartsAgain)
{
    ASSERT_TRUE(backUpOn(At(2026, 9, 1)));
    change(1);
    ASSERT_TRUE(backUpOn(At(2026, 9, 2)));
    const QByteArray whole = folder.read(QStringLiteral("BackUp/202609.bak"));
    const QByteArray cut = whole.left(whole.size() - 100);
    folder.write(QStringLiteral("BackUp/202609.bak"), cut);
    change(2);
    const QString today = contents();
    SetServerDesk(nullptr);
    const bool made = backUpOn(At(2026, 9, 3));
    SetServerDesk(&desk);
    ASSERT_TRUE(made);
    EXPECT_EQ(folder.read(QStringLiteral("BackUp/202609.bak.old")), cut);
    const QList<BackupSetHeader> sets = ReadBackupSets(monthFile(2026, 9), key());
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0].type, BackupSetType::Full);
    change(3);
    ASSERT_TRUE(restore(monthFile(2026, 9), 1));
    EXPECT_EQ(contents(), today);
}

class RestoreRefusalTest : public BackupRestoreTest
{
protected:
    void SetUp() override
    {
        change(1);
        ASSERT_TRUE(backUpOn(At(2026, 6, 1)));
        change(2);
        ASSERT_TRUE(backUpOn(At(2026, 6, 2)));
        change(3);
        live = contents();
        liveBytes = folder.read(QStringLiteral("Dravenor.db"));
    }

    // The live database is exactly as it was and the connection is open on it.
    void expectUntouched()
    {
        EXPECT_TRUE(conn.Connected());
        EXPECT_EQ(contents(), live);
        EXPECT_FALSE(QFileInfo::exists(databasePath() + QStringLiteral(".restore")));
    }

    QString live;
    QByteArray liveBytes;
};

// A file changed in the folder: damaged, or given an earlier format's version (sets written before
// they were authenticated carry nothing to verify; the second format is no longer read).
TEST_F(RestoreRefusalTest, ADamagedOrUnauthenticatedFileIsRefused)
{
    const QByteArray intact = folder.read(QStringLiteral("BackUp/202606.bak"));
    struct Case {
        const char *what;
        qsizetype offset;
        QByteArray bytes;
        QString reason;
    };
    const Case cases[] = {
        {"a page byte flipped", intact.size() - 100, QByteArray(1, char(intact[intact.size() - 100] ^ 0x11)),
         QStringLiteral("damaged")},
        {"format 1", 8, QByteArray("\x01\x00\x00\x00", 4), QStringLiteral("before backup sets were authenticated")},
        {"format 2", 8, QByteArray("\x02\x00\x00\x00", 4), QStringLiteral("earlier backup format (2)")},
    };
    for (const Case &change : cases) {
        SCOPED_TRACE(change.what);
        QByteArray bytes = intact;
        bytes.replace(change.offset, change.bytes.size(), change.bytes);
        folder.write(QStringLiteral("BackUp/202606.bak"), bytes);
        QString failure;
        EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 6), conn, 5, 2, NoSessions, &failure));
        EXPECT_TRUE(failure.contains(change.reason)) << failure.toStdString();
        expectUntouched();
    }
}

// Someone who can write the backup folder but has no key changes a stored password hash in a set
// and makes its checksums right again.
TEST_F(RestoreRefusalTest, ASetChangedAndResealedWithoutTheKeyIsRefused)
{
    const QByteArray ownHash = "$argon2id$v=19$m=65536,t=2,p=1$" + QByteArray(40, 'o');
    const QByteArray foreignHash = "$argon2id$v=19$m=65536,t=2,p=1$" + QByteArray(40, 'x');
    conn.connection()->execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass) "
                                              "VALUES (1, 0, 'Administrators', NULL), (2, 1, 'Admin', ?1)"),
                               {QString::fromLatin1(ownHash)});
    ASSERT_TRUE(backUpOn(At(2026, 7, 1)));
    live = contents();

    QByteArray bytes = folder.read(QStringLiteral("BackUp/202607.bak"));
    constexpr qsizetype SetStart = 16;
    constexpr qsizetype HeaderSizeAt = 4;
    constexpr qsizetype PageSizeAt = 32;
    constexpr qsizetype StoredPagesAt = 40;
    constexpr qsizetype ManifestHashAt = 52;
    constexpr qsizetype EntrySize = 20; // page number, keyed page hash
    constexpr qsizetype ChecksumFromEnd = 64; // the header's checksum, then its keyed hash
    const qsizetype headerEnd = SetStart + qFromLittleEndian<quint32>(bytes.constData() + SetStart + HeaderSizeAt);
    const qsizetype pageSize = qFromLittleEndian<quint32>(bytes.constData() + SetStart + PageSizeAt);
    const qsizetype storedPages = qFromLittleEndian<quint32>(bytes.constData() + SetStart + StoredPagesAt);
    const qsizetype manifestAt = headerEnd + storedPages * pageSize;
    const qsizetype hashAt = bytes.indexOf(ownHash, headerEnd);
    ASSERT_GT(hashAt, headerEnd);
    bytes.replace(hashAt, foreignHash.size(), foreignHash);
    // Without the key the page's hash cannot be made right: the best guess is written, then the
    // page list's checksum and the header's checksum are made to match it.
    const qsizetype page = (hashAt - headerEnd) / pageSize;
    const auto blake2b = [](const QByteArray &part) {
        return QCryptographicHash::hash(part, QCryptographicHash::Blake2b_256);
    };
    const QByteArray guess = blake2b(bytes.mid(headerEnd + page * pageSize, pageSize)).left(16);
    bytes.replace(manifestAt + page * EntrySize + 4, guess.size(), guess);
    bytes.replace(SetStart + ManifestHashAt, 32, blake2b(bytes.mid(manifestAt, storedPages * EntrySize)));
    const qsizetype checksumAt = headerEnd - ChecksumFromEnd;
    bytes.replace(checksumAt, 32, blake2b(bytes.mid(SetStart, checksumAt - SetStart)));
    folder.write(QStringLiteral("BackUp/202607.bak"), bytes);

    QString failure;
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 7), conn, 1, 1, NoSessions, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("does not verify with this server's backup key"))) << failure.toStdString();
    expectUntouched();
    EXPECT_THROW(ReadBackupSets(monthFile(2026, 7), key()), UnverifiedBackupError);
}

TEST_F(RestoreRefusalTest, AKeyOtherThanTheWritersIsRefused)
{
    QFile::remove(BackupKeyFileName());
    QString failure;
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 6), conn, 1, 1, NoSessions, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("Cannot read the backup key file"))) << failure.toStdString();
    key(); // a new key of another server
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 6), conn, 1, 1, NoSessions, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("does not verify"))) << failure.toStdString();
    expectUntouched();
}

TEST_F(RestoreRefusalTest, AnotherDatabasesFileIsRefused)
{
    db::Connection other(MakeOtherDatabase(folder, QStringLiteral("Other.db")));
    const QString theirs = folder.filePath(QStringLiteral("BackUp/other.bak"));
    AppendBackupSet(other, theirs, BackupSetType::Full, QStringLiteral("Other.db"), At(2026, 6, 1), key());
    QString failure;
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), theirs, conn, 1, 1, NoSessions, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("another database"))) << failure.toStdString();
    expectUntouched();
}

TEST_F(RestoreRefusalTest, NothingIsSwappedWhileASessionUsesTheDatabase)
{
    QString failure;
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 6), conn, 5, 2, [] { return false; }, &failure));
    expectUntouched();

    // A connection left open is found even when the container said there was none.
    db::Connection straggler(databasePath());
    straggler.scalar(QStringLiteral("SELECT count(*) FROM Probe"));
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 6), conn, 5, 2, NoSessions, &failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("still in use"))) << failure.toStdString();
    expectUntouched();
}

TEST_F(RestoreRefusalTest, ASetThatIsNoLongerWhatWasListedIsRefused)
{
    QString failure;
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 6), conn, 1, 2, NoSessions, &failure));
    EXPECT_FALSE(backup.RestoreSQLDataBase(databasePath(), monthFile(2026, 6), conn, 5, 3, NoSessions, &failure));
    expectUntouched();
}

TEST_F(RestoreRefusalTest, OnlyTheServedDatabaseIsReplaced)
{
    const QString other = MakeOtherDatabase(folder, QStringLiteral("Other.db"));
    const QByteArray otherBytes = folder.read(QStringLiteral("Other.db"));
    for (const QString &target : {other, QString()}) {
        QString failure;
        EXPECT_FALSE(backup.RestoreSQLDataBase(target, monthFile(2026, 6), conn, 5, 2, NoSessions, &failure));
        EXPECT_TRUE(failure.contains(QStringLiteral("is not the database that the server uses"))) << failure.toStdString();
    }
    EXPECT_EQ(folder.read(QStringLiteral("Other.db")), otherBytes);
    expectUntouched();
}

} // namespace
