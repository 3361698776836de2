#include "platform/core/DiskSpace.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <limits>

namespace {

qint64 Available(const struct statvfs &space)
{
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

bool Device(const QString &folder, dev_t &device)
{
    struct stat status {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    device = status.st_dev;
    return true;
}

} // namespace

qint64 FreeDiskBytes(int file)
{
    struct statvfs space {};
    return ::fstatvfs(file, &space) == 0 ? Available(space) : std::numeric_limits<qint64>::max();
}

qint64 FreeDiskBytesOf(const QString &folder)
{
    struct statvfs space {};
    return ::statvfs(QFile::encodeName(folder).constData(), &space) == 0 ? Available(space)
                                                                         : std::numeric_limits<qint64>::max();
}

bool LiesOnDiskOf(int file, const QString &folder)
{
    struct stat opened {};
    dev_t device = 0;
    return ::fstat(file, &opened) == 0 && Device(folder, device) && opened.st_dev == device;
}
