/*
 * Gives tests a small file system mounted on a folder: either a tmpfs of a given size, or an image
 * file formatted with mkfs and mounted through a loop device. At static initialisation the program
 * enters a mount namespace of its own, and a user namespace too where it lacks the right to mount,
 * so its mounts never reach the system's. The constructors keep a setup failure as text in
 * m_whyNot instead of throwing, and leave m_mounted false. A loop-backed disk can lose power
 * through cutPower(), mount again through mountAgain(), make btrfs subvolumes and show an outside
 * file under a name of its own. The destructor detaches the mount and deletes the image.
 */
#include "tests/server/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/loop.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The kernel's id map files accept a single write, so the text goes in one call; a short write
// counts as failure.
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
    // Read before unshare, since inside a new user namespace without maps the process sees the
    // overflow ids instead.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // A mount namespace of its own needs the right to administer the system, which an ordinary
    // user lacks.
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount here: in a user namespace of the program's own, where its
        // user is root.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("no mount namespace of its own: ") + std::strerror(errno);
        // An unprivileged process must deny setgroups before it may write gid_map. Each map holds
        // one line that makes the caller's id root inside.
        if (!WriteProcFile("/proc/self/setgroups", "deny")
            || !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")
            || !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return std::string("no user mapping in its own namespace: ") + std::strerror(errno);
    }
    // Nothing mounted here reaches the system's mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("the mounts cannot be made private: ") + std::strerror(errno);
    // An empty text means success; the constructors test its emptiness.
    return {};
}

// Entered while the program has one thread, which a new user namespace needs.
const std::string WhyNoPrivateMounts = EnterPrivateMounts();

} // namespace

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder)
{
    // Every constructor checks the namespace result first, so no mount is tried outside the
    // private namespace.
    if (!WhyNoPrivateMounts.empty()) {
        m_whyNot = QString::fromStdString(WhyNoPrivateMounts);
        return;
    }
    QDir().mkpath(folder);
    // The size is in bytes, and tmpfs refuses writes past it with ENOSPC; mode 0700 applies to the
    // root of the mount.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        != 0) {
        m_whyNot = QStringLiteral("tmpfs cannot be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes, const QString &fileSystem) : m_folder(folder)
{
    if (!WhyNoPrivateMounts.empty()) {
        m_whyNot = QString::fromStdString(WhyNoPrivateMounts);
        return;
    }
    QDir().mkpath(folder);
    mountLoop(bytes, fileSystem);
}

void SmallDisk::mountLoop(qint64 bytes, const QString &fileSystem)
{
    // The sbin folders are searched by name, since a user's PATH often lacks them.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.") + fileSystem,
                                                        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                         QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (mkfs.isEmpty()) {
        m_whyNot = QStringLiteral("mkfs.%1 is not installed").arg(fileSystem);
        return;
    }
    // Kept before the image exists, since mountImage() passes it to mount as the type.
    m_fileSystem = fileSystem;
    // In memory where the system has it, so that a disk that a test fills takes none of the machine's.
    QTemporaryFile image((QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm/")
                                                                        : QDir::tempPath() + QLatin1Char('/'))
                         + QStringLiteral("dravenor-small-disk-XXXXXX.image"));
    // The file must outlive this QTemporaryFile; the destructor removes it through m_image.
    image.setAutoRemove(false);
    if (!image.open() || !image.resize(bytes)) {
        m_whyNot = QStringLiteral("no image file %1: %2").arg(image.fileName(), image.errorString());
        return;
    }
    // Set only once the file exists at full size; mountAgain() treats an empty m_image as a disk
    // without an image.
    m_image = image.fileName();
    image.close();
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    // mkfs.ext4 forces formatting of a regular file with -F, while mkfs.xfs and mkfs.btrfs use -f
    // to overwrite; -q keeps the output short.
    make.start(mkfs, {fileSystem == QLatin1String("ext4") ? QStringLiteral("-F") : QStringLiteral("-f"),
                      QStringLiteral("-q"), m_image});
    if (!make.waitForFinished(120000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        m_whyNot = QStringLiteral("%1 failed: %2").arg(mkfs, QString::fromLocal8Bit(make.readAll()).trimmed());
        return;
    }
    mountImage();
}

void SmallDisk::mountImage()
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        m_whyNot =
            QStringLiteral("no loop devices: /dev/loop-control: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const int imageFile = ::open(QFile::encodeName(m_image).constData(), O_RDWR | O_CLOEXEC);
    // Another program may take the free device first: then the next one.
    for (int attempt = 0; attempt < 10 && !m_mounted && imageFile >= 0; ++attempt) {
        // Answers the number of a free device, or a negative value when none can be had.
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        const QByteArray device = "/dev/loop" + QByteArray::number(number);
        const int loop = number < 0 ? -1 : ::open(device.constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0) {
            m_whyNot = QStringLiteral("no free loop device: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        // Another program may have bound the device since it was reported free; the error is kept
        // in case no later attempt succeeds.
        if (::ioctl(loop, LOOP_SET_FD, imageFile) != 0) {
            m_whyNot = QStringLiteral("%1 cannot be set up: %2")
                           .arg(QString::fromLatin1(device), QString::fromLocal8Bit(std::strerror(errno)));
            ::close(loop);
            continue;
        }
        // The device lets its image go once it is no longer mounted.
        loop_info64 info{};
        // With autoclear, unmounting releases the device, so the destructor needs no LOOP_CLR_FD.
        info.lo_flags = LO_FLAGS_AUTOCLEAR;
        ::ioctl(loop, LOOP_SET_STATUS64, &info);
        // A mount attempt ends the loop either way. On failure the image is detached again so the
        // device is not left holding it.
        if (::mount(device.constData(), QFile::encodeName(m_folder).constData(),
                    QFile::encodeName(m_fileSystem).constData(), MS_NOSUID | MS_NODEV, nullptr)
            == 0) {
            m_mounted = true;
            m_whyNot.clear();
        } else {
            m_whyNot = QStringLiteral("%1 cannot be mounted: %2")
                           .arg(m_fileSystem, QString::fromLocal8Bit(std::strerror(errno)));
            ::ioctl(loop, LOOP_CLR_FD, 0);
        }
        ::close(loop);
        break;
    }
    if (imageFile >= 0)
        ::close(imageFile);
    ::close(control);
}

QString SmallDisk::cutPower()
{
    // The shutdown request goes to a descriptor of the mount's root directory.
    const int root = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // The shutdown of ext4, XFS and btrfs alike (their GOINGDOWN requests share the number):
    // without a flush of the log, so that what was not yet on the disk never reaches it.
    constexpr unsigned long GoingDown = _IOR('X', 125, __u32);
    __u32 withoutLogFlush = 0x2;
    const bool cut = ::ioctl(root, GoingDown, &withoutLogFlush) == 0;
    const QString why = cut ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    ::close(root);
    return why;
}

QString SmallDisk::mountAgain()
{
    // A tmpfs disk has no image, so it cannot be mounted again.
    if (m_image.isEmpty())
        return QStringLiteral("no image to mount");
    // A plain unmount fails while files on the disk are still open; the caller gets the reason.
    if (m_mounted && ::umount2(QFile::encodeName(m_folder).constData(), 0) != 0)
        return QStringLiteral("cannot unmount: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    m_mounted = false;
    // The loop device lets the image go once the last of its users closes it.
    for (int attempt = 0; attempt < 100 && !m_mounted; ++attempt) {
        mountImage();
        if (!m_mounted)
            QThread::msleep(50);
    }
    return m_mounted ? QString() : m_whyNot;
}

SmallDisk::~SmallDisk()
{
    // A lazy detach succeeds even while files on the disk are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    if (!m_image.isEmpty())
        QFile::remove(m_image);
}

QString SmallDisk::makeSubvolume(const QString &name) const
{
    const int root = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    btrfs_ioctl_vol_args arguments{};
    const QByteArray encoded = QFile::encodeName(name);
    // The arguments start zeroed and the copy stops one byte short, so the name always ends in a
    // zero byte; longer names are cut. The request succeeds only on btrfs.
    std::strncpy(arguments.name, encoded.constData(), sizeof arguments.name - 1);
    const bool made = ::ioctl(root, BTRFS_IOC_SUBVOL_CREATE, &arguments) == 0;
    const QString why = made ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    ::close(root);
    return why;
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
    // f_bavail counts blocks free to ordinary users; 2560 of them at 4096 bytes make 10485760.
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

bool SmallDisk::showFile(const QString &file, const QString &name) const
{
    // An empty file is made as the mount point, and the bind mount then shows the outside file
    // under that name without copying it; an unmounted disk answers false.
    QFile placeholder(filePath(name));
    if (!m_mounted || !placeholder.open(QIODevice::WriteOnly))
        return false;
    placeholder.close();
    return ::mount(QFile::encodeName(file).constData(), QFile::encodeName(placeholder.fileName()).constData(), nullptr,
                   MS_BIND, nullptr)
           == 0;
}
