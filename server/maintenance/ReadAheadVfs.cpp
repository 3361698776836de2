#include "server/maintenance/ReadAheadVfs.h"

#include "platform/db/WrappingVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr char VfsName[] = "dravenor-read-ahead";
// Large enough that a read costs little beside the bytes, small enough to stay in the caches.
constexpr sqlite3_int64 BlockSize = 512 << 10;

// The bytes of the file most recently read ahead, and where the reader left off.
struct ReadAhead
{
    std::vector<char> block;
    sqlite3_int64 blockStart = 0;
    sqlite3_int64 blockSize = 0; // bytes of block that hold the file
    // Where the previous read started and ended; none yet when lastEnd is negative.
    sqlite3_int64 lastStart = 0;
    sqlite3_int64 lastEnd = -1;

    bool holds(sqlite3_int64 offset, int amount) const
    {
        return offset >= blockStart && offset + amount <= blockStart + blockSize;
    }
    void forget() { blockSize = 0; }
};

struct ReadAheadFile
{
    db::WrappedFile head;
    ReadAhead *readAhead; // main database files only
};

ReadAheadFile &own(sqlite3_file *file)
{
    return *reinterpret_cast<ReadAheadFile *>(file);
}

// Fills the block from offset onwards, no further than the file's end; false when the file
// could not give it.
bool fillBlock(sqlite3_file *file, ReadAhead &ahead, sqlite3_int64 offset)
{
    sqlite3_file *platform = db::realFile(file);
    sqlite3_int64 size = 0;
    if (platform->pMethods->xFileSize(platform, &size) != SQLITE_OK || size <= offset)
        return false;
    const sqlite3_int64 amount = std::min(BlockSize, size - offset);
    ahead.block.resize(size_t(BlockSize));
    if (platform->pMethods->xRead(platform, ahead.block.data(), int(amount), offset) != SQLITE_OK)
        return false;
    ahead.blockStart = offset;
    ahead.blockSize = amount;
    return true;
}

// A file's methods: a main database file's reads are read ahead, and a write or any change of lock
// forgets what was.
struct ReadAheadMethods : db::PassThrough {
    static int xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset);
    static int xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset);
    static int xLock(sqlite3_file *file, int level);
    static int xUnlock(sqlite3_file *file, int level);
    static int xShmLock(sqlite3_file *file, int offset, int count, int flags);
    static int xTruncate(sqlite3_file *file, sqlite3_int64 size);
    static int xClose(sqlite3_file *file);
};

int ReadAheadMethods::xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    ReadAhead *ahead = own(file).readAhead;
    if (ahead) {
        // A read that starts where the last one ended, or ends where it started (or a little
        // beyond, past pages that came from elsewhere), is taken as reading on in order: upwards,
        // as a copy reads, or downwards, as the database check walks a tree.
        const sqlite3_int64 end = offset + amount;
        const bool known = ahead->lastEnd >= 0;
        const bool upwards = known && offset >= ahead->lastEnd && offset - ahead->lastEnd < BlockSize;
        const bool downwards = known && end <= ahead->lastStart && ahead->lastStart - end < BlockSize;
        ahead->lastStart = offset;
        ahead->lastEnd = end;
        if (!ahead->holds(offset, amount) && (upwards || downwards) && amount <= BlockSize
            && !fillBlock(file, *ahead, upwards ? offset : std::max<sqlite3_int64>(0, end - BlockSize)))
            ahead->forget();
        if (ahead->holds(offset, amount)) {
            std::memcpy(buffer, ahead->block.data() + (offset - ahead->blockStart), size_t(amount));
            return SQLITE_OK;
        }
    }
    return PassThrough::xRead(file, buffer, amount, offset);
}

void forgetBlock(sqlite3_file *file)
{
    if (ReadAhead *ahead = own(file).readAhead) {
        ahead->forget();
        ahead->lastEnd = -1;
    }
}

int ReadAheadMethods::xClose(sqlite3_file *file)
{
    const int rc = PassThrough::xClose(file);
    delete own(file).readAhead;
    own(file).readAhead = nullptr;
    return rc;
}

int ReadAheadMethods::xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    forgetBlock(file);
    return PassThrough::xWrite(file, buffer, amount, offset);
}

int ReadAheadMethods::xTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    forgetBlock(file);
    return PassThrough::xTruncate(file, size);
}

// A change of lock starts or ends a transaction: what was read ahead may no longer hold.
int ReadAheadMethods::xLock(sqlite3_file *file, int level)
{
    forgetBlock(file);
    return PassThrough::xLock(file, level);
}

int ReadAheadMethods::xUnlock(sqlite3_file *file, int level)
{
    forgetBlock(file);
    return PassThrough::xUnlock(file, level);
}

// In WAL mode a read transaction starts and ends with a lock on the shared memory.
int ReadAheadMethods::xShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    forgetBlock(file);
    return PassThrough::xShmLock(file, offset, count, flags);
}

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    ReadAheadFile &own = *reinterpret_cast<ReadAheadFile *>(file);
    own.readAhead = nullptr;
    const int rc = db::openBehind(own, name, flags, outFlags);
    if (rc != SQLITE_OK || !own.head.real->pMethods)
        return rc;
    if (flags & SQLITE_OPEN_MAIN_DB)
        own.readAhead = new (std::nothrow) ReadAhead;
    own.head.base.pMethods = db::ioMethodsOf<ReadAheadMethods>();
    return SQLITE_OK;
}

} // namespace

const char *ReadAheadVfsName()
{
    static db::WrappingVfs vfs(VfsName, sizeof(ReadAheadFile), vfsOpen);
    return vfs.name();
}
