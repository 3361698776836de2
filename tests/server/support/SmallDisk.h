#pragma once

#include <QString>

// A disk of a chosen size for a test: a tmpfs mounted on a folder. The test program enters a
// mount namespace of its own before main() (as root, or as a user in a user namespace of its
// own, where the system allows it), so the file system is seen only by the program and the
// servers it starts, and goes with them whatever way they end. Link this only into programs
// that need it: the namespace is entered by every program that does.
//
// A disk of another file system (btrfs, ext4, xfs) is made by the system's mkfs.<name> in a sparse
// image (in /dev/shm where there is one) and mounted from a loop device that goes with its mount. That needs the
// right to set up loop devices and to mount them (root on the machine), and the file system's
// programs; where either lacks, whyNot() says so.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes);
    SmallDisk(const QString &folder, qint64 bytes, const QString &fileSystem);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Why the disk could not be made; empty when it was.
    const QString &whyNot() const { return m_whyNot; }
    QString filePath(const QString &name) const;
    // The bytes that the disk has free for a program without special rights; -1 when unknown.
    qint64 freeBytes() const;
    // Shows the file under the name on the disk without taking its room (a bind mount of it), so
    // that a program run from there finds its folder on this disk; false when it cannot.
    bool showFile(const QString &file, const QString &name) const;
    // Makes a subvolume of the name at the root of a btrfs disk; the reason when it could not.
    QString makeSubvolume(const QString &name) const;
    // A disk of a loop device: stops its file system at once, as a power cut would, so that
    // nothing written and not yet synced reaches the image; the reason when it could not.
    QString cutPower();
    // Mounts the image again, once every file of the disk is closed; the reason when it could not.
    QString mountAgain();

private:
    void mountLoop(qint64 bytes, const QString &fileSystem);
    void mountImage();

    QString m_folder;
    QString m_image;
    QString m_fileSystem;
    bool m_mounted = false;
    QString m_whyNot;
};
