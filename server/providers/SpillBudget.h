#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

// The disk space that the pages waiting for slow readers take in their temporary files
// (PageSender.h): bounded in all and for each user, and never taking the last of the database's
// disk. When the temporary folder lies on the database's file system, a reserve of its free
// space stays for the database, its log and the users' writes; on a disk of its own the folder
// may be filled up to the bounds, since then no write of the database needs its room. A slow
// reader past a bound loses its own call, never another user's write. When the database's own
// writes (its log, its file) take its disk under the reserve, the pages that wait there are
// dropped before the next write (keepDatabaseReserve). Safe from any thread.
class SpillBudget
{
public:
    static constexpr qint64 MiB = 1024 * 1024;

    // What the owner of a claim does when the budget takes the claim's space back: it drops its
    // file and fails its call with the reason. Runs on a writer's thread, not the owner's; answers
    // whether the owner had pages on disk to drop.
    using Recall = std::function<bool(const QString &reason)>;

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
        ~Claim();

        // Counts the bytes of a page and has write put them into the file (an open descriptor on
        // the temporary folder's file system), under the lock of every taking of room on its
        // disk (DiskSpace.h); throws AppError, English and Arabic on the next line, without
        // calling write when they would pass a bound or take the database's reserve. Rethrows
        // write's failure; the bytes then stay counted until given back.
        void take(int file, qint64 bytes, const std::function<void()> &write);
        // Gives back every byte taken: the file was emptied.
        void giveBackAll();
        qint64 bytes() const { return m_bytes; }
        // The user whose calls the claim counts in; 0 for a claim on no budget.
        int user() const { return m_user; }
        // From now on the budget may take the claim's space back while its file lies on the
        // database's disk; none: no longer, once a recall under way has ended. The owner calls it
        // holding none of its own locks, and the claim does not move while it has a recall.
        void setRecall(Recall recall);

    private:
        friend class SpillBudget;

        SpillBudget *m_budget = nullptr;
        int m_user = 0;
        QString m_databasePath;
        // Whether the file lies on the database's file system; known at the first page.
        std::atomic<int> m_sharesDatabaseDisk = -1;
        qint64 m_bytes = 0;
        // Guarded by the budget's recall lock.
        Recall m_recall;
    };

    SpillBudget();
    explicit SpillBudget(const Bounds &bounds) : m_bounds(bounds) {}

    // The server's own budget, for every call of every session.
    static SpillBudget &server();

    void setBounds(const Bounds &bounds);
    Bounds bounds() const;
    // The bytes counted now, in all.
    qint64 takenBytes() const;

    // For a writer about to write the database: when pages wait on the database's disk and its
    // free space has fallen under the reserve, takes back the space of every claim there and tells
    // their owners, so that the write finds the reserve free. Answers how many calls were told.
    // Costs one atomic read while no page waits on that disk.
    int keepDatabaseReserve();

private:
    void take(int user, qint64 bytes, qint64 freeBytes, bool sharesDatabaseDisk);
    void giveBack(int user, qint64 bytes, bool onDatabaseDisk);

    mutable std::mutex m_mutex;
    Bounds m_bounds;
    qint64 m_total = 0;
    QHash<int, qint64> m_perUser;
    // The bytes counted on the database's disk, read without the lock before each write.
    std::atomic<qint64> m_onDatabaseDisk = 0;
    // Held while claims are recalled, and to add or remove one: taken before an owner's own
    // lock and never under m_mutex.
    std::mutex m_recallLock;
    std::vector<Claim *> m_recallable;
};
