/*
 * Makes and restores the server's monthly backup files. BackUpSQLDataBase picks the month's file
 * from today's date and appends a full set to a new file or a differential set to an existing one.
 * When the clock stands before the last backup, it replaces the later month's sets only after a
 * new full set is written. SQLServerDBBackup loads or creates the backup key and appends the set;
 * a file it cannot use is moved aside and started again with a full set, and damage found by the
 * check is recorded. RestoreSQLDataBase rebuilds the chosen set in a staged file and carries over
 * this installation's backup options. It swaps the staged file in only once maySwap agrees,
 * closing the connection for the swap and reopening it if the swap fails.
 */
#include "server/maintenance/BackUpRestoreSQLServer.h"

#include "foundation/utils/IntDates.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/TextUtils.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "server/data/DatabaseDamage.h"
#include "server/data/Tx11AdoConnection.h"
#include "server/maintenance/BackupFiles.h"
#include "server/maintenance/BackupSets.h"
#include "server/maintenance/ServerDesk.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The Arabic and English texts of the progress windows; ShowProgress takes one text of each
// language.
const QString BackupStemA = QStringLiteral("من فضلك انتظر حتى تتم عملية النسخ الاحتياطى ");
const QString BackupStemE = QStringLiteral("Please wait until process of backup complete ");
const QString RestoreStemA = QStringLiteral("من فضلك الانتظار حتى تتم عملية استرجاع البيانات  ");
const QString RestoreStemE = QStringLiteral("Please wait until process of restore complete ");

void logFailure(const QString &where, const QString &text)
{
    WriteLogLine(where + QStringLiteral(": ") + text);
}

void renameOver(const QString &from, const QString &to)
{
    // On POSIX systems rename replaces an existing target in one step, so the target name refers
    // either to the old file or to the new one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw AppError(QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno))));
    // The rename itself is on disk only once its folder is.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened or synced is not reported, because the rename itself has
    // already succeeded.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

// A name beside the file that no file has yet: "<file>.old", "<file>.old2", ...
QString unusedAsideName(const QString &fileName)
{
    QString aside = fileName + QStringLiteral(".old");
    // If "x.bak.old" is taken, the next names tried are "x.bak.old2", then "x.bak.old3", so
    // earlier aside files stay.
    for (int number = 2; QFileInfo::exists(aside); ++number)
        aside = fileName + QStringLiteral(".old%1").arg(number);
    return aside;
}

void removeDatabaseFiles(const QString &path)
{
    // The empty suffix names the database file itself; the others are SQLite's write-ahead log,
    // shared-memory and rollback-journal files. A file that does not exist is simply not removed.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Puts the staged file in the place of the live database, whose connections are all closed.
void swapIn(const QString &staged, const QString &live)
{
    {
        // The last connection to close folds the write-ahead log into the file and removes it;
        // a log that stays means that a connection is still open somewhere.
        db::Connection last(live);
        last.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // Both checks come before anything is removed or renamed, so either refusal leaves both files
    // as they were.
    if (QFileInfo::exists(live + QStringLiteral("-wal")))
        throw AppError(QStringLiteral("The database is still in use; nothing was restored."));
    if (QFileInfo::exists(staged + QStringLiteral("-wal")))
        throw AppError(QStringLiteral("The restored database was not closed; nothing was restored."));
    QFile::remove(live + QStringLiteral("-shm"));
    QFile::remove(staged + QStringLiteral("-shm"));
    // The replaced file keeps a second name while the restored one takes its place, and goes
    // after, on a thread of its own: freeing a large file's blocks (and discarding them on a
    // solid-state disk) took a fifth of a restore, and nothing waits for it. One left by a crash
    // goes at the next restore.
    const QByteArray replaced = QFile::encodeName(live + QStringLiteral(".replaced"));
    ::unlink(replaced.constData());
    // The hard link gives the live file's data a second name, so the rename only drops one name
    // and the data is freed later by the unlink.
    const bool keptAside = ::link(QFile::encodeName(live).constData(), replaced.constData()) == 0;
    renameOver(staged, live);
    // If the link failed, the rename frees the old data itself and no thread is started.
    if (keptAside)
        std::thread([replaced] { ::unlink(replaced.constData()); }).detach();
}

// The backup options (Settings rows 3 to 6: the switch, the folder, the last date, the count)
// belong to this installation, not to the database restored: a restore on a new machine would
// otherwise bring back the old machine's folder and switch.
void KeepBackupOptions(db::Connection &live, const QString &staged)
{
    // Only the shared rows (department and user 0) are carried over; per-department or per-user
    // rows with these ids come from the restored database.
    const QString options = QStringLiteral("Setting_id BETWEEN 3 AND 6 AND Dept_ID = 0 AND User_ID = 0");
    db::Statement rows = live.prepare(
        QStringLiteral("SELECT Setting_id, Setting_name, Setting_value FROM Settings WHERE ") + options);
    QList<QVariantList> kept;
    while (rows.next())
        kept.append({rows.value(0), rows.value(1), rows.value(2)});
    // The staged copy gets a connection of its own, and its delete and inserts are committed
    // together in one transaction.
    db::Connection restored(staged);
    db::Transaction transaction(restored);
    restored.execute(QStringLiteral("DELETE FROM Settings WHERE ") + options);
    for (const QVariantList &row : kept)
        restored.execute(QStringLiteral("INSERT INTO Settings (Setting_id, Setting_name, Setting_value, Dept_ID, "
                                        "User_ID) VALUES (?1, ?2, ?3, 0, 0)"),
                         row);
    transaction.commit();
}

} // namespace

QString BackUpRestoreSQLServer::MonthFileName(const QString &BackupPath, const QDate &date)
{
    // yyyyMM gives one file per month: BackupPath, then the four-digit year, the two-digit month
    // and ".bak". BackupPath is used as given, so it must end with its own separator.
    return BackupPath + date.toString(QStringLiteral("yyyyMM")) + QStringLiteral(".bak");
}

bool BackUpRestoreSQLServer::BackUpSQLDataBase(const QString &DDName, const QString &BackupPath,
                                               Tx11AdoConnection &DBConn, int &LastBackupDate)
{
    const QDate now = Clock().date();
    const int today = MakeIntDate(now.year(), now.month(), now.day());
    const QString fileName = MonthFileName(BackupPath, now);
    const bool exists = QFileInfo(fileName).isFile();
    // Today's backup is already in an existing file, so there is nothing to do; if today's file
    // went missing, a new backup is made.
    if (today == LastBackupDate && exists)
        return true;
    // A first backup, or a day at or after the last one: an existing month file gets a
    // differential set, and a missing one gets a full set.
    if (LastBackupDate == 0 || today >= LastBackupDate) {
        if (!SQLServerDBBackup(DDName, fileName, exists ? BackupSetType::Differential : BackupSetType::Full, DBConn))
            return false;
        LastBackupDate = today;
        return true;
    }

    // The clock stands before the last backup: the sets of that later month go, but only once
    // the new full set is safely written. Unattended, nothing is deleted and no set is made.
    if (!AskServerQuestion(BiDiText(QStringLiteral("System date has been changed, To make a new backup every backups "
                                                   "with future dates will be deleted"),
                                    QStringLiteral("تم تعديل تاريخ النظام .لعمل نسخة إحتياطية جديدة  سيتم حذف النسخ "
                                                   "الاحتياطية فى التواريخ المتقدمة ")),
                           false))
        return false;
    // LastBackupDate lies ahead of today, and its month names the file that holds the later sets.
    int year = 0, month = 0, day = 0;
    SplitIntDate(LastBackupDate, year, month, day);
    const QString futureFile = MonthFileName(BackupPath, QDate(year, month, 1));
    // When the later date falls in this same month, both dates share one file: the fresh full set
    // is written beside it and renamed over it, so the old sets go only once the new set exists.
    if (futureFile == fileName) {
        if (!writeFreshFullSet(DDName, fileName, DBConn))
            return false;
    } else {
        // Otherwise the full set goes into this month's file first, and only then is the later
        // month's file deleted; a failed delete is logged but does not fail the backup.
        if (!SQLServerDBBackup(DDName, fileName, BackupSetType::Full, DBConn))
            return false;
        const QFileInfo future(futureFile);
        if (future.exists()) {
            // A non-zero code is logged as an errno text through strerror.
            if (const int code = DeleteBackupFile(future.absolutePath(), future.fileName()))
                logFailure(QStringLiteral("BackUpSQLDataBase"),
                           QStringLiteral("Cannot delete %1: %2").arg(futureFile, QString::fromLocal8Bit(std::strerror(code))));
        }
    }
    LastBackupDate = today;
    return true;
}

bool BackUpRestoreSQLServer::writeFreshFullSet(const QString &DDName, const QString &BackupFileName,
                                               Tx11AdoConnection &DBConn)
{
    // A .new file left by an earlier failed attempt is removed, so the full set is not appended to
    // old contents.
    const QString fresh = BackupFileName + QStringLiteral(".new");
    QFile::remove(fresh);
    if (!SQLServerDBBackup(DDName, fresh, BackupSetType::Full, DBConn))
        return false;
    try {
        // When the rename fails, the existing file stays as it was and the fresh set is dropped.
        renameOver(fresh, BackupFileName);
    } catch (const AppError &error) {
        QFile::remove(fresh);
        logFailure(QStringLiteral("BackUpSQLDataBase"), error.message());
        return false;
    }
    return true;
}

bool BackUpRestoreSQLServer::SQLServerDBBackup(const QString &DBName, const QString &BackupFileName,
                                               BackupSetType BackUpType, Tx11AdoConnection &DBConn)
{
    // The progress bar runs from 0 to 4: it advances by 1 at the start and by 3 more once the set
    // is written.
    std::unique_ptr<ShownProgress> progress = ShowProgress(0, 4, BackupStemA, BackupStemE);
    progress->IncreaseProgressBar(1);
    try {
        bool keyMade = false;
        // keyMade is set when the key file had to be created; the log then warns that earlier sets
        // need the earlier key.
        const BackupKey key = BackupKey::loadOrCreate(BackupKeyFileName(), &keyMade);
        if (keyMade)
            logFailure(QStringLiteral("SQLServerDBBackup"),
                       QStringLiteral("The backup key file %1 did not exist, so a new key was made; the sets from now "
                                      "on are sealed with it. Keep a copy of it apart from the backups: without it "
                                      "no set can be restored, and sets sealed with an earlier key need that key "
                                      "(user's guide, \"Moving to a new machine\").")
                           .arg(BackupKeyFileName()));
        // Each append takes this thread's connection and the clock anew, while both attempts use
        // the same key.
        const auto append = [&](BackupSetType type) {
            AppendBackupSet(*DBConn.connection(), BackupFileName, type, DBName, Clock(), key);
        };
        try {
            append(BackUpType);
        } catch (const UnusableBackupFileError &error) {
            progress.reset();
            if (!keepUnusableFileAside(BackupFileName, error, keyMade))
                return false;
            append(BackupSetType::Full);
        }
    } catch (const DatabaseCheckError &damage) {
        // A damaged database gets no backup, so the last sound sets are not followed by damaged
        // ones; the findings are noted, and FoundDamage is set.
        logFailure(QStringLiteral("SQLServerDBBackup"),
                   QStringLiteral("%1 (the check took %2 ms). No backup was made: the backups keep the last sound "
                                  "state. Restore the last set as the user's guide says (\"Restoring after the "
                                  "database is damaged\").")
                       .arg(damage.message())
                       .arg(damage.checkMilliseconds()));
        NoteDatabaseDamage(damage.findings(), Clock());
        FoundDamage = true;
        return false;
    } catch (const std::exception &error) {
        logFailure(QStringLiteral("SQLServerDBBackup"), QString::fromUtf8(error.what()));
        return false;
    }
    // Reached only when a set has been written, so the database is noted as sound as of today's
    // date.
    NoteDatabaseSound(Clock().date());
    // progress is null after an unusable file was moved aside, because it was reset before the
    // question.
    if (progress)
        progress->IncreaseProgressBar(3);
    return true;
}

bool BackUpRestoreSQLServer::keepUnusableFileAside(const QString &BackupFileName, const UnusableBackupFileError &error,
                                                   bool keyMade)
{
    // A key made just now, together with a file that fails verification, points to sets sealed
    // with the old key rather than to a file of another database.
    const bool lostKey = keyMade && dynamic_cast<const UnverifiedBackupError *>(&error);
    const QString reason =
        lostKey ? QStringLiteral("The backup key file %1 was missing, so a new key was made; the sets of %2 were "
                                 "sealed with the old key.")
                      .arg(BackupKeyFileName(), BackupFileName)
                : error.message();
    logFailure(QStringLiteral("SQLServerDBBackup"), reason);
    // The question's words are the system's own; what follows it is a move aside, never a deletion.
    // Unattended, the log tells the move itself (below) rather than the question.
    if (!QuestionsUnattended()
        && !AskServerQuestion(BiDiText(QStringLiteral("There is another backup file belong to the another database in "
                                                      "the same path will be deleted "),
                                       QStringLiteral(" يوجد نسخة اخرى بنفس التاريخ تخص قاعدة بيانات اخرىفى نفس المسار "
                                                      "سيتم حذفها   ")),
                              true))
        return false;
    // The unusable file is renamed, never removed, under the first free .old name.
    const QString aside = unusedAsideName(BackupFileName);
    renameOver(BackupFileName, aside);
    logFailure(QStringLiteral("SQLServerDBBackup"),
               QStringLiteral("%1%2 was moved to %3, nothing was deleted, and the month starts again with a full set.%4")
                   .arg(QuestionsUnattended() ? QStringLiteral("Without a display the backup asks nothing: ") : QString(),
                        BackupFileName, aside,
                        lostKey ? QStringLiteral(" Its sets can be restored only with the old key: put a copy of the "
                                                 "old key file in place of %1 to restore them (user's guide, "
                                                 "\"Moving to a new machine\").")
                                      .arg(BackupKeyFileName())
                                : QString()));
    return true;
}

void BackUpRestoreSQLServer::DeleteLocalExtraBackupFiles(int MaxCount, const QString &BackupPath,
                                                         const QString &SearchCri)
{
    // Only the extension after the last '.' of SearchCri is used, so "*.bak" gives "bak"; a text
    // without '.' is used whole, since lastIndexOf gives -1 and mid starts at 0.
    const QString extension = SearchCri.mid(SearchCri.lastIndexOf(QLatin1Char('.')) + 1);
    // A missing folder (ENOENT) is not logged; any other non-zero code is.
    if (const int code = PruneMonthlyFiles(BackupPath, extension, MaxCount); code != 0 && code != ENOENT)
        logFailure(QStringLiteral("DeleteLocalExtraBackupFiles"),
                   QStringLiteral("%1%2: %3").arg(BackupPath, SearchCri, QString::fromLocal8Bit(std::strerror(code))));
}

bool BackUpRestoreSQLServer::RestoreSQLDataBase(const QString &DDName, const QString &BackupFileName,
                                                Tx11AdoConnection &DBConn, int BackUpType, int BackUpPos,
                                                const MaySwapDatabase &maySwap, QString *failure, RestoreSource source)
{
    const std::unique_ptr<ShownProgress> progress = ShowProgress(0, 4, RestoreStemA, RestoreStemE);
    progress->IncreaseProgressBar(1);
    // The restore is built in a file beside the database and swapped in only at the end, so a
    // failure before the swap leaves the live file untouched.
    const QString staged = DDName + QStringLiteral(".restore");
    try {
        // The file replaced must be the one whose sessions the container closes.
        if (DDName.isEmpty() || !DBConn.Connected()
            || QFileInfo(DDName).canonicalFilePath() != QFileInfo(DBConn.factory().path()).canonicalFilePath())
            throw AppError(QStringLiteral("%1 is not the database that the server uses.").arg(DDName));
        // Files left by an earlier staged restore, with their log files, are removed first.
        removeDatabaseFiles(staged);
        const BackupKey key = BackupKey::load(BackupKeyFileName());
        const QList<BackupSetHeader> sets = ListBackupSets(BackupFileName, key).sets;
        const auto chosen = std::find_if(sets.cbegin(), sets.cend(),
                                         [BackUpPos](const BackupSetHeader &set) { return set.position == BackUpPos; });
        // The set is found by its position, and its type must still match the type the caller
        // listed; otherwise the file counts as changed.
        if (chosen == sets.cend() || int(chosen->type) != BackUpType)
            throw AppError(QStringLiteral("The backup file %1 has changed since it was listed.").arg(BackupFileName));
        // A set from another database is rebuilt under the identity recorded in the set; otherwise
        // it is rebuilt under the live database's identity.
        const quint32 identity = source == RestoreSource::AnotherDatabase ? chosen->databaseId
                                                                          : DatabaseIdentity(*DBConn.connection());
        BuildBackupState(BackupFileName, BackUpPos, identity, staged, key);
        // Done while the live connection is still open, because the options are read from it.
        KeepBackupOptions(*DBConn.connection(), staged);
        // An empty maySwap counts as a refusal, and the catch below then removes the staged files.
        if (!maySwap || !maySwap())
            throw AppError(QStringLiteral("Sessions still use the database; nothing was restored."));
        // Close clears both paths and releases the second connection, and releaseConnection drops
        // the first, since swapIn refuses while the live log remains.
        DBConn.Close();
        DBConn.factory().releaseConnection();
        try {
            swapIn(staged, DDName);
        } catch (...) {
            // A failed swap reopens the unchanged live file before the error is passed on, so the
            // server keeps its database.
            DBConn.Open(DDName);
            throw;
        }
    } catch (const std::exception &error) {
        // Each failure removes the staged files; after a successful swap the staged name no longer
        // exists, because the rename took it.
        removeDatabaseFiles(staged);
        const QString text = QString::fromUtf8(error.what());
        logFailure(QStringLiteral("RestoreSQLDataBase"), text);
        // failure is optional; the same text always goes to the log.
        if (failure)
            *failure = text;
        return false;
    }
    progress->IncreaseProgressBar(3);
    return true;
}
