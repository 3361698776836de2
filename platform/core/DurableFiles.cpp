/*
 * Flushes a file, or its folder's entries, to the disk, retrying fsync whenever a signal
 * interrupts it.
 */
#include "platform/core/DurableFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool SyncFile(int file)
{
    int rc = 0;
    do
        rc = ::fsync(file);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool SyncFolderOf(const QString &file)
{
    const int folder =
        ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool synced = SyncFile(folder);
    // close may overwrite errno, so the sync's error is kept and restored.
    const int error = errno;
    ::close(folder);
    errno = error;
    return synced;
}
