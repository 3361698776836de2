#include "server/maintenance/BackupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace {

// "yyyymm" of each monthly backup file, newest first.
QStringList monthsNewestFirst(const QDir &folder)
{
    static const QRegularExpression monthly(QStringLiteral("^([0-9]{6})\\.bak$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList months;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = monthly.match(name);
        if (match.hasMatch())
            months.append(match.captured(1));
    }
    std::sort(months.begin(), months.end(), std::greater<>());
    months.removeDuplicates();
    return months;
}

int removeFile(const QString &path)
{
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
    for (qsizetype i = 0; i < months.size(); ++i) {
        if (deletionType == int(BackupDeletion::KeepNewest)) {
            if (i < copyCount)
                continue;
        } else if (deletionType == int(BackupDeletion::FromMonthOn)) {
            if (months[i] < month)
                break;
        } else {
            break;
        }
        if (const int code = removeMonth(folder, months[i]))
            result = code;
    }
    return result;
}

int DeleteBackupFile(const QString &backupFolder, const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QStringLiteral(".") || fileName == QStringLiteral("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return EINVAL;
    const QDir folder(backupFolder);
    const QString path = folder.filePath(fileName);
    if (!QFileInfo(path).isFile())
        return ENOENT;
    return removeFile(path);
}
