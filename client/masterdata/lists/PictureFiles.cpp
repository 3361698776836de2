/*
 * Resolves, stores and deletes the picture files of the picture lists inside one folder, and
 * builds the open dialog's filter. Every stored name goes through PictureFilePath, which strips
 * trailing spaces, accepts only a plain name and checks that the resolved file lies directly in
 * the folder; StorePicture and DeletePicture both use it before they touch the disk. Each failure
 * throws AppError through Fail, with an English and an Arabic text whose %1 takes the path.
 * Storing writes a temporary file beside the target and renames it over the target, so a failure
 * part-way leaves the earlier file in place.
 */
#include "client/masterdata/lists/PictureFiles.h"

#include "platform/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Windows drops a name's trailing blanks, so a stored "11.jpg " names the file "11.jpg".
QString WithoutTrailingBlanks(const QString &text)
{
    // Walks back past spaces only, so tabs stay: "11.jpg  " gives "11.jpg", and "   " gives an
    // empty name that IsPlainFileName then refuses.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

bool IsPlainFileName(const QString &name)
{
    // "." and ".." would resolve to the folder itself or to its parent, so they are refused before
    // any path is built.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Either separator, a drive colon or any character below 0x20 refuses the name: "a/b.jpg",
    // "C:x.jpg" and a name holding a tab all give false.
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20;
    });
}

// A file that exists is followed through links, and must still lie in the folder.
bool StaysInFolder(const QString &folder, const QString &file)
{
    const QFileInfo info(file);
    // A name that neither exists nor is a dangling link has nothing to follow yet. It passes here
    // because PictureFilePath has already checked its parent folder.
    if (!info.exists() && !info.isSymLink())
        return true;
    // canonicalFilePath resolves links and is empty for a link whose target is missing, so a
    // dangling link fails the test below.
    const QString canonicalFile = info.canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // The resolved file must sit directly in the resolved folder, not in a subfolder of it. A link
    // to "../x.jpg" resolves to the parent and is refused.
    return !canonicalFile.isEmpty() && !canonicalFolder.isEmpty()
        && QFileInfo(canonicalFile).absolutePath() == canonicalFolder;
}

std::filesystem::path NativePath(const QString &path)
{
    // QFile::encodeName gives the name in the local 8-bit encoding that QFile itself uses to reach
    // the file.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

[[noreturn]] void Fail(const QString &english, const QString &arabic, const QString &path)
{
    // Both texts show the path with native separators, so on Windows the user sees backslashes.
    const QString shown = QDir::toNativeSeparators(path);
    throw AppError(english.arg(shown), arabic.arg(shown));
}

void CopyInto(QFile &source, QTemporaryFile &target)
{
    constexpr qint64 Chunk = 1 << 16;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(Chunk);
        // An empty read counts as a failure only when the device reports an error.
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError)
            Fail(QStringLiteral("The picture %1 cannot be read."), QStringLiteral("لا يمكن قراءة الصورة %1"),
                 source.fileName());
        // A short write fails the copy. The message names the target's folder, not the temporary
        // file's hidden name.
        if (target.write(bytes) != bytes.size())
            Fail(QStringLiteral("The picture cannot be copied into %1."),
                 QStringLiteral("لا يمكن نسخ الصورة إلى %1"), QFileInfo(target.fileName()).absolutePath());
    }
    // Pushes Qt's buffer to the file, so a write error shows up here rather than at close.
    if (!target.flush())
        Fail(QStringLiteral("The picture cannot be copied into %1."), QStringLiteral("لا يمكن نسخ الصورة إلى %1"),
             QFileInfo(target.fileName()).absolutePath());
}

} // namespace

QString PictureFolder(const QString &programFolder, const QString &listFolder)
{
    // With "C:/prog" and "Photos/Teeth" this gives "C:/prog/Photos/Teeth". An absolute listFolder
    // is taken as it stands.
    return QDir::cleanPath(QDir(programFolder).filePath(listFolder));
}

QString PictureFilePath(const QString &folder, const QString &imagePath)
{
    const QString name = WithoutTrailingBlanks(imagePath);
    if (!IsPlainFileName(name))
        return {};
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString file = QDir::cleanPath(QDir(cleanFolder).filePath(name));
    // A name that cleanPath would move out of the folder changes the parent path and is refused.
    // The link check runs only when the parent matches.
    if (QFileInfo(file).absolutePath() != QFileInfo(cleanFolder).absoluteFilePath() || !StaysInFolder(cleanFolder, file))
        return {};
    return file;
}

QString PictureFileName(qint64 key, const QString &chosenFile)
{
    // The suffix is the text after the last dot: "a.b.png" gives "png", and "scan" gives no
    // extension, so the name is the key alone, "4".
    const QString extension = QFileInfo(chosenFile).suffix();
    const QString name = QString::number(key);
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

void StorePicture(const QString &folder, const QString &chosenFile, const QString &fileName)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        Fail(QStringLiteral("The pictures folder %1 cannot be made."), QStringLiteral("لا يمكن إنشاء مجلد الصور %1"),
             folder);
    // fileName is checked the same way stored names are, so a name holding a separator is refused
    // before any copy is made.
    const QString target = PictureFilePath(folder, fileName);
    if (target.isEmpty())
        Fail(QStringLiteral("The picture cannot be stored as %1."), QStringLiteral("لا يمكن تخزين الصورة باسم %1"),
             fileName);
    const QFileInfo chosen(chosenFile);
    // Choosing the stored file itself would copy it onto itself. Comparing canonical paths also
    // catches the same file reached through another path or a link.
    if (chosen.exists() && chosen.canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return;

    QFile source(chosenFile);
    // A folder or a missing file is refused before open is tried.
    if (!chosen.isFile() || !source.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("The picture %1 cannot be read."), QStringLiteral("لا يمكن قراءة الصورة %1"), chosenFile);
    // QTemporaryFile replaces the six Xs with random characters, giving a name such as
    // ".4.png.a1B2c3". Keeping it in the target's folder keeps the rename on one file system.
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral(".") + fileName + QStringLiteral(".XXXXXX")));
    if (!copy.open())
        Fail(QStringLiteral("The picture cannot be copied into %1."), QStringLiteral("لا يمكن نسخ الصورة إلى %1"),
             folder);
    CopyInto(source, copy);
    // QTemporaryFile creates its file readable by the owner only, so others get read access here.
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther);
    // Closed before the rename, so the rename does not move a file that is still open.
    copy.close();
    // A rename within one folder replaces the old file in one step.
    std::error_code error;
    std::filesystem::rename(NativePath(copy.fileName()), NativePath(target), error);
    // On failure the throw leaves QTemporaryFile with auto-removal still on, so it deletes the
    // copy and the old target stays.
    if (error)
        Fail(QStringLiteral("The picture cannot be copied into %1."), QStringLiteral("لا يمكن نسخ الصورة إلى %1"),
             target);
    // The object still holds the temporary name, which no longer exists, so auto-removal is turned
    // off for the destructor.
    copy.setAutoRemove(false);
}

void DeletePicture(const QString &folder, const QString &imagePath)
{
    const QString file = PictureFilePath(folder, imagePath);
    // A refused name or a file already gone returns quietly, so deleting twice does no harm.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    if (!QFile::remove(file))
        Fail(QStringLiteral("The picture %1 cannot be deleted."), QStringLiteral("لا يمكن حذف الصورة %1"), file);
}

QString PictureFileFilter(const QString &caption, const QList<QByteArray> &formats)
{
    QSet<QString> seen;
    QStringList patterns;
    for (const QByteArray &format : formats) {
        // Lower case folds "PNG" and "png" into one "*.png".
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!format.isEmpty() && !seen.contains(pattern)) {
            seen.insert(pattern);
            patterns.append(pattern);
        }
    }
    // Sorting gives a stable order: caption "Pictures" with formats "png", "JPG" and "jpg" gives
    // "Pictures (*.jpg *.png)".
    patterns.sort();
    return caption + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
