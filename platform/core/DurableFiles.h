#pragma once

#include <QString>

// What a file's writer does before it answers for the file: a power cut may otherwise leave its
// bytes, or its very name, off the disk while the answer already said that it was stored.

// The file's bytes and size reach the disk; false (errno set) when the disk refused them.
bool SyncFile(int file);

// The entries of the file's folder reach the disk: a file created, renamed or removed there is on
// the disk only once its folder is. False (errno set) when the folder could not be opened or synced.
bool SyncFolderOf(const QString &file);
