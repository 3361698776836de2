/*
 * Finds and deletes monthly backup files by listing a folder and matching each name against a
 * six-digit month pattern, so every path it deletes comes from the listing itself. The only caller
 * text used as a path is one file name, checked by DeleteBackupFile. monthlyFilesNewestFirst is
 * the one place that lists and orders. DeleteBackupFiles walks its months for the ".bak" files,
 * and PruneMonthlyFiles walks its file names for any prefix and extension. Each deletion goes
 * through removeFile. Each loop keeps going after a failure, so the answer is 0 or the errno of
 * the last failure.
 */
#include "server/maintenance/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace {

// One listed file: its month and its name exactly as the listing gave it, so the removal uses the
// real letter case.
struct MonthlyFile
{
    QString month; // "yyyymm"
    QString name;  // as listed
};

// The regular files (no links) of the folder named prefix, six digits, "." and the extension
// in any letter case, newest month first.
QList<MonthlyFile> monthlyFilesNewestFirst(const QDir &folder, const QString &prefix, const QString &extension)
{
    const QRegularExpression monthly(QStringLiteral("^%1([0-9]{6})\\.%2$")
                                         .arg(QRegularExpression::escape(prefix), QRegularExpression::escape(extension)),
                                     QRegularExpression::CaseInsensitiveOption);
    QList<MonthlyFile> files;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = monthly.match(name);
        if (match.hasMatch())
            files.append({match.captured(1), name});
    }
    // Months compare as text, which orders "yyyymm" by date. The stable sort keeps the listing
    // order of names with the same month, such as "202403.bak" and "202403.BAK".
    std::stable_sort(files.begin(), files.end(), [](const MonthlyFile &left, const MonthlyFile &right) {
        return left.month > right.month;
    });
    return files;
}

QStringList monthsNewestFirst(const QDir &folder)
{
    QStringList months;
    for (const MonthlyFile &file : monthlyFilesNewestFirst(folder, {}, QStringLiteral("bak")))
        months.append(file.month);
    // Names that differ only in the case of their extension share a month. Each month must appear
    // once, so that an index into this list counts months rather than files.
    months.removeDuplicates();
    return months;
}

int removeFile(const QString &path)
{
    // errno is cleared first so that an old value is not taken for this removal. When the removal
    // fails without setting errno, EIO is answered.
    errno = 0;
    if (QFile::remove(path))
        return 0;
    return errno != 0 ? errno : EIO;
}

// Every file of that month, whatever the letter case of its extension.
int removeMonth(const QDir &folder, const QString &month)
{
    int result = 0;
    for (const QString &name : folder.entryList({month + QStringLiteral(".bak")}, QDir::Files | QDir::Hidden,
                                                 QDir::NoSort)) {
        if (const int code = removeFile(folder.filePath(name)))
            result = code;
    }
    return result;
}

} // namespace

int DeleteBackupFiles(const QString &backupFolder, int deletionType, const QString &month, int copyCount)
{
    const QDir folder(backupFolder);
    if (!folder.exists())
        return ENOENT;
    const QStringList months = monthsNewestFirst(folder);
    int result = 0;
    // months is newest first. KeepNewest skips the first copyCount entries. FromMonthOn stops at
    // the first month older than month: with 202405, 202404 and 202403 and month "202404", it
    // deletes 202405 and 202404.
    for (qsizetype i = 0; i < months.size(); ++i) {
        if (deletionType == int(BackupDeletion::KeepNewest)) {
            if (i < copyCount)
                continue;
        } else if (deletionType == int(BackupDeletion::FromMonthOn)) {
            if (months[i] < month)
                break;
        } else {
            // Any other deletionType leaves the loop before its first removal.
            break;
        }
        if (const int code = removeMonth(folder, months[i]))
            result = code;
    }
    return result;
}

int DeleteBackupFile(const QString &backupFolder, const QString &fileName)
{
    // Refusing separators and the dot names means filePath can only name an entry directly inside
    // the folder; "../x" and "sub/x" never get that far.
    if (fileName.isEmpty() || fileName == QStringLiteral(".") || fileName == QStringLiteral("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return EINVAL;
    const QDir folder(backupFolder);
    const QString path = folder.filePath(fileName);
    // A missing name or a folder answers ENOENT before any removal is tried.
    if (!QFileInfo(path).isFile())
        return ENOENT;
    return removeFile(path);
}

QString BackupFolderOf(const QString &backupPath)
{
    // lastIndexOf answers -1 when there is no '/', so left(0) is empty. "/a/b/db_" gives "/a/b/".
    return backupPath.left(backupPath.lastIndexOf(QLatin1Char('/')) + 1);
}

int PruneMonthlyFiles(const QString &backupPath, const QString &extension, int keepCount)
{
    // The path is a folder text that may or may not end in a separator: the files are named
    // by appending to it, so what follows its folder is a name prefix.
    const QString folderPath = BackupFolderOf(backupPath);
    const QDir folder(folderPath.isEmpty() ? QStringLiteral(".") : folderPath);
    // With "/a/b/db_", the folder is "/a/b/" and the prefix is "db_". With "db", the folder is "."
    // and the prefix is "db".
    const QString prefix = backupPath.mid(folderPath.size());
    if (!folder.exists())
        return ENOENT;
    const QList<MonthlyFile> files = monthlyFilesNewestFirst(folder, prefix, extension);
    int result = 0;
    // Indexes below the kept count are skipped. With five files and keepCount 0, the loop starts
    // at 1, keeping the newest file and deleting four.
    for (qsizetype i = std::max(keepCount, 1); i < files.size(); ++i) {
        if (const int code = removeFile(folder.filePath(files[i].name)))
            result = code;
    }
    return result;
}
