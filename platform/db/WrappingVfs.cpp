/*
 * Opens the platform's file behind a wrapper's header and passes each call on to that file. The
 * exceptions are the calls on the log's index, which go to the SharedWalIndex functions with the
 * main database's name. openBehind fills the header before the platform's xOpen runs. WrappingVfs
 * copies the platform's VFS, widens each file by the header and registers the copy under its own
 * name.
 */
#include "platform/db/WrappingVfs.h"

#include "platform/db/SharedWalIndex.h"

namespace db {

sqlite3_vfs *platformVfs()
{
    // Looked up once, on the first call. A null name asks SQLite for its default VFS, and the
    // wrapper registers itself as non-default, so this stays the platform's.
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

int openBehind(WrappedFile &head, sqlite3_file *real, sqlite3_filename name, int flags, int *outFlags)
{
    // The header is set before the platform's open. pMethods stays null so that SQLite calls no
    // xClose on a failed open, and walIndex stays null until the first xShmMap.
    head.base.pMethods = nullptr;
    head.real = real;
    // xShmMap hands this name to mapWalIndex; journals, logs and other files carry null.
    head.database = (flags & SQLITE_OPEN_MAIN_DB) ? name : nullptr;
    head.walIndex = nullptr;
    const int rc = platformVfs()->xOpen(platformVfs(), name, real, flags, outFlags);
    // A success that left the platform's methods null is passed on as it is, since there is
    // nothing to close.
    if (rc != SQLITE_OK || !real->pMethods)
        return rc;
    // PassThrough forwards xFetch and xUnfetch, which only version 3 has, so an older platform
    // file is closed again and refused.
    if (real->pMethods->iVersion < PassThrough::Version) {
        real->pMethods->xClose(real);
        return SQLITE_CANTOPEN;
    }
    return SQLITE_OK;
}

int PassThrough::xClose(sqlite3_file *file)
{
    // The index use is dropped without deleting anything before the platform's file closes.
    unmapWalIndex(reinterpret_cast<WrappedFile *>(file)->walIndex, false);
    return realFile(file)->pMethods->xClose(realFile(file));
}

int PassThrough::xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return realFile(file)->pMethods->xRead(realFile(file), buffer, amount, offset);
}

int PassThrough::xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    return realFile(file)->pMethods->xWrite(realFile(file), buffer, amount, offset);
}

int PassThrough::xTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return realFile(file)->pMethods->xTruncate(realFile(file), size);
}

int PassThrough::xSync(sqlite3_file *file, int flags)
{
    return realFile(file)->pMethods->xSync(realFile(file), flags);
}

int PassThrough::xFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return realFile(file)->pMethods->xFileSize(realFile(file), size);
}

int PassThrough::xLock(sqlite3_file *file, int level)
{
    return realFile(file)->pMethods->xLock(realFile(file), level);
}

int PassThrough::xUnlock(sqlite3_file *file, int level)
{
    return realFile(file)->pMethods->xUnlock(realFile(file), level);
}

int PassThrough::xCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return realFile(file)->pMethods->xCheckReservedLock(realFile(file), reserved);
}

int PassThrough::xFileControl(sqlite3_file *file, int op, void *argument)
{
    return realFile(file)->pMethods->xFileControl(realFile(file), op, argument);
}

int PassThrough::xSectorSize(sqlite3_file *file)
{
    return realFile(file)->pMethods->xSectorSize(realFile(file));
}

int PassThrough::xDeviceCharacteristics(sqlite3_file *file)
{
    return realFile(file)->pMethods->xDeviceCharacteristics(realFile(file));
}

int PassThrough::xShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    // The shm calls never reach the platform's file, and head.walIndex is filled in by the first
    // map.
    WrappedFile &head = *reinterpret_cast<WrappedFile *>(file);
    return mapWalIndex(head.walIndex, head.database, region, size, extend != 0, memory);
}

int PassThrough::xShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return lockWalIndex(reinterpret_cast<WrappedFile *>(file)->walIndex, offset, count, flags);
}

void PassThrough::xShmBarrier(sqlite3_file *)
{
    walIndexBarrier();
}

int PassThrough::xShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return unmapWalIndex(reinterpret_cast<WrappedFile *>(file)->walIndex, deleteFlag != 0);
}

int PassThrough::xFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    return realFile(file)->pMethods->xFetch(realFile(file), offset, amount, page);
}

int PassThrough::xUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return realFile(file)->pMethods->xUnfetch(realFile(file), offset, page);
}

// Starting from a copy of the platform's VFS makes every method but xOpen the platform's own.
// szOsFile grows by the header, so SQLite allocates the wrapper's file and the platform's in one
// block, as openBehind's &file + 1 expects. pNext is cleared before registering links the copy in.
WrappingVfs::WrappingVfs(const char *name, std::size_t headerSize, Open open) : m_vfs(*platformVfs())
{
    m_vfs.szOsFile = int(headerSize) + platformVfs()->szOsFile;
    m_vfs.pNext = nullptr;
    m_vfs.zName = name;
    m_vfs.xOpen = open;
    sqlite3_vfs_register(&m_vfs, 0);
}

} // namespace db
