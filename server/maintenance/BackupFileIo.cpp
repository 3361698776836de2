#include "server/maintenance/BackupFileIo.h"

#include "server/maintenance/BackupErrors.h"

#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace BackupSetFile {

namespace {

// Runs a positional read or write (pread, pwrite) until all the bytes are through.
template <typename Bytes, typename Call>
void wholeAt(Call call, const QString &verb, int fd, Bytes *bytes, qint64 size, qint64 offset, const QString &fileName)
{
    while (size > 0) {
        const ssize_t done = call(fd, bytes, size_t(size), offset);
        if (done <= 0) {
            const QString reason =
                done == 0 ? QStringLiteral("the file ends early") : QString::fromLocal8Bit(std::strerror(errno));
            throw BackupFileError(QStringLiteral("Cannot %1 %2: %3").arg(verb, QFileInfo(fileName).fileName(), reason));
        }
        bytes += done;
        size -= done;
        offset += done;
    }
}

} // namespace

QString fileError(const QFile &file)
{
    return QStringLiteral("%1: %2").arg(QFileInfo(file.fileName()).fileName(), file.errorString());
}

void writeAll(QFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(file)));
}

void syncToDisk(QFile &file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw BackupFileError(QStringLiteral("Cannot write %1").arg(fileError(file)));
}

void writeAt(int fd, const char *bytes, qint64 size, qint64 offset, const QString &fileName)
{
    wholeAt(::pwrite, QStringLiteral("write"), fd, bytes, size, offset, fileName);
    // Starts writing the bytes to disk now, beside the rest of the work, so that the flush at the
    // end has little left to wait for. Only a hint: that flush reports any failure.
    ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
}

void readAt(int fd, char *bytes, qint64 size, qint64 offset, const QString &fileName)
{
    wholeAt(::pread, QStringLiteral("read"), fd, bytes, size, offset, fileName);
}

} // namespace BackupSetFile
