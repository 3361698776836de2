#pragma once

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
const char *gatheredWalVfsName();

} // namespace db
