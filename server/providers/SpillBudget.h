#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// The disk space that the pages waiting for slow readers take in their temporary files
// (PageSender.h): bounded in all and for each user, and never taking the last of the database's
// disk. When the temporary folder lies on the database's file system, a reserve of its free
// space stays for the database, its log and the users' writes; on a disk of its own the folder
// may be filled up to the bounds, since then no write of the database needs its room. A slow
// reader past a bound loses its own call, never another user's write. Safe from any thread.
class SpillBudget
{
public:
    static constexpr qint64 MiB = 1024 * 1024;

    struct Bounds {
        // What the pages of every slow reader together may take.
        qint64 totalBytes = 2048 * MiB;
        // What the pages of one user's calls together may take.
        qint64 perUserBytes = 512 * MiB;
        // The free space of the database's disk that the pages never take.
        qint64 databaseReserveBytes = 1024 * MiB;
    };

    // The file space of one call, counted until it is given back or the claim goes.
    class Claim
    {
    public:
        // A claim on no budget counts nothing: its file is bounded by its disk alone.
        Claim() = default;
        Claim(SpillBudget &budget, int user, QString databasePath);
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&) = delete;
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;
        ~Claim() { giveBackAll(); }

        // Counts the bytes of a page about to be written into the file (an open descriptor on
        // the temporary folder's file system); throws AppError, English and Arabic on the next
        // line, when they would pass a bound or take the database's reserve.
        void take(int file, qint64 bytes);
        // Gives back every byte taken: the file was emptied.
        void giveBackAll();
        qint64 bytes() const { return m_bytes; }

    private:
        SpillBudget *m_budget = nullptr;
        int m_user = 0;
        QString m_databasePath;
        // Whether the file lies on the database's file system; known at the first page.
        int m_sharesDatabaseDisk = -1;
        qint64 m_bytes = 0;
    };

    SpillBudget();
    explicit SpillBudget(const Bounds &bounds) : m_bounds(bounds) {}

    // The server's own budget, for every call of every session.
    static SpillBudget &server();

    void setBounds(const Bounds &bounds);
    Bounds bounds() const;
    // The bytes counted now, in all.
    qint64 takenBytes() const;

private:
    void take(int user, qint64 bytes, qint64 freeBytes, bool sharesDatabaseDisk);
    void giveBack(int user, qint64 bytes);

    mutable std::mutex m_mutex;
    Bounds m_bounds;
    qint64 m_total = 0;
    QHash<int, qint64> m_perUser;
};
