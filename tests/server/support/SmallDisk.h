#pragma once

#include <QString>

// A disk of a chosen size for a test: a tmpfs mounted on a folder. The test program enters a
// mount namespace of its own before main() (as root, or as a user in a user namespace of its
// own, where the system allows it), so the file system is seen only by the program and the
// servers it starts, and goes with them whatever way they end. Link this only into programs
// that need it: the namespace is entered by every program that does.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes);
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

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_whyNot;
};
