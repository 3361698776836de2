#pragma once

#include <QString>

// The free space of file systems, as the disk bounds of the server read it.

// The bytes that a process without special rights may still write on the file system of the
// open file, or of the folder. None known is as good as plenty (the largest number): the write
// itself then tells.
qint64 FreeDiskBytes(int file);
qint64 FreeDiskBytesOf(const QString &folder);

// Whether the open file lies on the file system of the folder.
bool LiesOnDiskOf(int file, const QString &folder);
