#include "server/maintenance/ReadAheadVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr char VfsName[] = "dravenor-read-ahead";
// Large enough that a read costs little beside the bytes, small enough to stay in the caches.
constexpr sqlite3_int64 BlockSize = 512 << 10;

sqlite3_vfs *platformVfs()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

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

// The platform's file follows this header in the same allocation.
struct ReadAheadFile
{
    sqlite3_file base;
    sqlite3_file *real;
    ReadAhead *readAhead; // main database files only
};

ReadAheadFile &own(sqlite3_file *file)
{
    return *reinterpret_cast<ReadAheadFile *>(file);
}

sqlite3_file *real(sqlite3_file *file)
{
    return own(file).real;
}

// Fills the block from offset onwards, no further than the file's end; false when the file
// could not give it.
bool fillBlock(sqlite3_file *file, ReadAhead &ahead, sqlite3_int64 offset)
{
    sqlite3_file *platform = real(file);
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

int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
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
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

void forgetBlock(sqlite3_file *file)
{
    if (ReadAhead *ahead = own(file).readAhead) {
        ahead->forget();
        ahead->lastEnd = -1;
    }
}

int fileClose(sqlite3_file *file)
{
    const int rc = real(file)->pMethods->xClose(real(file));
    delete own(file).readAhead;
    own(file).readAhead = nullptr;
    return rc;
}

int fileWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    forgetBlock(file);
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    forgetBlock(file);
    return real(file)->pMethods->xTruncate(real(file), size);
}

int fileSync(sqlite3_file *file, int flags)
{
    return real(file)->pMethods->xSync(real(file), flags);
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return real(file)->pMethods->xFileSize(real(file), size);
}

// A change of lock starts or ends a transaction: what was read ahead may no longer hold.
int fileLock(sqlite3_file *file, int level)
{
    forgetBlock(file);
    return real(file)->pMethods->xLock(real(file), level);
}

int fileUnlock(sqlite3_file *file, int level)
{
    forgetBlock(file);
    return real(file)->pMethods->xUnlock(real(file), level);
}

int fileCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

int fileControl(sqlite3_file *file, int op, void *argument)
{
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}

int fileSectorSize(sqlite3_file *file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int fileShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
}

// In WAL mode a read transaction starts and ends with a lock on the shared memory.
int fileShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    forgetBlock(file);
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}

void fileShmBarrier(sqlite3_file *file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    return real(file)->pMethods->xFetch(real(file), offset, amount, page);
}

int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

const sqlite3_io_methods FileMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    ReadAheadFile &own = *reinterpret_cast<ReadAheadFile *>(file);
    own.base.pMethods = nullptr;
    own.real = reinterpret_cast<sqlite3_file *>(&own + 1);
    own.readAhead = nullptr;
    const int rc = platformVfs()->xOpen(platformVfs(), name, own.real, flags, outFlags);
    if (rc != SQLITE_OK || !own.real->pMethods)
        return rc;
    // The methods above pass on every method of version 3, which the platform's files have.
    if (own.real->pMethods->iVersion < 3) {
        own.real->pMethods->xClose(own.real);
        return SQLITE_CANTOPEN;
    }
    if (flags & SQLITE_OPEN_MAIN_DB)
        own.readAhead = new (std::nothrow) ReadAhead;
    own.base.pMethods = &FileMethods;
    return SQLITE_OK;
}

} // namespace

const char *ReadAheadVfsName()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        static sqlite3_vfs vfs = *platformVfs();
        vfs.szOsFile = int(sizeof(ReadAheadFile)) + platformVfs()->szOsFile;
        vfs.pNext = nullptr;
        vfs.zName = VfsName;
        vfs.xOpen = vfsOpen;
        sqlite3_vfs_register(&vfs, 0);
    });
    return VfsName;
}
