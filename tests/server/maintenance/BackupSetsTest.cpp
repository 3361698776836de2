/*
 * Tests the monthly backup file through a fixture that joins gtest with BackupFixture's live
 * connection, temporary folder, key and the change and contents helpers. Each test appends sets
 * with AppendBackupSet, lists them with ReadBackupSets or ListBackupSets, and rebuilds a database
 * at a set's position with BuildBackupState. It then compares the rebuilt database with the text
 * captured when that set was taken. Damage is made by flipping a byte, cutting the file, or
 * resealing a header field. Before each case the intact bytes are written back, so no case builds
 * on another.
 */
#include "server/maintenance/BackupSets.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/server/maintenance/BackupFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class BackupSetsTest : public ::testing::Test, public BackupFixture
{
protected:
    QString file() const { return backupPath() + QStringLiteral("202601.bak"); }

    // Every set is stamped with 5 January 2026 as its finish date, which the first test reads back
    // from each header.
    BackupSetHeader append(BackupSetType type)
    {
        return AppendBackupSet(*conn.connection(), file(), type, databasePath(), At(2026, 1, 5), key());
    }

    // The database that the set gives back, as text.
    QString restoredContents(int position)
    {
        const QString target = folder.filePath(QStringLiteral("built.db"));
        // The rebuilt file must be a sound database, not only hold the right rows, so the
        // integrity check runs on every restore that goes through this helper.
        BuildBackupState(file(), position, DatabaseIdentity(*conn.connection()), target, key());
        db::Connection built(target);
        const QString text = contentsOf(built);
        EXPECT_EQ(built.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        return text;
    }

    // Where the set's page list (page number and hash of each stored page) starts.
    static qint64 manifestOf(const BackupSetHeader &set)
    {
        // The page list follows the stored pages directly: with a payload at 4096 and 10 stored
        // pages of 4096 bytes, the list starts at 4096 + 40960 = 45056.
        return set.payloadOffset + qint64(set.storedPages) * set.pageSize;
    }

    // The page numbers that the set stores, in its page list's order.
    QList<quint32> storedPageNumbers(const BackupSetHeader &set)
    {
        const QByteArray bytes = folder.read(QStringLiteral("BackUp/202601.bak"));
        QList<quint32> numbers;
        // Entries lie 20 bytes apart and each begins with its page number in little-endian order,
        // so with the list at 45056, entry 2 is read at 45096.
        for (quint32 entry = 0; entry < set.storedPages; ++entry)
            numbers.append(qFromLittleEndian<quint32>(bytes.constData() + manifestOf(set) + entry * 20));
        return numbers;
    }

    // XOR with 0x5A always changes the byte, whatever its value, so each call is sure to damage
    // exactly one byte at the given offset.
    void flipByte(qint64 offset)
    {
        QFile bytes(file());
        ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
        bytes.seek(offset);
        char byte = 0;
        bytes.getChar(&byte);
        bytes.seek(offset);
        bytes.putChar(char(byte ^ 0x5A));
    }

    // Writes bytes over a field of a set's header and seals the header with a right checksum and
    // keyed hash again, as a faulty writer holding the key would: only the reader's own checks
    // stand in the way.
    void rewriteHeaderField(qint64 setStart, qint64 headerEnd, int fieldAt, const QByteArray &value)
    {
        // The header's last 64 bytes hold the plain checksum followed by the keyed hash, both
        // taken over everything from the set's start up to them.
        const qint64 hashAt = headerEnd - 64;
        QByteArray bytes = folder.read(QStringLiteral("BackUp/202601.bak"));
        bytes.replace(setStart + fieldAt, value.size(), value);
        const QByteArray body = bytes.mid(setStart, hashAt - setStart);
        // Both seals are recomputed over the changed body, so the checksum and key checks pass and
        // only the reader's bounds checks can refuse the value.
        bytes.replace(hashAt, 64, QCryptographicHash::hash(body, QCryptographicHash::Blake2b_256) + key().mac(body));
        folder.write(QStringLiteral("BackUp/202601.bak"), bytes);
    }
};

TEST_F(BackupSetsTest, EachSetGivesBackItsMomentAndDifferentialsHoldOnlyChangedPages)
{
    // full, diff, diff, a later full, a diff over that later full
    const BackupSetType kinds[] = {BackupSetType::Full, BackupSetType::Differential, BackupSetType::Differential,
                                   BackupSetType::Full, BackupSetType::Differential};
    QStringList moments;
    QList<BackupSetHeader> written;
    // The database is changed before the contents are captured and the set appended, so moments[i]
    // is exactly the state that set i + 1 holds.
    for (int step = 0; step < 5; ++step) {
        change(step);
        moments.append(contents());
        written.append(append(kinds[step]));
    }

    const QList<BackupSetHeader> sets = ReadBackupSets(file(), key());
    ASSERT_EQ(sets.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // Positions count from 1 in the order the sets were appended.
        EXPECT_EQ(sets[i].position, i + 1);
        EXPECT_EQ(sets[i].type, kinds[i]);
        EXPECT_EQ(sets[i].databaseName, databasePath());
        EXPECT_EQ(sets[i].finishDate, At(2026, 1, 5));
        EXPECT_EQ(sets[i].storedPages, written[i].storedPages);
    }
    // A differential's base is the latest full set before it: set 2 builds on set 1 and set 5 on
    // set 4, not on set 1.
    EXPECT_EQ(sets[1].basePosition, 1);
    EXPECT_EQ(sets[4].basePosition, 4);
    // A differential after a small change must store well under half the database's pages, which
    // shows it keeps only the pages that changed.
    EXPECT_LT(sets[1].storedPages, sets[1].pageCount / 2);
    EXPECT_LT(sets[4].storedPages, sets[3].storedPages / 2);

    for (int position = 1; position <= 5; ++position)
        EXPECT_EQ(restoredContents(position), moments[position - 1]) << "set " << position;
}

TEST_F(BackupSetsTest, ADifferentialWithoutAFullSetIsFull)
{
    // With no full set in the file yet, a requested differential is written as full; once a full
    // set exists, the next request stays differential.
    EXPECT_EQ(append(BackupSetType::Differential).type, BackupSetType::Full);
    EXPECT_EQ(append(BackupSetType::Differential).type, BackupSetType::Differential);
}

TEST_F(BackupSetsTest, DamageOrACutAnywhereIsRefusedWithoutAHalfBuiltFile)
{
    change(1);
    append(BackupSetType::Full);
    change(2);
    append(BackupSetType::Differential);
    const QByteArray intact = folder.read(QStringLiteral("BackUp/202601.bak"));
    const QList<BackupSetHeader> sets = ReadBackupSets(file(), key());
    const QString target = folder.filePath(QStringLiteral("built.db"));
    const quint32 identity = DatabaseIdentity(*conn.connection());

    enum Damage { Flip, Cut };
    struct Case {
        const char *what;
        Damage damage;
        qint64 offset;
        int position;
    };
    // Position says which set is rebuilt, so damage in the full set also reaches position 2, whose
    // pages come partly from its base. An offset 40 bytes before the payload lies inside the
    // header's 64 sealing bytes.
    const Case cases[] = {
        {"file header", Flip, 2, 1},
        {"full set's pages", Flip, sets[0].payloadOffset + 5000, 1},
        {"full set's pages under a differential", Flip, sets[0].payloadOffset + 5000, 2},
        {"differential's pages", Flip, sets[1].payloadOffset + 10, 2},
        {"full set's header", Flip, sets[0].payloadOffset - 40, 2},
        {"full set's page list", Flip, manifestOf(sets[0]) + 3, 1},
        {"differential's page list", Flip, manifestOf(sets[1]) + 30, 2},
        {"cut inside the full set's pages", Cut, sets[0].payloadOffset + 5000, 1},
        {"cut inside the differential's page list", Cut, manifestOf(sets[1]) + 30, 2},
    };
    for (const Case &damage : cases) {
        SCOPED_TRACE(damage.what);
        // The intact copy goes back first, so each case damages the file in exactly one place.
        folder.write(QStringLiteral("BackUp/202601.bak"), intact);
        if (damage.damage == Flip)
            flipByte(damage.offset);
        else
            folder.write(QStringLiteral("BackUp/202601.bak"), intact.left(damage.offset));
        EXPECT_THROW(BuildBackupState(file(), damage.position, identity, target, key()), BackupFileError);
        // A refused rebuild must leave no partial target behind.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(BackupSetsTest, ASetOfManyChunksIsRebuiltWholeAndADamagedLastPageLeavesNoFile)
{
    // Some 6 MB: the pages are written in several chunks while the later ones are still checked.
    conn.connection()->execute(
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) "
                       "INSERT INTO Probe (Name, Data) SELECT 'صنف ' || x, randomblob(1500) FROM n"));
    const BackupSetHeader full = append(BackupSetType::Full);
    // The set must exceed 4 MiB of pages so that the rebuild runs in several chunks.
    ASSERT_GT(qint64(full.storedPages) * full.pageSize, 4 << 20);
    EXPECT_EQ(restoredContents(1), contents());

    // 100 bytes before the page list lies inside the last stored page, which is checked only after
    // the earlier chunks have been written.
    flipByte(manifestOf(full) - 100);
    const QString target = folder.filePath(QStringLiteral("built.db"));
    EXPECT_THROW(BuildBackupState(file(), 1, DatabaseIdentity(*conn.connection()), target, key()), BackupFileError);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(BackupSetsTest, SizesInAHostileHeaderAreBoundByTheFile)
{
    change(1);
    append(BackupSetType::Full);
    change(2);
    append(BackupSetType::Differential);
    const QByteArray intact = folder.read(QStringLiteral("BackUp/202601.bak"));
    const QList<BackupSetHeader> sets = ReadBackupSets(file(), key());
    // The second set begins where the first set's payload, its pages and its page list, ends.
    const qint64 secondStart = sets[0].payloadOffset + sets[0].payloadSize;
    const QString target = folder.filePath(QStringLiteral("built.db"));
    const quint32 identity = DatabaseIdentity(*conn.connection());

    constexpr int PageCountAt = 36;
    constexpr int PayloadSizeAt = 44;
    struct Case {
        const char *what;
        int fieldAt;
        QByteArray value; // little-endian
    };
    const Case cases[] = {
        // A payload end at the top of the range must not overflow and pass as one that fits.
        {"payload size at the top of the range", PayloadSizeAt, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8)},
        // A page count must not stretch the rebuilt file: terabytes from a few KB.
        {"differential with more pages than it and its base hold", PageCountAt, QByteArray(4, '\xFF')},
    };
    for (const Case &hostile : cases) {
        SCOPED_TRACE(hostile.what);
        folder.write(QStringLiteral("BackUp/202601.bak"), intact);
        rewriteHeaderField(secondStart, sets[1].payloadOffset, hostile.fieldAt, hostile.value);
        EXPECT_THROW(ReadBackupSets(file(), key()), BackupFileError);
        const BackupListing listing = ListBackupSets(file(), key());
        // Listing keeps the sound first set and reports exactly one fault, at position 2, while
        // ReadBackupSets refuses the whole file.
        EXPECT_EQ(listing.sets.size(), 1);
        ASSERT_EQ(listing.faults.size(), 1);
        EXPECT_EQ(listing.faults[0].position, 2);
        EXPECT_THROW(BuildBackupState(file(), 2, identity, target, key()), BackupFileError);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

QList<int> Positions(const QList<BackupSetHeader> &sets)
{
    QList<int> positions;
    for (const BackupSetHeader &set : sets)
        positions.append(set.position);
    return positions;
}

QList<int> Positions(const QList<BackupSetFault> &faults)
{
    QList<int> positions;
    for (const BackupSetFault &fault : faults)
        positions.append(fault.position);
    return positions;
}

// A damaged set header loses that set and the differential sets that build on it, not the month:
// the sets after it are found again and restore their moments. A file cut inside a set says so.
TEST_F(BackupSetsTest, ADamagedSetLosesOnlyItselfAndTheSetsBuiltOnIt)
{
    QStringList moments;
    for (const BackupSetType type : {BackupSetType::Full, BackupSetType::Differential, BackupSetType::Differential,
                                     BackupSetType::Full, BackupSetType::Differential}) {
        change(int(moments.size()) + 1);
        append(type);
        moments.append(contents());
    }
    const QByteArray intact = folder.read(QStringLiteral("BackUp/202601.bak"));
    const QList<BackupSetHeader> sets = ReadBackupSets(file(), key());
    ASSERT_EQ(sets.size(), 5);
    const quint32 identity = DatabaseIdentity(*conn.connection());
    const QString target = folder.filePath(QStringLiteral("built.db"));

    struct Case {
        const char *what;
        qint64 flipAt; // -1: the file is cut at cutAt instead
        qint64 cutAt;
        QList<int> whole;
        QList<int> lost;
    };
    const auto setStart = [&sets](int index) {
        // The file header takes the first 16 bytes, so set 0 starts at 16 and each later set
        // starts where the one before it ends.
        return index == 0 ? qint64(16) : sets[index - 1].payloadOffset + sets[index - 1].payloadSize;
    };
    // A damaged full set also loses the differentials whose base it is, yet the later full set and
    // its differential are found again. A cut loses only the set it falls in, because nothing
    // follows it.
    const Case cases[] = {
        {"the first full set's header", setStart(0) + 20, 0, {4, 5}, {1, 2, 3}},
        {"a differential set's header", setStart(1) + 20, 0, {1, 3, 4, 5}, {2}},
        {"the second full set's magic", setStart(3) + 1, 0, {1, 2, 3}, {4, 5}},
        {"cut inside the third set", -1, sets[2].payloadOffset + 100, {1, 2}, {3}},
    };
    for (const Case &damage : cases) {
        SCOPED_TRACE(damage.what);
        // For a cut, the truncated bytes are written; for a flip, the intact bytes are written and
        // one byte is then flipped.
        folder.write(QStringLiteral("BackUp/202601.bak"), damage.flipAt < 0 ? intact.left(damage.cutAt) : intact);
        if (damage.flipAt >= 0)
            flipByte(damage.flipAt);
        const BackupListing listing = ListBackupSets(file(), key());
        EXPECT_EQ(Positions(listing.sets), damage.whole);
        EXPECT_EQ(Positions(listing.faults), damage.lost);
        for (const int position : damage.whole) {
            BuildBackupState(file(), position, identity, target, key());
            db::Connection built(target);
            EXPECT_EQ(contentsOf(built), moments[position - 1]) << position;
        }
        for (const int position : damage.lost)
            EXPECT_THROW(BuildBackupState(file(), position, identity, target, key()), BackupFileError) << position;
        // Strict reading fails on any fault, and appending refuses with its own error, so no new
        // set lands after damage.
        EXPECT_THROW(ReadBackupSets(file(), key()), BackupFileError) << "no set is written into a damaged file";
        EXPECT_THROW(append(BackupSetType::Differential), UnusableBackupFileError);
    }
}

TEST_F(BackupSetsTest, AnotherDatabasesFileIsRefusedForRestoreAndAppend)
{
    append(BackupSetType::Full);
    db::Connection other(MakeOtherDatabase(folder, QStringLiteral("Other.db")));
    // Appending from another database to this file is refused and leaves its single set as it was;
    // restoring into the other database's identity is refused too.
    EXPECT_THROW(AppendBackupSet(other, file(), BackupSetType::Full, QStringLiteral("Other.db"), At(2026, 1, 5), key()),
                 ForeignBackupError);
    EXPECT_EQ(ReadBackupSets(file(), key()).size(), 1);
    EXPECT_THROW(BuildBackupState(file(), 1, EnsureDatabaseIdentity(other), folder.filePath(QStringLiteral("x.db")), key()),
                 ForeignBackupError);
}

TEST_F(BackupSetsTest, AnUnfinishedSetAtTheEndIsIgnoredAndCutByTheNextBackup)
{
    change(1);
    append(BackupSetType::Full);
    const QString first = contents();
    const QByteArray whole = folder.read(QStringLiteral("BackUp/202601.bak"));
    change(2);
    append(BackupSetType::Differential);
    // A write that stopped half way: the second set's header never got its checksum.
    const BackupSetHeader second = ReadBackupSets(file(), key()).at(1);
    QByteArray torn = folder.read(QStringLiteral("BackUp/202601.bak"));
    // The 64 sealing bytes before the second payload are zeroed, as though the header was never
    // sealed.
    torn.replace(second.payloadOffset - 64, 64, QByteArray(64, '\0'));
    // The file is cut halfway into the second set: if the first set ends at 100 KB and the file at
    // 120 KB, 110 KB is kept.
    torn.truncate(whole.size() + (torn.size() - whole.size()) / 2);
    folder.write(QStringLiteral("BackUp/202601.bak"), torn);
    EXPECT_EQ(ReadBackupSets(file(), key()).size(), 1);
    EXPECT_EQ(restoredContents(1), first);

    change(3);
    // The next append cuts off the unfinished tail and writes its set at position 2, where the
    // torn set stood.
    append(BackupSetType::Differential);
    const QString third = contents();
    ASSERT_EQ(ReadBackupSets(file(), key()).size(), 2);
    EXPECT_EQ(restoredContents(2), third);
}

TEST_F(BackupSetsTest, AFailedAppendLeavesTheFileAsItWas)
{
    change(1);
    const BackupSetHeader full = append(BackupSetType::Full);
    // A differential set cannot be told apart from a full set whose page list is damaged.
    flipByte(manifestOf(full) + 7);
    const QByteArray before = folder.read(QStringLiteral("BackUp/202601.bak"));
    change(2);
    EXPECT_THROW(append(BackupSetType::Differential), BackupFileError);
    // The refused append must not leave even partial bytes behind.
    EXPECT_EQ(folder.read(QStringLiteral("BackUp/202601.bak")), before);
}

TEST_F(BackupSetsTest, ADatabaseThatFailsItsCheckIsNotWritten)
{
    append(BackupSetType::Full);
    const QByteArray before = folder.read(QStringLiteral("BackUp/202601.bak"));
    {
        // A page of the table claims more cells than a page can hold.
        db::Connection &live = *conn.connection();
        // The checkpoint moves every committed page from the log into the database file, so the
        // bytes written below reach the page that readers will use.
        live.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const qint64 pageSize = live.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 root =
            live.scalar(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'Probe'")).toLongLong();
        QFile file(databasePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1. Bytes 3 and 4 of a b-tree page header hold its cell count, so
        // writing 0xFFFF there claims more cells than the page can hold.
        file.seek((root - 1) * pageSize + 3);
        file.write("\xFF\xFF", 2);
    }
    EXPECT_THROW(append(BackupSetType::Differential), BackupFileError);
    EXPECT_EQ(folder.read(QStringLiteral("BackUp/202601.bak")), before);
    // The refused set leaves no extra file in the backup folder either, only the month's file.
    EXPECT_EQ(QDir(backupPath()).entryList(QDir::Files), QStringList{QStringLiteral("202601.bak")});
}

// Rows of one page each: changing a row changes exactly its page.
TEST_F(BackupSetsTest, ADifferentialSetStoresExactlyTheChangedPages)
{
    db::Connection &live = *conn.connection();
    live.executeScript(QStringLiteral("CREATE TABLE Pages (Id INTEGER PRIMARY KEY, Data BLOB);"
                                      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60) "
                                      "INSERT INTO Pages (Data) SELECT randomblob(3000) FROM n;"));
    append(BackupSetType::Full);
    const QString before = contents();
    // A differential taken straight after a full set with no change in between stores no pages.
    EXPECT_EQ(append(BackupSetType::Differential).storedPages, 0u);

    live.execute(QStringLiteral("UPDATE Pages SET Data = randomblob(3000) WHERE Id IN (3, 17, 18, 41, 60)"));
    const QString after = contents();
    const BackupSetHeader diff = append(BackupSetType::Differential);
    // Five rows were updated and each row fills its own page, so exactly five pages must be
    // stored.
    ASSERT_EQ(diff.storedPages, 5u);
    QList<quint32> tablePages;
    // Every stored page must be a leaf of the Pages table, which shows that no unrelated page was
    // stored.
    db::Statement leaves =
        live.prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Pages' AND pagetype = 'leaf'"));
    while (leaves.next())
        tablePages.append(quint32(leaves.toInt64(0)));
    for (const quint32 page : storedPageNumbers(diff))
        EXPECT_TRUE(tablePages.contains(page)) << page;
    // Position 2 is the empty differential, so it restores the state the full set holds; position
    // 3 restores the update.
    EXPECT_EQ(restoredContents(2), before);
    EXPECT_EQ(restoredContents(3), after);
}

TEST_F(BackupSetsTest, ASetTakenWhileAnotherThreadWritesIsOneMoment)
{
    change(0);
    std::atomic<int> transactions{0};
    // Each transaction adds a pair of rows whose amounts cancel out: any consistent moment has
    // an even row count and a zero sum.
    std::atomic<bool> writerDone{false};
    QString writerError;
    // An exception must not leave the thread (it would end the whole test program), and the waits
    // below must not outlast a writer that stopped. A failed backup below stops and joins it too.
    std::jthread writer([&](std::stop_token stop) {
        try {
            // In the live connection's write line, as every writer of the server: a writer
            // outside it could keep the set's moment from its turn on a busy machine.
            db::Connection connection(databasePath(), {.writeGate = conn.connection()->writeGate()});
            connection.executeScript(QStringLiteral("CREATE TABLE Pairs (Id INTEGER PRIMARY KEY, Amount INTEGER)"));
            while (!stop.stop_requested()) {
                db::Transaction pair(connection);
                // Each pair inserts n and then -n around a Probe row, so a set that caught half a
                // transaction would show an odd count or a nonzero sum.
                connection.execute(QStringLiteral("INSERT INTO Pairs (Amount) VALUES (?1)"), {transactions + 1});
                connection.execute(QStringLiteral("INSERT INTO Probe (Name, Data) VALUES ('w', randomblob(3000))"));
                connection.execute(QStringLiteral("INSERT INTO Pairs (Amount) VALUES (?1)"), {-(transactions + 1)});
                pair.commit();
                ++transactions;
            }
        } catch (const std::exception &error) {
            writerError = QString::fromUtf8(error.what());
        }
        writerDone = true;
    });
    // The wait also ends when the writer has stopped, so a writer that failed early cannot hang
    // the test.
    const auto waitFor = [&](int count) {
        while (transactions < count && !writerDone)
            std::this_thread::yield();
    };
    // At least 20 and then 60 transactions commit before each set, which gives the lower bounds of
    // 40 and 120 Pairs rows checked below.
    waitFor(20);
    append(BackupSetType::Full);
    waitFor(60);
    append(BackupSetType::Differential);
    writer.request_stop();
    writer.join();
    ASSERT_TRUE(writerError.isEmpty()) << writerError.toStdString();

    for (int position : {1, 2}) {
        const QString target = folder.filePath(QStringLiteral("built%1.db").arg(position));
        BuildBackupState(file(), position, DatabaseIdentity(*conn.connection()), target, key());
        db::Connection built(target);
        EXPECT_EQ(built.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(built.scalar(QStringLiteral("SELECT count(*) % 2 FROM Pairs")).toInt(), 0);
        EXPECT_EQ(built.scalar(QStringLiteral("SELECT total(Amount) FROM Pairs")).toDouble(), 0.0);
        EXPECT_GE(built.scalar(QStringLiteral("SELECT count(*) FROM Pairs")).toInt(), position == 1 ? 40 : 120);
    }
}

} // namespace
