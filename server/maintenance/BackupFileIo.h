#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The reads and writes of backup files and restored databases: each whole, or failed with a
// BackupFileError that names the file.
namespace BackupSetFile {

// What is read or written at a time while a set is written or searched.
constexpr qint64 CopyChunk = 4 << 20;

// Backup files and restored databases hold every row of the laboratory: for the server's user only.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// "<file name>: <the file's last error>".
QString fileError(const QFile &file);

void writeAll(QFile &file, const QByteArray &bytes);
// Flushes the file's buffer and the file to disk.
void syncToDisk(QFile &file);

// Positional writes and reads of the whole size, at the offset of the file descriptor.
void writeAt(int fd, const char *bytes, qint64 size, qint64 offset, const QString &fileName);
void readAt(int fd, char *bytes, qint64 size, qint64 offset, const QString &fileName);

} // namespace BackupSetFile
