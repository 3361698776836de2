#include "server/startup/LogRecoveryCheck.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SharedWalIndex.h"
#include "server/data/DatabaseDamage.h"
#include "server/maintenance/DatabaseCheck.h"
#include "server/startup/ServerLog.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <optional>

namespace {

constexpr int WalHeaderBytes = 32;
constexpr int FrameHeaderBytes = 24;
constexpr quint32 WalMagic = 0x377f0682;
// How many frames the check reads at once.
constexpr qint64 FramesPerRead = 256;
// The index file's header as the engine writes it, in the machine's byte order: two equal copies
// of 48 bytes, then the checkpoint's state, whose first word is how many frames were copied.
constexpr int IndexHeaderBytes = 48;
constexpr quint32 IndexVersion = 3007000;

quint32 bigEndian(const uchar *bytes)
{
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
}

quint32 nativeWord(const char *bytes)
{
    quint32 word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The log's running checksum: pairs of 32-bit words in the order the log's magic names.
void addChecksum(bool bigEndianWords, const uchar *bytes, int size, quint32 &s0, quint32 &s1)
{
    for (int i = 0; i + 8 <= size; i += 8) {
        quint32 x0 = 0;
        quint32 x1 = 0;
        if (bigEndianWords) {
            x0 = bigEndian(bytes + i);
            x1 = bigEndian(bytes + i + 4);
        } else {
            std::memcpy(&x0, bytes + i, 4);
            std::memcpy(&x1, bytes + i + 4, 4);
        }
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

struct LogState {
    QByteArray salts;
    // The frames up to the last commit that reads back whole: what recovery keeps.
    quint32 recoveredFrames = 0;
};

// Null when the log's own header does not read back whole: recovery then ignores the log. The log
// is read a block of frames at a time, so a log of any length takes the same memory.
std::optional<LogState> readLog(QFile &log)
{
    const QByteArray head = log.read(WalHeaderBytes);
    if (head.size() < WalHeaderBytes)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    const quint32 magic = bigEndian(bytes);
    const quint32 pageSize = bigEndian(bytes + 8);
    if ((magic & 0xfffffffe) != WalMagic || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)))
        return std::nullopt;
    const bool bigEndianWords = magic & 1;
    quint32 s0 = 0;
    quint32 s1 = 0;
    addChecksum(bigEndianWords, bytes, 24, s0, s1);
    if (s0 != bigEndian(bytes + 24) || s1 != bigEndian(bytes + 28))
        return std::nullopt;

    LogState state;
    state.salts = head.mid(16, 8);
    const qint64 frameBytes = FrameHeaderBytes + qint64(pageSize);
    QByteArray block(FramesPerRead * frameBytes, Qt::Uninitialized);
    quint32 frame = 0;
    for (;;) {
        qint64 read = 0;
        for (qint64 got = 1; read < block.size() && got > 0; read += got)
            got = std::max<qint64>(log.read(block.data() + read, block.size() - read), 0);
        for (qint64 at = 0; at + frameBytes <= read; at += frameBytes) {
            const auto *header = reinterpret_cast<const uchar *>(block.constData()) + at;
            if (std::memcmp(header + 8, bytes + 16, 8) != 0)
                return state;
            addChecksum(bigEndianWords, header, 8, s0, s1);
            addChecksum(bigEndianWords, header + FrameHeaderBytes, int(pageSize), s0, s1);
            if (s0 != bigEndian(header + 16) || s1 != bigEndian(header + 20))
                return state;
            ++frame;
            if (bigEndian(header + 4) != 0) // the commit's last frame
                state.recoveredFrames = frame;
        }
        if (read < block.size())
            return state;
    }
}

struct IndexState {
    QByteArray salts;
    quint32 committedFrames = 0;
};

// Null when the index file is missing or its header is not whole.
std::optional<IndexState> readIndex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(2 * IndexHeaderBytes);
    if (header.size() < 2 * IndexHeaderBytes ||
        std::memcmp(header.constData(), header.constData() + IndexHeaderBytes, IndexHeaderBytes) != 0 ||
        nativeWord(header.constData()) != IndexVersion || header.at(12) != 1)
        return std::nullopt;
    return IndexState{header.mid(32, 8), nativeWord(header.constData() + 16)};
}

// Why the log lost committed frames; empty when it did not, as far as its index tells.
QString lostCommits(const QString &file)
{
    const std::optional<IndexState> index =
        readIndex(QString::fromStdString(db::walIndexFileOf(QFile::encodeName(file).toStdString())));
    if (!index || index->committedFrames == 0)
        return {};
    QFile logFile(file + QStringLiteral("-wal"));
    if (!logFile.open(QIODevice::ReadOnly))
        return {};
    const std::optional<LogState> log = readLog(logFile);
    if (!log)
        return QStringLiteral("the log's header is damaged, and it held %1 committed pages").arg(index->committedFrames);
    if (log->salts != index->salts)
        return QStringLiteral("the log is not the one its index names");
    if (log->recoveredFrames < index->committedFrames)
        return QStringLiteral("the log holds %1 of its %2 committed pages; the rest is cut off or damaged")
            .arg(log->recoveredFrames)
            .arg(index->committedFrames);
    return {};
}

// Every connection that has the file open holds a read lock on this byte of the "-shm" file beside
// it: the engine's own connections on their index there (the unix VFS's "dead man switch"), and
// this library's while it keeps that file empty (SharedWalIndex.h).
constexpr off_t IndexInUseByte = 128;

// Whether another process has the database open: its log is then in use, not left by a crash.
bool openElsewhere(const QString &file)
{
    const int descriptor = ::open(QFile::encodeName(file + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = IndexInUseByte;
    lock.l_len = 1;
    const bool held = ::fcntl(descriptor, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}

// Moves the database's files into a new folder beside it, and drops the index of its log, which no
// one uses again; answers that folder.
QString moveAside(const QString &file)
{
    QFile::remove(QString::fromStdString(db::walIndexFileOf(QFile::encodeName(file).toStdString())));
    const QFileInfo info(file);
    const QString folder =
        info.absoluteDir().filePath(info.fileName() + QStringLiteral(".damaged-") +
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QDir().mkpath(folder);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(file + suffix))
            QFile::rename(file + suffix, QDir(folder).filePath(info.fileName() + suffix));
    }
    return folder;
}

} // namespace

void CheckDatabaseAfterUncleanEnd(const QString &file)
{
    // The last connection to close copies the log in and removes it: a log with frames means
    // the file was not closed cleanly.
    if (QFileInfo(file + QStringLiteral("-wal")).size() <= WalHeaderBytes || openElsewhere(file))
        return;
    QElapsedTimer timer;
    timer.start();
    QString problem = lostCommits(file);
    if (problem.isEmpty()) {
        try {
            db::Connection connection(file);
            // Should the file fail, its log stays as it is, beside it.
            sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            problem = DatabaseCheckFindings(connection);
            if (problem.isEmpty())
                sqlite3_db_config(connection.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        } catch (const db::DbError &error) {
            problem = error.message();
        }
    }
    if (problem.isEmpty()) {
        ServerLogLine(QStringLiteral("The database %1 was not closed cleanly; its log was recovered and the whole "
                                     "file checked in %2 ms.")
                          .arg(file)
                          .arg(timer.elapsed()));
        // The same check as the daily one: the day needs no second.
        NoteDatabaseSound(QDate::currentDate());
        return;
    }
    const QString folder = moveAside(file);
    const QString text =
        QStringLiteral("The database %1 was not closed cleanly and cannot be trusted: %2. It is not served; its files "
                       "were moved to %3. Restore the last backup (\"Restore Database\", see \"Moving to a new "
                       "machine\" in the user's guide).")
            .arg(file, problem, folder);
    // The start-up's error report logs it, once.
    throw AppError(text);
}
