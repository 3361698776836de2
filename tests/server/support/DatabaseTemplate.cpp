/*
 * Gives a test's database the template's content in one of two ways: a plain file copy for a new
 * file, or SQLite's online backup for a file that a server may hold open. Open wraps
 * sqlite3_open_v2 with URI file names turned on and returns an owning handle that closes with
 * sqlite3_close_v2, so both connections close on every exit, thrown errors included.
 */
#include "tests/server/support/DatabaseTemplate.h"

#include "platform/db/GatheredWalVfs.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace {

// A path fixed at build time by a compile definition, so every call reads the same file.
const QString TemplatePath = QStringLiteral(DRAVENOR_DATABASE_TEMPLATE);

struct Closer {
    void operator()(sqlite3 *handle) const { sqlite3_close_v2(handle); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

Handle Open(const QString &uri, int flags, const char *vfs = nullptr)
{
    sqlite3 *handle = nullptr;
    const int rc = sqlite3_open_v2(uri.toUtf8().constData(), &handle, flags | SQLITE_OPEN_URI, vfs);
    // The handle is owned before rc is checked because sqlite3_open_v2 can return a handle even
    // when it fails; the throw then still closes it.
    Handle owned(handle);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot open " + uri.toStdString() + ": " + sqlite3_errstr(rc));
    return owned;
}

} // namespace

void DatabaseTemplate::CopyTo(const QString &path)
{
    // QFile::copy does not overwrite an existing file, so nothing may exist at path yet.
    if (!QFile::copy(TemplatePath, path))
        throw std::runtime_error("cannot copy the database template " + TemplatePath.toStdString() + " to "
                                 + path.toStdString());
}

void DatabaseTemplate::WriteInto(const QString &path)
{
    // Nothing writes the template while tests run: read as immutable, it needs no lock and leaves
    // no journal files beside itself.
    const Handle source =
        Open(QUrl::fromLocalFile(TemplatePath).toString() + QStringLiteral("?immutable=1"), SQLITE_OPEN_READONLY);
    // The server may have the database open: this library's VFS shares its index of the log.
    const Handle target = Open(QUrl::fromLocalFile(path).toString(), SQLITE_OPEN_READWRITE, db::gatheredWalVfsName());
    // The backup step waits up to 20 seconds for a server's lock on the target before it gives up
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(target.get(), 20000);
    sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup)
        throw std::runtime_error("cannot renew " + path.toStdString() + ": " + sqlite3_errmsg(target.get()));
    // -1 copies every page in one step, so the target changes in a single write transaction.
    const int stepped = sqlite3_backup_step(backup, -1);
    // finish runs even after a failed step, so the backup is always released; the step's error is
    // reported ahead of finish's.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw std::runtime_error("cannot renew " + path.toStdString() + ": "
                                 + sqlite3_errstr(stepped == SQLITE_DONE ? finished : stepped));
}
