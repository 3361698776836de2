#pragma once

#include "foundation/vocabulary/PatientPhotos.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The patient photos of an order, without widgets. Photo n (1 to PatientPhotoCount) lives in its
// folder below the user's photos path (PatientPhotoFolders); the order's column Photo_n holds
// only the file's name, "<order id>.<extension>" ("15.jpg"), which comes from the database and
// is trusted only in that form and inside that folder.

// The folder of photo n (1 to PatientPhotoCount) below the photos path.
QString PatientPhotoFolder(const QString &photosPath, int photo);
// The order's column that stores photo n's name: "Photo_1" to "Photo_3".
QString PatientPhotoColumn(int photo);

// The formats a photo may have: the readable ones (QImageReader::supportedImageFormats), lower
// case, each once, without the metafiles EMF and WMF.
QList<QByteArray> PatientPhotoFormats(const QList<QByteArray> &readableFormats);

// The name photo n of the order takes in its folder: the order id and the chosen file's
// extension in lower case ("Face.JPG" of order 15 gives "15.jpg"); empty when the file's
// extension is none of the formats.
QString PatientPhotoName(int orderId, const QString &chosenFile, const QList<QByteArray> &formats);

// Whether a stored name is the order's own photo name: exactly "<order id>.<format>", any
// letter case.
bool IsPatientPhotoNameOf(int orderId, const QString &storedName, const QList<QByteArray> &formats);

// The file that photo n's stored name names, to show or open: empty unless the name is the
// order's own photo name, the photos path is set and the file stays inside the photo's folder
// (no link out of it).
QString PatientPhotoFile(const QString &photosPath, int photo, int orderId, const QString &storedName,
                         const QList<QByteArray> &formats);

// Whether a lookup of the column found a name to remove: not blank, and not the lookup's "0"
// that a column never set answers.
bool HasStoredPatientPhoto(const QString &lookedUpName);
