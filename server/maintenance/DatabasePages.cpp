/*
 * Copies a live SQLite database page by page into a PageReceiver by pointing the backup API at a
 * destination that exists only in a custom VFS. CopyDatabasePages fills a Destination and
 * registers it under a unique file name, then opens that name through the receiver VFS. vfsOpen
 * looks the name up in the registry and ties the file to the Destination. From then on the
 * ReceiverMethods forward page writes and reads to the receiver and track the page count. Any
 * exception they catch is parked in the Destination and rethrown after the connection is closed.
 */
#include "server/maintenance/DatabasePages.h"

#include "platform/db/WrappingVfs.h"
#include "server/maintenance/BackupErrors.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>

// The copy's destination is a database file that exists only to SQLite: a small VFS whose main
// database file hands every page written to the receiver and reads pages back from it. So the
// backup API reads each page of the source once and nothing is written twice.

namespace {

constexpr char VfsName[] = "dravenor-page-receiver";

// One copy's state, shared by CopyDatabasePages and the file methods. pageCount is the highest
// page written, lowered by truncation, and failure holds the first exception caught.
struct Destination
{
    PageReceiver *receiver = nullptr;
    quint32 pageSize = 0;
    quint32 pageCount = 0;
    std::exception_ptr failure;
};

// base comes first: SQLite hands the methods a pointer to the szOsFile bytes it allocated, and
// destinationOf casts that pointer back to this struct.
struct ReceiverFile
{
    sqlite3_file base;
    Destination *destination;
};

// Maps destination file names to their copies, so that vfsOpen, which gets only a name, can find
// its Destination. The lock covers copies that register or open concurrently.
QMutex registryLock;
QHash<QByteArray, Destination *> registry;

Destination &destinationOf(sqlite3_file *file)
{
    return *reinterpret_cast<ReceiverFile *>(file)->destination;
}

// Runs the action; an exception is kept for the caller of the copy and SQLite gets the code.
template <typename Action>
int guarded(Destination &destination, int failureCode, Action action)
{
    try {
        return action();
    } catch (...) {
        // Only the first exception is kept for rethrowing; SQLite itself sees only the returned
        // code.
        if (!destination.failure)
            destination.failure = std::current_exception();
        return failureCode;
    }
}

bool validPageSize(qint64 size)
{
    // Page sizes are powers of two from 512 to 65536. size & (size - 1) is zero only for a power
    // of two: 4096 & 4095 is 0, but 3000 & 2999 is not.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The destination's file: its pages are the receiver's, and only the copying connection ever sees it.
struct ReceiverMethods {
    static constexpr int Version = 1;
    static int xClose(sqlite3_file *) { return SQLITE_OK; }
    static int xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset);
    static int xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset);
    static int xTruncate(sqlite3_file *file, sqlite3_int64 size);
    static int xSync(sqlite3_file *, int) { return SQLITE_OK; }
    static int xFileSize(sqlite3_file *file, sqlite3_int64 *size);
    static int xLock(sqlite3_file *, int) { return SQLITE_OK; }
    static int xUnlock(sqlite3_file *, int) { return SQLITE_OK; }
    static int xCheckReservedLock(sqlite3_file *, int *reserved);
    static int xFileControl(sqlite3_file *, int, void *) { return SQLITE_NOTFOUND; }
    static int xSectorSize(sqlite3_file *) { return 4096; }
    static int xDeviceCharacteristics(sqlite3_file *) { return 0; }
};

int ReceiverMethods::xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    Destination &destination = destinationOf(file);
    return guarded(destination, SQLITE_IOERR_READ, [&] {
        char *out = static_cast<char *>(buffer);
        const qint64 pageSize = destination.pageSize;
        // Bytes past pageCount pages do not exist, so a read of a fresh destination with pageCount
        // 0 gets only zeros.
        const qint64 end = pageSize * destination.pageCount;
        QByteArray page(pageSize, Qt::Uninitialized);
        qint64 position = offset;
        while (position < offset + amount && position < end) {
            // Pages count from 1. With 4096-byte pages, offset 8192 is page 3, and 100 bytes at
            // offset 24 copy bytes 24 to 123 of page 1.
            const quint32 number = quint32(position / pageSize) + 1;
            destination.receiver->read(number, page.data());
            const qint64 within = position % pageSize;
            const qint64 size = std::min(pageSize - within, offset + amount - position);
            std::memcpy(out + (position - offset), page.constData() + within, size_t(size));
            position += size;
        }
        if (position == offset + amount)
            return SQLITE_OK;
        // SQLite expects the part beyond the end zeroed.
        std::memset(out + (position - offset), 0, size_t(offset + amount - position));
        // A short read with its tail zeroed tells SQLite that the file ends there, not that
        // reading failed.
        return SQLITE_IOERR_SHORT_READ;
    });
}

int ReceiverMethods::xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    Destination &destination = destinationOf(file);
    return guarded(destination, SQLITE_IOERR_WRITE, [&] {
        // Only whole pages at page boundaries map onto one page number; anything else throws,
        // guarded turns that into SQLITE_IOERR_WRITE, and the copy stops.
        if (quint32(amount) != destination.pageSize || offset % amount != 0)
            throw BackupFileError(
                QStringLiteral("The database copy wrote %1 bytes at byte %2, not a page.").arg(amount).arg(offset));
        const quint32 number = quint32(offset / amount) + 1;
        destination.receiver->write(number, static_cast<const char *>(buffer));
        // Pages may come in any order, so the count is the highest number seen: writing page 5
        // after page 7 leaves it at 7.
        destination.pageCount = std::max(destination.pageCount, number);
        return SQLITE_OK;
    });
}

int ReceiverMethods::xTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    Destination &destination = destinationOf(file);
    if (size % destination.pageSize != 0)
        return SQLITE_IOERR_TRUNCATE;
    // Truncation only shrinks or keeps the count. A size of 3 pages on a 5-page destination leaves
    // 3, while a larger size changes nothing.
    destination.pageCount = std::min(destination.pageCount, quint32(size / destination.pageSize));
    return SQLITE_OK;
}

int ReceiverMethods::xFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    const Destination &destination = destinationOf(file);
    *size = sqlite3_int64(destination.pageSize) * destination.pageCount;
    return SQLITE_OK;
}

int ReceiverMethods::xCheckReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // Cleared first so that SQLite does not call xClose on a file whose open failed.
    file->pMethods = nullptr;
    // Only the main database file of a registered name can be opened here.
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB))
        return SQLITE_CANTOPEN;
    const QMutexLocker lock(&registryLock);
    Destination *destination = registry.value(QByteArray(name));
    if (!destination)
        return SQLITE_CANTOPEN;
    reinterpret_cast<ReceiverFile *>(file)->destination = destination;
    file->pMethods = db::ioMethodsOf<ReceiverMethods>();
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *, int)
{
    // Nothing is ever stored under another file, so a delete has nothing to do.
    return SQLITE_OK;
}

// No journal or log of the destination ever exists.
int vfsAccess(sqlite3_vfs *, const char *, int, int *result)
{
    *result = 0;
    return SQLITE_OK;
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    // Names stay exactly as given, because vfsOpen uses them as registry keys and a changed name
    // would not be found.
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

sqlite3_vfs &receiverVfs()
{
    static sqlite3_vfs vfs;
    static std::once_flag registered;
    // Registered once per process and not as the default VFS, so only connections that name it use
    // it.
    std::call_once(registered, [] {
        // Randomness, time and sleeping come from the platform's own VFS.
        vfs = *db::platformVfs();
        // With iVersion 1, SQLite uses only the version-1 members of the copied struct.
        vfs.iVersion = 1;
        // SQLite allocates this many bytes per open file, leaving room for the destination pointer
        // after base.
        vfs.szOsFile = int(sizeof(ReceiverFile));
        vfs.pNext = nullptr;
        vfs.zName = VfsName;
        vfs.pAppData = nullptr;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs;
}

// The destination under a name of its own for as long as the copy runs.
class RegisteredDestination
{
public:
    explicit RegisteredDestination(Destination &destination)
    {
        static std::atomic<quint64> counter{0};
        // The atomic counter gives each concurrent copy a distinct name, ending in -1, -2 and so
        // on.
        m_name = QByteArrayLiteral("/dravenor-pages-") + QByteArray::number(++counter);
        const QMutexLocker lock(&registryLock);
        registry.insert(m_name, &destination);
    }
    ~RegisteredDestination()
    {
        const QMutexLocker lock(&registryLock);
        registry.remove(m_name);
    }
    RegisteredDestination(const RegisteredDestination &) = delete;
    RegisteredDestination &operator=(const RegisteredDestination &) = delete;

    const QByteArray &name() const { return m_name; }

private:
    QByteArray m_name;
};

} // namespace

quint32 CopyDatabasePages(sqlite3 *source, quint32 pageSize, PageReceiver &receiver)
{
    if (!validPageSize(pageSize))
        throw BackupFileError(QStringLiteral("The database has no valid page size."));
    Destination destination;
    destination.pageSize = pageSize;
    destination.receiver = &receiver;
    // The registration lasts until the function returns, so the name is still present when the
    // open below looks it up, and it is removed only after the connection has been closed.
    const RegisteredDestination registered(destination);
    sqlite3 *target = nullptr;
    int rc = sqlite3_open_v2(registered.name().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             receiverVfs().zName);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(target, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *copy = sqlite3_backup_init(target, "main", source, "main");
        if (!copy) {
            rc = sqlite3_errcode(target);
        } else {
            // One step: every page in one read transaction.
            rc = sqlite3_backup_step(copy, -1);
            const int finished = sqlite3_backup_finish(copy);
            // After SQLITE_DONE the result of finish decides the outcome; otherwise the step's
            // error stands.
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    // The message is read before the close below frees the connection. Without a connection, only
    // the code's text is available.
    const QString error = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    sqlite3_close_v2(target);
    // An exception from the receiver or from a rejected write takes precedence over the SQLite
    // code it caused.
    if (destination.failure)
        std::rethrow_exception(destination.failure);
    if (rc != SQLITE_OK)
        throw BackupFileError(QStringLiteral("Cannot copy the database: %1").arg(error));
    // A copy that wrote no page at all is refused.
    if (destination.pageCount == 0)
        throw BackupFileError(QStringLiteral("The database copy holds no pages."));
    return destination.pageCount;
}
