#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <type_traits>

namespace db {

// The pieces of a VFS that wraps the platform's own: each file it wraps opens the platform's file
// behind a header of its own and passes every call on to it, but for the calls the wrapper changes.

// The platform's own VFS, the one SQLite opens files with by default.
sqlite3_vfs *platformVfs();

struct WalIndexUse;

// What a wrapper's file starts with (its first member, named head). The platform's file follows
// the wrapper's whole file in the same allocation.
struct WrappedFile {
    sqlite3_file base;
    sqlite3_file *real;
    // A main database file's name, as the engine gave it; null for other files.
    const char *database;
    // A main database file's use of its log's index (SharedWalIndex.h), from its first map on.
    WalIndexUse *walIndex;
};

// The platform's file behind a wrapper's file.
inline sqlite3_file *realFile(sqlite3_file *file)
{
    return reinterpret_cast<WrappedFile *>(file)->real;
}

// Opens the platform's file at real, behind the wrapper's file that head starts; the wrapper's
// methods stay unset. Answers what the platform answered, or SQLITE_CANTOPEN (the platform's file
// closed again) when its methods are older than version 3, all of which PassThrough passes on.
int openBehind(WrappedFile &head, sqlite3_file *real, sqlite3_filename name, int flags, int *outFlags);

template <typename File>
int openBehind(File &file, sqlite3_filename name, int flags, int *outFlags)
{
    static_assert(std::is_standard_layout_v<File> && offsetof(File, head) == 0, "a wrapper's file starts with head");
    return openBehind(file.head, reinterpret_cast<sqlite3_file *>(&file + 1), name, flags, outFlags);
}

// The methods of version 3, each passing the call on to the platform's file, but for the index of
// the write-ahead log, which every wrapped main database file keeps in memory (SharedWalIndex.h)
// rather than in a mapped file beside the database. A wrapper's methods derive from it and hide
// only the ones they change.
struct PassThrough {
    static constexpr int Version = 3;
    static int xClose(sqlite3_file *file);
    static int xRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset);
    static int xWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset);
    static int xTruncate(sqlite3_file *file, sqlite3_int64 size);
    static int xSync(sqlite3_file *file, int flags);
    static int xFileSize(sqlite3_file *file, sqlite3_int64 *size);
    static int xLock(sqlite3_file *file, int level);
    static int xUnlock(sqlite3_file *file, int level);
    static int xCheckReservedLock(sqlite3_file *file, int *reserved);
    static int xFileControl(sqlite3_file *file, int op, void *argument);
    static int xSectorSize(sqlite3_file *file);
    static int xDeviceCharacteristics(sqlite3_file *file);
    static int xShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory);
    static int xShmLock(sqlite3_file *file, int offset, int count, int flags);
    static void xShmBarrier(sqlite3_file *file);
    static int xShmUnmap(sqlite3_file *file, int deleteFlag);
    static int xFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page);
    static int xUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page);
};

// The table SQLite takes of a set of methods: a class whose static members bear the names of
// sqlite3_io_methods's, as many as its Version has (PassThrough's, or a file's own).
template <typename Methods>
const sqlite3_io_methods *ioMethodsOf()
{
    static constexpr sqlite3_io_methods table = [] {
        sqlite3_io_methods methods{};
        methods.iVersion = Methods::Version;
        methods.xClose = Methods::xClose;
        methods.xRead = Methods::xRead;
        methods.xWrite = Methods::xWrite;
        methods.xTruncate = Methods::xTruncate;
        methods.xSync = Methods::xSync;
        methods.xFileSize = Methods::xFileSize;
        methods.xLock = Methods::xLock;
        methods.xUnlock = Methods::xUnlock;
        methods.xCheckReservedLock = Methods::xCheckReservedLock;
        methods.xFileControl = Methods::xFileControl;
        methods.xSectorSize = Methods::xSectorSize;
        methods.xDeviceCharacteristics = Methods::xDeviceCharacteristics;
        if constexpr (Methods::Version >= 2) {
            methods.xShmMap = Methods::xShmMap;
            methods.xShmLock = Methods::xShmLock;
            methods.xShmBarrier = Methods::xShmBarrier;
            methods.xShmUnmap = Methods::xShmUnmap;
        }
        if constexpr (Methods::Version >= 3) {
            methods.xFetch = Methods::xFetch;
            methods.xUnfetch = Methods::xUnfetch;
        }
        return methods;
    }();
    return &table;
}

// A VFS that is the platform's own but opens every file with open, a file taking headerSize bytes
// (the wrapper's file) before the platform's. It is registered under name when made, and must
// live as long as the process.
class WrappingVfs
{
public:
    using Open = int (*)(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags);

    WrappingVfs(const char *name, std::size_t headerSize, Open open);
    WrappingVfs(const WrappingVfs &) = delete;
    WrappingVfs &operator=(const WrappingVfs &) = delete;

    const char *name() const { return m_vfs.zName; }

private:
    sqlite3_vfs m_vfs;
};

} // namespace db
