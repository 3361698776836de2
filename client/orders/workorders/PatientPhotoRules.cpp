/*
 * Widget-free rules for patient photo names and paths. They decide which image formats count, what
 * name a loaded photo gets, and whether a stored name may be turned into a file path.
 * PatientPhotoFormats builds the list that PatientPhotoName, IsPatientPhotoNameOf and
 * PatientPhotoFile check extensions against.
 */
#include "client/orders/workorders/PatientPhotoRules.h"

#include "client/masterdata/lists/PictureFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Qt reads no Windows metafiles, whatever a plug-in claims.
bool IsMetafile(const QByteArray &format)
{
    return format == "emf" || format == "wmf";
}

bool IsFormat(const QString &extension, const QList<QByteArray> &formats)
{
    // The extension is lowered before the lookup, so "JPG" matches "jpg". The formats list must be
    // lower case, as PatientPhotoFormats builds it.
    return !extension.isEmpty() && formats.contains(extension.toLower().toLatin1());
}

} // namespace

QString PatientPhotoFolder(const QString &photosPath, int photo)
{
    return QDir::cleanPath(QDir(photosPath).filePath(QString::fromLatin1(PatientPhotoFolderName(photo))));
}

QString PatientPhotoColumn(int photo)
{
    return QStringLiteral("Photo_%1").arg(photo);
}

QList<QByteArray> PatientPhotoFormats(const QList<QByteArray> &readableFormats)
{
    QList<QByteArray> formats;
    for (const QByteArray &readable : readableFormats) {
        const QByteArray format = readable.toLower();
        // Empty entries are dropped, and entries differing only in case collapse into one: "JPG"
        // and "jpg" give a single "jpg".
        if (!format.isEmpty() && !IsMetafile(format) && !formats.contains(format))
            formats.append(format);
    }
    return formats;
}

QString PatientPhotoName(int orderId, const QString &chosenFile, const QList<QByteArray> &formats)
{
    const QString extension = QFileInfo(chosenFile).suffix();
    if (!IsFormat(extension, formats))
        return {};
    return QString::number(orderId) + QLatin1Char('.') + extension.toLower();
}

bool IsPatientPhotoNameOf(int orderId, const QString &storedName, const QList<QByteArray> &formats)
{
    const QString stem = QString::number(orderId) + QLatin1Char('.');
    // For order 15 the stem is "15.". "15.jpg" passes; "150.jpg" fails startsWith; "15.tar.jpg"
    // leaves "tar.jpg", which is no format.
    return storedName.startsWith(stem) && IsFormat(storedName.mid(stem.size()), formats);
}

QString PatientPhotoFile(const QString &photosPath, int photo, int orderId, const QString &storedName,
                         const QList<QByteArray> &formats)
{
    // A blank path or a name that fails the check gives an empty path, which ReadPhoto turns into
    // a null picture.
    if (photosPath.trimmed().isEmpty() || !IsPatientPhotoNameOf(orderId, storedName, formats))
        return {};
    return PictureFilePath(PatientPhotoFolder(photosPath, photo), storedName);
}

bool HasStoredPatientPhoto(const QString &lookedUpName)
{
    return !lookedUpName.trimmed().isEmpty() && lookedUpName != QLatin1String("0");
}
