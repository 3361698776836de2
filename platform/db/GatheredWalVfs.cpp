#include "platform/db/GatheredWalVfs.h"

#include "platform/db/WrappingVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>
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
// A database file grows by this much at a time when a commit needs room in it.
constexpr int DatabaseChunkBytes = 1 << 20;

std::atomic<std::uint64_t> roomRefused{0};

int countRefusal(int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        ++roomRefused;
    return rc;
}

// The database's size in pages that a frame's header gives: not zero for a commit's last frame.
std::uint32_t commitPagesOf(const void *bytes, int amount)
{
    if (amount != FrameHeaderSize)
        return 0;
    const auto *header = static_cast<const unsigned char *>(bytes);
    return std::uint32_t(header[4]) << 24 | std::uint32_t(header[5]) << 16 | std::uint32_t(header[6]) << 8 | header[7];
}

// The bytes written to a log and not yet in the file: a run that starts at start.
struct Gathered {
    std::vector<char> bytes;
    sqlite3_int64 start = 0;
    // The last write was the header of a commit's last frame: its page completes the commit of
    // a database of that many pages.
    bool commitPageNext = false;
    std::uint32_t commitPages = 0;
    // The commit's frames are in the file, up to commitEnd. Until its sync, or the next
    // transaction's first write (at commitEnd, or at the head of a log that starts again), what
    // SQLite writes (checksums it mends in frames written earlier) goes straight on.
    bool committed = false;
    sqlite3_int64 commitEnd = 0;

    sqlite3_int64 end() const { return start + sqlite3_int64(bytes.size()); }
};

// A log or a main database file.
struct ShimFile {
    WrappedFile head;
    // A log's: what it gathered, and its database's file (the platform's), when it was found.
    Gathered *gathered;
    sqlite3_file *database;
};

ShimFile &own(sqlite3_file *file)
{
    return *reinterpret_cast<ShimFile *>(file);
}

// The main database files open through this VFS by their name, so that a log finds its
// database's file: SQLite names a log in the same allocation as its database, and
// sqlite3_filename_database() leads from the one to the other.
std::mutex databasesMutex;
std::unordered_map<const char *, sqlite3_file *> openDatabases;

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
        rc = countRefusal(
            PassThrough::xWrite(file, gathered.bytes.data() + done, amount, gathered.start + sqlite3_int64(done)));
    }
    gathered.bytes.clear();
    gathered.commitPageNext = false;
    if (gathered.bytes.capacity() > KeptCapacity)
        std::vector<char>().swap(gathered.bytes);
    return rc;
}

// Makes room in the database file for every page of a commit's database before the commit is
// written, so that copying the log into the file never needs room that the disk may no longer
// have: a log that filled the disk can then always be copied in and cut.
int takeDatabaseRoom(sqlite3_file *file, sqlite3_int64 bytes)
{
    sqlite3_file *database = own(file).database;
    if (!database)
        return SQLITE_OK;
    const int rc = database->pMethods->xFileControl(database, SQLITE_FCNTL_SIZE_HINT, &bytes);
    return rc == SQLITE_OK || rc == SQLITE_NOTFOUND ? SQLITE_OK : countRefusal(SQLITE_FULL);
}

// A log's methods: a write is gathered, and a read, a fetch, its size, a file control, a truncate,
// a sync and a close first write what was gathered. Locks and the shared memory pass on as they are.
struct LogMethods : PassThrough {
    static int xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset);
    static int xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset);
    static int xFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page);
    static int xFileSize(sqlite3_file *file, sqlite3_int64 *size);
    static int xFileControl(sqlite3_file *file, int op, void *argument);
    static int xTruncate(sqlite3_file *file, sqlite3_int64 size);
    static int xSync(sqlite3_file *file, int flags);
    static int xClose(sqlite3_file *file);
};

int LogMethods::xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    Gathered &gathered = *own(file).gathered;
    if (gathered.committed && offset != gathered.commitEnd && offset != 0)
        return countRefusal(PassThrough::xWrite(file, buffer, amount, offset));
    gathered.committed = false;
    if (!gathered.bytes.empty()
        && (offset != gathered.end() || gathered.bytes.size() + size_t(amount) > MostGathered)) {
        if (const int rc = writeGathered(file); rc != SQLITE_OK)
            return rc;
    }
    if (amount > MostInOneWrite)
        return countRefusal(PassThrough::xWrite(file, buffer, amount, offset));
    if (gathered.bytes.empty())
        gathered.start = offset;
    const auto *bytes = static_cast<const char *>(buffer);
    gathered.bytes.insert(gathered.bytes.end(), bytes, bytes + amount);
    if (gathered.commitPageNext) {
        if (const int rc = takeDatabaseRoom(file, sqlite3_int64(gathered.commitPages) * amount); rc != SQLITE_OK) {
            gathered.bytes.clear();
            gathered.commitPageNext = false;
            return rc;
        }
        gathered.committed = true;
        gathered.commitEnd = gathered.end();
        return writeGathered(file);
    }
    gathered.commitPages = commitPagesOf(buffer, amount);
    gathered.commitPageNext = gathered.commitPages != 0;
    return SQLITE_OK;
}

int LogMethods::xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return PassThrough::xRead(file, buffer, amount, offset);
}

int LogMethods::xTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return PassThrough::xTruncate(file, size);
}

int LogMethods::xSync(sqlite3_file *file, int flags)
{
    own(file).gathered->committed = false;
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return PassThrough::xSync(file, flags);
}

int LogMethods::xFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return PassThrough::xFileSize(file, size);
}

int LogMethods::xFileControl(sqlite3_file *file, int op, void *argument)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return PassThrough::xFileControl(file, op, argument);
}

int LogMethods::xClose(sqlite3_file *file)
{
    const int written = writeGathered(file);
    const int rc = PassThrough::xClose(file);
    delete own(file).gathered;
    own(file).gathered = nullptr;
    return written != SQLITE_OK ? written : rc;
}

int LogMethods::xFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    if (const int rc = writeGathered(file); rc != SQLITE_OK)
        return rc;
    return PassThrough::xFetch(file, offset, amount, page);
}

// A main database's file is the platform's, known to the logs while it is open.
struct DatabaseMethods : PassThrough {
    static int xClose(sqlite3_file *file);
};

int DatabaseMethods::xClose(sqlite3_file *file)
{
    {
        std::lock_guard lock(databasesMutex);
        const auto it = openDatabases.find(own(file).head.database);
        if (it != openDatabases.end() && it->second == realFile(file))
            openDatabases.erase(it);
    }
    return PassThrough::xClose(file);
}

// Opens the platform's file behind the header, with nothing yet gathered or found.
int openShim(ShimFile &shim, sqlite3_filename name, int flags, int *outFlags)
{
    shim.gathered = nullptr;
    shim.database = nullptr;
    return openBehind(shim, name, flags, outFlags);
}

int openLog(sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    ShimFile &log = own(file);
    if (const int rc = openShim(log, name, flags, outFlags); rc != SQLITE_OK || !log.head.real->pMethods)
        return rc;
    log.gathered = new (std::nothrow) Gathered;
    if (!log.gathered) {
        log.head.real->pMethods->xClose(log.head.real);
        return SQLITE_NOMEM;
    }
    {
        std::lock_guard lock(databasesMutex);
        const auto it = openDatabases.find(sqlite3_filename_database(name));
        log.database = it != openDatabases.end() ? it->second : nullptr;
    }
    log.head.base.pMethods = ioMethodsOf<LogMethods>();
    return SQLITE_OK;
}

int openDatabase(sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    ShimFile &database = own(file);
    if (const int rc = openShim(database, name, flags, outFlags); rc != SQLITE_OK || !database.head.real->pMethods)
        return rc;
    // The file then grows by whole chunks when a commit makes room in it, few times and in one
    // piece on the disk.
    int chunk = DatabaseChunkBytes;
    database.head.real->pMethods->xFileControl(database.head.real, SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    {
        std::lock_guard lock(databasesMutex);
        openDatabases[name] = database.head.real;
    }
    database.head.base.pMethods = ioMethodsOf<DatabaseMethods>();
    return SQLITE_OK;
}

// Logs and main databases are opened behind the methods above; every other file is the
// platform's own, opened in place with its own methods.
int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (name && (flags & SQLITE_OPEN_WAL))
        return openLog(name, file, flags, outFlags);
    if (name && (flags & SQLITE_OPEN_MAIN_DB))
        return openDatabase(name, file, flags, outFlags);
    return platformVfs()->xOpen(platformVfs(), name, file, flags, outFlags);
}

} // namespace

std::uint64_t roomRefusals()
{
    return roomRefused.load();
}

const char *gatheredWalVfsName()
{
    static WrappingVfs vfs(VfsName, sizeof(ShimFile), vfsOpen);
    return vfs.name();
}

} // namespace db
