#include "platform/db/SharedWalIndex.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace db {
namespace {

// The engine's eight locks of the index lie on the bytes from 120 on; the byte after them is held
// by every connection that has the index open, and alone by the first while it sets it up.
constexpr off_t FirstLockByte = 120;
constexpr off_t InUseByte = 128;
constexpr off_t LockBytes = InUseByte - FirstLockByte + 1;

using FileKey = std::pair<dev_t, ino_t>;

bool setLock(int file, short type, off_t start, off_t length)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    while (::fcntl(file, F_OFD_SETLK, &lock) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool heldElsewhere()
{
    return errno == EAGAIN || errno == EACCES;
}

std::string indexFileName(const FileKey &file)
{
    char name[96];
    std::snprintf(name, sizeof name, "/dev/shm/dravenor-wal-index-%u-%llx-%llx", unsigned(::geteuid()),
                  static_cast<unsigned long long>(file.first), static_cast<unsigned long long>(file.second));
    return name;
}

} // namespace

// The index of one database file as this process uses it.
struct SharedWalIndex {
    FileKey file;
    std::string indexFile;
    std::string guardFile;
    // Holds a read lock on InUseByte while the process uses the index.
    int index = -1;
    // The "-shm" file beside the database, empty, with read locks on the engine's lock bytes.
    int guard = -1;
    int uses = 0;
    std::mutex mutex;
    int regionSize = 0;
    std::vector<void *> regions;

    ~SharedWalIndex()
    {
        for (void *region : regions)
            ::munmap(region, size_t(regionSize));
        for (const int file : {index, guard})
            if (file >= 0)
                ::close(file);
    }
};

struct WalIndexUse {
    SharedWalIndex *index = nullptr;
    // The connection's own description of the index file, for its locks.
    int locks = -1;
};

namespace {

std::mutex indexesMutex;
std::map<FileKey, std::unique_ptr<SharedWalIndex>> indexes;

// Keeps programs that use the engine's own index file off the database: SQLITE_BUSY when one uses
// it now.
int guardEngineIndex(SharedWalIndex &shared, mode_t mode)
{
    shared.guard = ::open(shared.guardFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
    if (shared.guard < 0)
        return SQLITE_IOERR_SHMOPEN;
    if (!setLock(shared.guard, F_RDLCK, FirstLockByte, LockBytes))
        return heldElsewhere() ? SQLITE_BUSY : SQLITE_IOERR_SHMLOCK;
    struct stat status {};
    if (::fstat(shared.guard, &status) != 0)
        return SQLITE_IOERR_SHMOPEN;
    if (status.st_size == 0)
        return SQLITE_OK;
    // An index that such a program left, or uses now: when no one else holds its locks, it is left
    // over and goes.
    if (!setLock(shared.guard, F_WRLCK, FirstLockByte, LockBytes))
        return heldElsewhere() ? SQLITE_BUSY : SQLITE_IOERR_SHMLOCK;
    if (::ftruncate(shared.guard, 0) != 0)
        return SQLITE_IOERR_SHMOPEN;
    return setLock(shared.guard, F_RDLCK, FirstLockByte, LockBytes) ? SQLITE_OK : SQLITE_IOERR_SHMLOCK;
}

// Opens the index file; the first to open it sets it up afresh, as the engine does with its own.
int openIndex(SharedWalIndex &shared)
{
    shared.index = ::open(shared.indexFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat status {};
    if (shared.index < 0 || ::fstat(shared.index, &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_uid != ::geteuid())
        return SQLITE_IOERR_SHMOPEN;
    if (setLock(shared.index, F_WRLCK, InUseByte, 1)) {
        if (::ftruncate(shared.index, 0) != 0)
            return SQLITE_IOERR_SHMOPEN;
    } else if (!heldElsewhere()) {
        return SQLITE_IOERR_SHMLOCK;
    }
    if (!setLock(shared.index, F_RDLCK, InUseByte, 1))
        return heldElsewhere() ? SQLITE_BUSY : SQLITE_IOERR_SHMLOCK;
    return SQLITE_OK;
}

int attach(WalIndexUse *&use, const char *database)
{
    struct stat status {};
    if (!database || ::stat(database, &status) != 0)
        return SQLITE_IOERR_SHMOPEN;
    const FileKey file{status.st_dev, status.st_ino};
    const std::lock_guard lock(indexesMutex);
    std::unique_ptr<SharedWalIndex> &shared = indexes[file];
    if (!shared) {
        auto made = std::make_unique<SharedWalIndex>();
        made->file = file;
        made->indexFile = indexFileName(file);
        made->guardFile = std::string(database) + "-shm";
        int rc = guardEngineIndex(*made, status.st_mode & 0777);
        if (rc == SQLITE_OK)
            rc = openIndex(*made);
        if (rc != SQLITE_OK) {
            indexes.erase(file);
            return rc;
        }
        shared = std::move(made);
    }
    const int locks = ::open(shared->indexFile.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (locks < 0) {
        if (shared->uses == 0)
            indexes.erase(file);
        return SQLITE_IOERR_SHMOPEN;
    }
    ++shared->uses;
    use = new WalIndexUse{shared.get(), locks};
    return SQLITE_OK;
}

// Maps the regions up to the one asked for that the file holds, or, to extend, takes them whole in
// the file first.
int mapRegions(SharedWalIndex &shared, int region, bool extend)
{
    const off_t wanted = off_t(region + 1) * shared.regionSize;
    struct stat status {};
    if (::fstat(shared.index, &status) != 0)
        return SQLITE_IOERR_SHMSIZE;
    if (status.st_size < wanted) {
        if (!extend)
            return SQLITE_OK;
        if (::fallocate(shared.index, 0, 0, wanted) != 0)
            return SQLITE_IOERR_SHMSIZE;
    }
    while (int(shared.regions.size()) <= region) {
        void *mapped = ::mmap(nullptr, size_t(shared.regionSize), PROT_READ | PROT_WRITE, MAP_SHARED, shared.index,
                              off_t(shared.regions.size()) * shared.regionSize);
        if (mapped == MAP_FAILED)
            return SQLITE_IOERR_SHMMAP;
        shared.regions.push_back(mapped);
    }
    return SQLITE_OK;
}

} // namespace

int mapWalIndex(WalIndexUse *&use, const char *database, int region, int regionSize, bool extend,
                void volatile **memory)
{
    *memory = nullptr;
    if (!use) {
        if (const int rc = attach(use, database); rc != SQLITE_OK)
            return rc;
    }
    SharedWalIndex &shared = *use->index;
    const std::lock_guard lock(shared.mutex);
    if (shared.regionSize == 0)
        shared.regionSize = regionSize;
    if (regionSize != shared.regionSize)
        return SQLITE_IOERR_SHMSIZE;
    int rc = SQLITE_OK;
    if (region >= int(shared.regions.size()))
        rc = mapRegions(shared, region, extend);
    if (region < int(shared.regions.size()))
        *memory = shared.regions[size_t(region)];
    return rc;
}

int lockWalIndex(WalIndexUse *use, int offset, int count, int flags)
{
    if (!use || offset < 0 || count < 1 || offset + count > SQLITE_SHM_NLOCK)
        return SQLITE_IOERR_SHMLOCK;
    const short type = (flags & SQLITE_SHM_UNLOCK) ? F_UNLCK : (flags & SQLITE_SHM_EXCLUSIVE) ? F_WRLCK : F_RDLCK;
    if (setLock(use->locks, type, FirstLockByte + offset, count))
        return SQLITE_OK;
    return heldElsewhere() ? SQLITE_BUSY : SQLITE_IOERR_SHMLOCK;
}

void walIndexBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

int unmapWalIndex(WalIndexUse *&use, bool deleteFile)
{
    if (!use)
        return SQLITE_OK;
    const std::unique_ptr<WalIndexUse> leaving(std::exchange(use, nullptr));
    ::close(leaving->locks);
    const std::lock_guard lock(indexesMutex);
    SharedWalIndex &shared = *leaving->index;
    if (--shared.uses > 0)
        return SQLITE_OK;
    // The files go before their locks, so that no one finds them unlocked in between.
    if (deleteFile) {
        ::unlink(shared.indexFile.c_str());
        ::unlink(shared.guardFile.c_str());
    }
    indexes.erase(shared.file);
    return SQLITE_OK;
}

std::string walIndexFileOf(const std::string &database)
{
    struct stat status {};
    if (::stat(database.c_str(), &status) != 0)
        return {};
    return indexFileName({status.st_dev, status.st_ino});
}

} // namespace db
