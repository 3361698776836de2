/*
 * Carries out the widget-free rules of the general settings screen: reading number boxes, choosing
 * a printer position, normalising the photos path, creating photo folders and choosing the
 * background file.
 */
#include "client/masterdata/settings/SettingsGeneralRules.h"

#include "foundation/vocabulary/PatientPhotos.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString NumberBoxPattern()
{
    return QStringLiteral("[0-9]{0,%1}").arg(NumberBoxDigits);
}

int NumberBoxValue(const QString &text)
{
    // The static regex is compiled once; anchoring makes the whole text match, so with four digits
    // "12" gives 12 while "12345" and "1a" give 0.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(NumberBoxPattern()));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !digits.match(trimmed).hasMatch())
        return 0;
    return trimmed.toInt();
}

int PrinterSelection(int storedPosition, const QStringList &printers)
{
    // A stored position of 3 with two printers gives -1, and a stored -1 also stays -1.
    return storedPosition >= 0 && storedPosition < printers.size() ? storedPosition : -1;
}

QString PhotosPathText(const QString &chosenFolder)
{
    // cleanPath keeps the slash on a root such as "/", so one is added only when missing:
    // "C:\Photos" becomes "C:/Photos/".
    const QString path = QDir::cleanPath(QDir::fromNativeSeparators(chosenFolder));
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

void CreatePhotoFolders(const QString &photosPath)
{
    const QDir base(photosPath);
    // mkpath also succeeds when the folder already exists; a failure stops the loop, and the
    // folders made before it stay.
    for (const char *name : PatientPhotoFolders) {
        const QString folder = base.filePath(QString::fromLatin1(name));
        if (!QDir().mkpath(folder))
            throw AppError(QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder)),
                           QStringLiteral("تعذر إنشاء المجلد %1").arg(QDir::toNativeSeparators(folder)));
    }
}

QString DesktopBackgroundFile(const QString &stored, const QString &defaultFile)
{
    // An empty value, a missing file and a path to a folder all fall back to the default.
    return !stored.isEmpty() && QFileInfo(stored).isFile() ? stored : defaultFile;
}
