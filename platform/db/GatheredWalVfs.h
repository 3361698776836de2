#pragma once

#include <cstdint>

namespace db {

// The name of a VFS (registered on first use) that is the platform's own, except that a
// write-ahead log's consecutive writes are gathered and reach the file as one write.
//
// SQLite writes every frame of a commit as two writes (its header, then its page), so a commit
// of sixty pages costs a hundred and twenty system calls before its flush. Here they collect in
// memory and go to the file in one piece as soon as the commit's last frame is complete, so the
// log holds every byte SQLite wrote before its flush, and before the commit is published to
// other connections whatever the connection's synchronous setting. Anything else on the log (a
// sync, a read, a truncate, its size, a file control, a close, a write that does not follow on)
// first writes what was gathered, so the file always reads as SQLite wrote it. When that write
// fails, the call that made it answers the error, and SQLite fails the transaction.
//
// Before a commit's frames are written, the database file is given room (in whole chunks) for
// every page of the database as that commit leaves it, so copying the log into the file never
// needs room on the disk: a log that filled the disk can always be copied in and cut. When the
// room cannot be taken, the commit fails as it would when its frames could not be written.
const char *gatheredWalVfsName();

// How often, in this process, a log's write or the room a commit needs in its database file was
// refused for lack of room on the disk (SQLITE_FULL).
std::uint64_t roomRefusals();

} // namespace db
