#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The picture files of the picture lists, without widgets. A list keeps its pictures in a
// folder below the client program's folder ("Photos/Teeth"); a row stores only the file's name
// ("11.jpg"), which comes from the database and is trusted only as a plain name in that folder.

// Asks the user for a picture file: answers the file's path, or nothing when the user cancels.
using PictureFileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;

// The folder of a list's pictures: the list's folder below the program's folder.
QString PictureFolder(const QString &programFolder, const QString &listFolder);

// The file that a row's stored name names inside the folder; nothing when the name is blank or
// is no plain file name there (a separator, "." or "..", a drive, a control character, a link
// that leads out of the folder). Trailing blanks of the stored name are not part of it.
QString PictureFilePath(const QString &folder, const QString &imagePath);

// The name a picture chosen for a row takes in the folder: the key and the chosen file's
// extension (4 and "front.png" give "4.png").
QString PictureFileName(qint64 key, const QString &chosenFile);

// Puts a copy of the chosen file into the folder under fileName: the folder and its missing
// parents are made, the bytes go to a temporary file in the folder, which then replaces any file
// of that name. The chosen file stays where it is; when it is that file already, nothing changes.
// A failure throws AppError in both languages and leaves the folder's files as they were.
void StorePicture(const QString &folder, const QString &chosenFile, const QString &fileName);

// Deletes the row's picture; a blank or unsafe stored name and a missing file are ignored. A file
// that stays throws AppError in both languages.
void DeletePicture(const QString &folder, const QString &imagePath);

// The open dialog's filter for the given readable formats ("png", "jpg"...): one entry with the
// caption and every format's pattern, lower case, sorted, each once.
QString PictureFileFilter(const QString &caption, const QList<QByteArray> &formats);
