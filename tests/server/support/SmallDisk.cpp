#include "tests/server/support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

bool WriteProcFile(const char *path, const std::string &text)
{
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool written = ::write(file, text.data(), text.size()) == ssize_t(text.size());
    ::close(file);
    return written;
}

// Empty when the program now has mounts of its own that it may change; why not otherwise.
std::string EnterPrivateMounts()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount here: in a user namespace of the program's own, where its
        // user is root.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        if (!WriteProcFile("/proc/self/setgroups", "deny")
            || !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return std::string("no user mapping in its own namespace: ") + std::strerror(errno);
    }
    // Nothing mounted here reaches the system's mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mounts cannot be made private: ") + std::strerror(errno);
    return {};
}

// Entered while the program has one thread, which a new user namespace needs.
const std::string WhyNoPrivateMounts = EnterPrivateMounts();

} // namespace

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    if (!WhyNoPrivateMounts.empty()) {
        m_whyNot = QString::fromStdString(WhyNoPrivateMounts);
        return;
    }
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        m_whyNot = QStringLiteral("tmpfs cannot be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

QString SmallDisk::filePath(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs space {};
    if (::statvfs(QFile::encodeName(m_folder).constData(), &space) != 0)
        return -1;
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

bool SmallDisk::showFile(const QString &file, const QString &name) const
{
    QFile placeholder(filePath(name));
    if (!m_mounted || !placeholder.open(QIODevice::WriteOnly))
        return false;
    placeholder.close();
    return ::mount(QFile::encodeName(file).constData(), QFile::encodeName(placeholder.fileName()).constData(), nullptr,
                   MS_BIND, nullptr)
           == 0;
}
