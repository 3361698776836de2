#include "platform/db/GatheredWalVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace db {
namespace {

constexpr char VfsName[] = "dravenor-gathered-wal";
// A frame's header: page number, then the database's size in pages for the last frame of a
// commit and zero for every other frame, then salts and checksums.
constexpr int FrameHeaderSize = 24;
// A transaction larger than this (the cache spilling in a long import) goes out in pieces.
constexpr size_t MostGathered = 4 << 20;
// What a log's buffer may keep between commits.
constexpr size_t KeptCapacity = 1 << 20;
// The platform's files take fewer than 128 KiB in one write.
constexpr int MostInOneWrite = 0x1f000;

sqlite3_vfs *platformVfs()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

bool isCommitFrameHeader(const void *bytes, int amount)
{
    if (amount != FrameHeaderSize)
        return false;
    const auto *header = static_cast<const unsigned char *>(bytes);
    return (header[4] | header[5] | header[6] | header[7]) != 0;
}

// The bytes written to a log and not yet in the file: a run that starts at start.
struct Gathered {
    std::vector<char> bytes;
    sqlite3_int64 start = 0;
    // The last write was the header of a commit's last frame: its page completes the commit.
    bool commitPageNext = false;
    // The commit's frames are in the file, up to commitEnd. Until its sync, or the next
    // transaction's first write (at commitEnd, or at the head of a log that starts again), what
    // SQLite writes (checksums it mends in frames written earlier) goes straight on.
    bool committed = false;
    sqlite3_int64 commitEnd = 0;

    sqlite3_int64 end() const { return start + sqlite3_int64(bytes.size()); }
};

// The platform's file follows this header in the same allocation.
struct LogFile {
    sqlite3_file base;
    sqlite3_file *real;
    Gathered *gathered;
};

LogFile &own(sqlite3_file *file)
{
    return *reinterpret_cast<LogFile *>(file);
}

sqlite3_file *real(sqlite3_file *file)
{
    return own(file).real;
}

// Writes what was gathered in one write. What did not reach the file is dropped either way:
// SQLite fails the transaction, and its frames must not be written later.
int writeGathered(sqlite3_file *file)
{
    Gathered &gathered = *own(file).gathered;
    if (gathered.bytes.empty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    for (size_t done = 0; done < gathered.bytes.size() && rc == SQLITE_OK; done += MostInOneWrite) {
        const int amount = int(std::min(gathered.bytes.size() - done, size_t(MostInOneWrite)));
        rc = real(file)->pMethods->xWrite(real(file), gathered.bytes.data() + done, amount,
                                          gathered.start + sqlite3_int64(done));
    }
    gathered.bytes.clear();
    gathered.commitPageNext = false;
    if (gathered.bytes.capacity() > KeptCapacity)
        std::vector<char>().swap(gathered.bytes);
    return rc;
}

int logWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    Gathered &gathered = *own(file).gathered;
    if (gathered.committed && offset != gathered.commitEnd && offset != 0)
        return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    gathered.committed = false;
    if (!gathered.bytes.empty()
        && (offset != gathered.end() || gathered.bytes.size() + size_t(amount) > MostGathered)) {
        if (const int rc = writeGathered(file); rc != SQLITE_OK)
            return rc;
    }
    if (amount > MostInOneWrite)
        return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    if (gathered.bytes.empty())
        gathered.start = offset;
    const auto *bytes = static_cast<const char *>(buffer);
    gathered.bytes.insert(gathered.bytes.end(), bytes, bytes + amount);
    if (gathered.commitPageNext) {
        gathered.committed = true;
        gathered.commitEnd = gathered.end();
        return writeGathered(file);
    }
    gathered.commitPageNext = isCommitFrameHeader(buffer, amount);
    return SQLITE_OK;
}

int logRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}

int logTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xTruncate(real(file), size);
}

int logSync(sqlite3_file *file, int flags)
{
    own(file).gathered->committed = false;
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xSync(real(file), flags);
}

int logFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xFileSize(real(file), size);
}

int logFileControl(sqlite3_file *file, int op, void *argument)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}

int logClose(sqlite3_file *file)
{
    const int written = writeGathered(file);
    const int rc = real(file)->pMethods->xClose(real(file));
    delete own(file).gathered;
    own(file).gathered = nullptr;
    return written != SQLITE_OK ? written : rc;
}

int logLock(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xLock(real(file), level);
}

int logUnlock(sqlite3_file *file, int level)
{
    return real(file)->pMethods->xUnlock(real(file), level);
}

int logCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), reserved);
}

int logSectorSize(sqlite3_file *file)
{
    return real(file)->pMethods->xSectorSize(real(file));
}

int logDeviceCharacteristics(sqlite3_file *file)
{
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}

int logShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, memory);
}

int logShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return real(file)->pMethods->xShmLock(real(file), offset, count, flags);
}

void logShmBarrier(sqlite3_file *file)
{
    real(file)->pMethods->xShmBarrier(real(file));
}

int logShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

int logFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return real(file)->pMethods->xFetch(real(file), offset, amount, page);
}

int logUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return real(file)->pMethods->xUnfetch(real(file), offset, page);
}

const sqlite3_io_methods LogMethods = {
    3,
    logClose,
    logRead,
    logWrite,
    logTruncate,
    logSync,
    logFileSize,
    logLock,
    logUnlock,
    logCheckReservedLock,
    logFileControl,
    logSectorSize,
    logDeviceCharacteristics,
    logShmMap,
    logShmLock,
    logShmBarrier,
    logShmUnmap,
    logFetch,
    logUnfetch,
};

// Every file but a log is the platform's own, opened in place with its own methods.
int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (!(flags & SQLITE_OPEN_WAL))
        return platformVfs()->xOpen(platformVfs(), name, file, flags, outFlags);

    LogFile &log = own(file);
    log.base.pMethods = nullptr;
    log.real = reinterpret_cast<sqlite3_file *>(&log + 1);
    log.gathered = nullptr;
    const int rc = platformVfs()->xOpen(platformVfs(), name, log.real, flags, outFlags);
    if (rc != SQLITE_OK || !log.real->pMethods)
        return rc;
    // The methods above pass on every method of version 3, which the platform's files have.
    const bool passable = log.real->pMethods->iVersion >= 3;
    log.gathered = passable ? new (std::nothrow) Gathered : nullptr;
    if (!log.gathered) {
        log.real->pMethods->xClose(log.real);
        return passable ? SQLITE_NOMEM : SQLITE_CANTOPEN;
    }
    log.base.pMethods = &LogMethods;
    return SQLITE_OK;
}

} // namespace

const char *gatheredWalVfsName()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        static sqlite3_vfs vfs = *platformVfs();
        vfs.szOsFile = int(sizeof(LogFile)) + platformVfs()->szOsFile;
        vfs.pNext = nullptr;
        vfs.zName = VfsName;
        vfs.xOpen = vfsOpen;
        sqlite3_vfs_register(&vfs, 0);
    });
    return VfsName;
}

} // namespace db
