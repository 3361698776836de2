#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// The free space of disks as the disk bounds of the server read it, and the room they take there.
//
// Two folders lie on one disk when their file systems take their room from one place: one device,
// or on btrfs one pool, whose subvolumes each carry a device number (and an f_fsid) of their own
// while all of them share the pool's room.
//
// Some file systems (btrfs) count the room that posix_fallocate or a write takes only when they
// commit their transaction, some seconds later: until then their free space reads as before. So
// the room taken through TakeDiskRoom is noted against its disk until a sync of the whole file
// system that began after it, and every reading here is the disk's own figure less the room
// noted, never more than the disk holds. Where that reading would refuse, the disk is synced first
// and read again, so that a refusal rests on the disk's own figure.
//
// None known is as good as plenty (the largest number): the write itself then tells.

// Which disk the open file, or the folder, lies on; empty when that cannot be read.
QByteArray DiskOf(int file);
QByteArray DiskOfFolder(const QString &folder);

// Whether the open file lies on the disk of the folder.
bool LiesOnDiskOf(int file, const QString &folder);

// The bytes that a process without special rights may still write on the disk of the open file,
// or of the folder, less the room taken through TakeDiskRoom that the disk may not count yet; when
// that is less than needed, what the disk counts once it has synced.
qint64 FreeDiskBytes(int file, qint64 needed = 0);
qint64 FreeDiskBytesOf(const QString &folder, qint64 needed = 0);

// Takes the room of bytes about to be written into the open file: under a lock of its disk that
// every taking of room there holds, reads the free bytes as FreeDiskBytes does (needed: the bytes
// and what the caller keeps free beside them) and calls write with them. write refuses by
// throwing, or writes (or allocates) the bytes; once it returns they are noted as taken.
void TakeDiskRoom(int file, qint64 bytes, qint64 needed, const std::function<void(qint64 freeBytes)> &write);

// The accounting behind the functions above, for one set of file systems.
class DiskRoom
{
public:
    // What the accounting reads of a file system and asks of it, through an open descriptor.
    class FileSystems
    {
    public:
        virtual ~FileSystems() = default;
        // Empty when unknown.
        virtual QByteArray diskOf(int file) const = 0;
        // Negative when unknown.
        virtual qint64 reportedFreeBytes(int file) const = 0;
        // Returns once the file system counts all that was written or allocated on it before.
        virtual void sync(int file) const = 0;
    };

    // The system's own file systems.
    static const FileSystems &system();
    // The process's accounting of the system's file systems.
    static DiskRoom &process();

    explicit DiskRoom(const FileSystems &fileSystems) : m_fileSystems(fileSystems) {}
    DiskRoom(const DiskRoom &) = delete;
    DiskRoom &operator=(const DiskRoom &) = delete;

    QByteArray diskOf(int file) const { return m_fileSystems.diskOf(file); }
    qint64 freeBytes(int file, qint64 needed);
    void take(int file, qint64 bytes, qint64 needed, const std::function<void(qint64 freeBytes)> &write);
    // What was taken on the disk that it may not count yet.
    qint64 notedBytes(const QByteArray &disk);

private:
    struct Ledger {
        std::mutex mutex;
        qint64 noted = 0;
    };

    Ledger *ledgerOf(const QByteArray &disk);
    // With the ledger's lock held.
    qint64 freeBytesHeld(int file, Ledger &ledger, qint64 needed);

    const FileSystems &m_fileSystems;
    std::mutex m_mutex;
    std::map<QByteArray, std::unique_ptr<Ledger>> m_ledgers;
};
