/*
 * Reads which disk an open file or folder lies on and how much free room that disk has. For each
 * disk it keeps a ledger of room that was taken but that the file system may not count yet. Each
 * reading locks its disk's ledger and subtracts what is noted. When that falls short of what is
 * needed, it syncs the file system, clears the ledger and reads again. TakeDiskRoom holds that
 * same lock across the caller's write, so a later reading on that disk already sees the room as
 * taken.
 */
#include "platform/core/DiskSpace.h"

#include <QFile>

#include <fcntl.h>
#include <linux/btrfs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits>

namespace {

constexpr qint64 Plenty = std::numeric_limits<qint64>::max();

class SystemFileSystems final : public DiskRoom::FileSystems
{
public:
    // A btrfs file system is named by its pool's fsid, which all its subvolumes share, and any
    // other by its device number; the prefixes keep the two kinds apart, and a failed btrfs query
    // falls back to the device number.
    QByteArray diskOf(int file) const override
    {
        struct statfs system {};
        if (::fstatfs(file, &system) != 0)
            return {};
        if (system.f_type == BTRFS_SUPER_MAGIC) {
            btrfs_ioctl_fs_info_args pool{};
            if (::ioctl(file, BTRFS_IOC_FS_INFO, &pool) == 0)
                return QByteArrayLiteral("btrfs:")
                       + QByteArray(reinterpret_cast<const char *>(pool.fsid), sizeof pool.fsid).toHex();
        }
        struct stat status {};
        if (::fstat(file, &status) != 0)
            return {};
        return QByteArrayLiteral("device:") + QByteArray::number(quint64(status.st_dev));
    }

    qint64 reportedFreeBytes(int file) const override
    {
        struct statvfs space {};
        if (::fstatvfs(file, &space) != 0)
            return -1;
        // f_bavail counts the blocks open to processes without special rights, in units of
        // f_frsize.
        return qint64(space.f_bavail) * qint64(space.f_frsize);
    }

    void sync(int file) const override { ::syncfs(file); }
};

// A folder opened for what DiskSpace reads of its file system; closed when it goes.
class OpenFolder
{
public:
    explicit OpenFolder(const QString &folder)
        : m_file(folder.isEmpty() ? -1
                                  : ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~OpenFolder()
    {
        if (m_file >= 0)
            ::close(m_file);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    int file() const { return m_file; }

private:
    int m_file;
};

} // namespace

const DiskRoom::FileSystems &DiskRoom::system()
{
    static const SystemFileSystems fileSystems;
    return fileSystems;
}

DiskRoom &DiskRoom::process()
{
    static DiskRoom room(system());
    return room;
}

DiskRoom::Ledger *DiskRoom::ledgerOf(const QByteArray &disk)
{
    if (disk.isEmpty())
        return nullptr;
    const std::lock_guard lock(m_mutex);
    // Once made, a ledger is never removed, and the unique_ptr keeps its address fixed, so it can
    // still be used after the map's lock is released.
    std::unique_ptr<Ledger> &ledger = m_ledgers[disk];
    if (!ledger)
        ledger = std::make_unique<Ledger>();
    return ledger.get();
}

qint64 DiskRoom::freeBytesHeld(int file, Ledger &ledger, qint64 needed)
{
    const qint64 reported = m_fileSystems.reportedFreeBytes(file);
    if (reported < 0)
        return Plenty;
    // Example: the disk reports 1000 bytes, 300 are noted and 500 are needed, so 700 is returned
    // without a sync; with 800 needed, the disk is synced and read again.
    if (reported - ledger.noted >= needed)
        return reported - ledger.noted;
    // Nothing is noted while the lock is held: once synced, the disk counts all that was.
    m_fileSystems.sync(file);
    // The sync made the disk count everything noted so far, so the ledger starts over.
    ledger.noted = 0;
    const qint64 settled = m_fileSystems.reportedFreeBytes(file);
    return settled < 0 ? Plenty : settled;
}

qint64 DiskRoom::freeBytes(int file, qint64 needed)
{
    Ledger *ledger = ledgerOf(diskOf(file));
    // Without a known disk there is no ledger, so the figure is the disk's own.
    if (!ledger) {
        const qint64 reported = m_fileSystems.reportedFreeBytes(file);
        return reported < 0 ? Plenty : reported;
    }
    const std::lock_guard lock(ledger->mutex);
    return freeBytesHeld(file, *ledger, needed);
}

void DiskRoom::take(int file, qint64 bytes, qint64 needed, const std::function<void(qint64)> &write)
{
    Ledger *ledger = ledgerOf(diskOf(file));
    if (!ledger) {
        write(freeBytes(file, needed));
        return;
    }
    const std::lock_guard lock(ledger->mutex);
    write(freeBytesHeld(file, *ledger, needed));
    // The bytes are noted only once write returns; if it throws, nothing is noted.
    ledger->noted += bytes;
}

qint64 DiskRoom::notedBytes(const QByteArray &disk)
{
    Ledger *ledger = ledgerOf(disk);
    if (!ledger)
        return 0;
    const std::lock_guard lock(ledger->mutex);
    return ledger->noted;
}

QByteArray DiskOf(int file)
{
    return DiskRoom::process().diskOf(file);
}

QByteArray DiskOfFolder(const QString &folder)
{
    const OpenFolder opened(folder);
    // A folder that cannot be opened lies on no known disk.
    return opened.file() < 0 ? QByteArray() : DiskOf(opened.file());
}

bool LiesOnDiskOf(int file, const QString &folder)
{
    const QByteArray disk = DiskOf(file);
    // An unknown disk matches nothing, not even another unknown one.
    return !disk.isEmpty() && disk == DiskOfFolder(folder);
}

qint64 FreeDiskBytes(int file, qint64 needed)
{
    return DiskRoom::process().freeBytes(file, needed);
}

qint64 FreeDiskBytesOf(const QString &folder, qint64 needed)
{
    const OpenFolder opened(folder);
    // A folder that cannot be opened reads as plenty.
    return opened.file() < 0 ? Plenty : FreeDiskBytes(opened.file(), needed);
}

void TakeDiskRoom(int file, qint64 bytes, qint64 needed, const std::function<void(qint64)> &write)
{
    DiskRoom::process().take(file, bytes, needed, write);
}
