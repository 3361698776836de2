#pragma once

#include <string>

namespace db {

// The index of a database's write-ahead log (the engine's "shared memory"), shared by every
// connection that opens the database through this library's VFSes, in whatever process, and
// kept in memory: in a file of the system's shared memory (/dev/shm, a tmpfs) named after the
// database file's device and inode, in place of the engine's "-shm" file beside the database.
//
// The engine maps its index file and writes into the mapping. A write into a mapped page of a
// file on a copy-on-write file system (btrfs) takes new room on the disk only then, and on a
// full disk the process is killed with SIGBUS: a server on a full btrfs disk died at its next
// save. The pages of the index here are taken whole (fallocate) before they are mapped, and on
// a tmpfs, where the room of a page once taken stays its own: a full disk fails only the writes
// of the log and of the file, which the engine reports.
//
// The locks of the index are the engine's own (its eight bytes, from byte 120, and the byte that
// tells whether another connection has the index open, 128), taken on the index file as open file
// description locks, one description per connection, so that two connections of one process
// exclude each other as two processes do, and no other descriptor's close drops them.
//
// A program that opens the database with the engine's own VFS would make an index of its own in
// the "-shm" file beside the database and write beside this one. So while any connection here
// uses the index, its process holds read locks on the engine's lock bytes of that file and keeps
// it empty: such a program then finds that its index must be rebuilt, cannot take the locks to do
// so, and reports the database busy (or, once it has waited, a failure of its locking protocol).
// A "-shm" file that such a program has in use (not empty, locked) makes the opening here busy
// in turn.

struct WalIndexUse;

// The methods of a main database file's wal-index (sqlite3_io_methods' xShm*), for the file of
// the database named (as the engine named it when it opened the file). use is the connection's
// own, null until its first map.
int mapWalIndex(WalIndexUse *&use, const char *database, int region, int regionSize, bool extend,
                void volatile **memory);
int lockWalIndex(WalIndexUse *use, int offset, int count, int flags);
void walIndexBarrier();
int unmapWalIndex(WalIndexUse *&use, bool deleteFile);

// The file that holds the index of the database's log while it is open, and after a crash; empty
// when the database file cannot be found.
std::string walIndexFileOf(const std::string &database);

} // namespace db
