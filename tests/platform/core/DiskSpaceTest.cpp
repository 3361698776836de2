#include "platform/core/DiskSpace.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

// The room that the server's disk bounds take: a disk that counts what it gave only at its next
// sync is never read as roomier than it is, a refusal rests on the disk's own figure, and the
// reserve holds however many threads take room at once.
namespace {

constexpr qint64 MiB = 1024 * 1024;

// A disk of one file system whose free space reads as the disk counts it: at once, or as btrfs
// does, only once it has synced.
class FakeDisk final : public DiskRoom::FileSystems
{
public:
    FakeDisk(qint64 free, bool countsLate) : m_free(free), m_counted(free), m_countsLate(countsLate) {}

    QByteArray diskOf(int) const override { return QByteArrayLiteral("fake"); }
    qint64 reportedFreeBytes(int) const override
    {
        const std::lock_guard lock(m_mutex);
        return m_countsLate ? m_counted : m_free;
    }
    void sync(int) const override
    {
        const std::lock_guard lock(m_mutex);
        m_counted = m_free;
        ++m_syncs;
    }

    void allocate(qint64 bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (bytes > m_free)
            throw std::runtime_error("no room");
        m_free -= bytes;
    }
    qint64 free() const
    {
        const std::lock_guard lock(m_mutex);
        return m_free;
    }
    int syncs() const
    {
        const std::lock_guard lock(m_mutex);
        return m_syncs;
    }

private:
    mutable std::mutex m_mutex;
    qint64 m_free;
    mutable qint64 m_counted;
    mutable int m_syncs = 0;
    const bool m_countsLate;
};

// Takes room of the size unless it would leave less than the reserve; answers whether it did,
// and the free bytes that a refusal named.
bool TakeUnlessReserve(DiskRoom &room, FakeDisk &disk, qint64 bytes, qint64 reserve, qint64 *refusedAt = nullptr)
{
    bool taken = false;
    room.take(-1, bytes, bytes + reserve, [&](qint64 free) {
        if (free - bytes < reserve) {
            if (refusedAt)
                *refusedAt = free;
            return;
        }
        disk.allocate(bytes);
        taken = true;
    });
    return taken;
}

TEST(DiskRoom, TheReserveHoldsOnADiskThatCountsLateAsOnOneThatCountsAtOnce)
{
    for (const bool countsLate : {true, false}) {
        SCOPED_TRACE(countsLate ? "counts at its sync" : "counts at once");
        // The figures of a btrfs disk: 191 MiB free, reservations of 16 MiB, a reserve of 100 MiB.
        FakeDisk disk(191 * MiB, countsLate);
        DiskRoom room(disk);
        int taken = 0;
        qint64 refusedAt = -1;
        while (TakeUnlessReserve(room, disk, 16 * MiB, 100 * MiB, &refusedAt))
            ++taken;
        EXPECT_EQ(taken, 5);
        EXPECT_EQ(disk.free(), 111 * MiB);
        EXPECT_EQ(refusedAt, 111 * MiB) << "the refusal names the disk's own figure";
        EXPECT_GE(room.freeBytes(-1, 0), 0);
        EXPECT_LE(room.freeBytes(-1, 0), disk.free()) << "never read as roomier than it is";
    }
}

TEST(DiskRoom, ManyThreadsTakingRoomAtOnceLeaveTheReserve)
{
    FakeDisk disk(191 * MiB, true);
    DiskRoom room(disk);
    std::atomic<int> taken = 0;
    std::vector<std::thread> takers;
    for (int thread = 0; thread < 8; ++thread)
        takers.emplace_back([&] {
            for (int i = 0; i < 40; ++i)
                taken += TakeUnlessReserve(room, disk, MiB, 100 * MiB) ? 1 : 0;
        });
    for (std::thread &taker : takers)
        taker.join();
    EXPECT_EQ(taken, 91);
    EXPECT_EQ(disk.free(), 100 * MiB);
}

TEST(DiskRoom, ADiskFarFromItsReserveIsNeverSynced)
{
    FakeDisk disk(10000 * MiB, true);
    DiskRoom room(disk);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(TakeUnlessReserve(room, disk, MiB, 100 * MiB));
    EXPECT_EQ(disk.syncs(), 0);
    EXPECT_EQ(room.freeBytes(-1, 0), 9900 * MiB);
}

TEST(DiskSpace, FoldersOfOneFileSystemAreOneDiskAndOthersAreNot)
{
    const TempFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("a"))));
    const QByteArray disk = DiskOfFolder(folder.path());
    ASSERT_FALSE(disk.isEmpty());
    EXPECT_EQ(DiskOfFolder(folder.filePath(QStringLiteral("a"))), disk);
    EXPECT_NE(DiskOfFolder(QStringLiteral("/proc")), disk);
    EXPECT_TRUE(DiskOfFolder(folder.filePath(QStringLiteral("missing"))).isEmpty());

    QFile file(folder.filePath(QStringLiteral("a/file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(LiesOnDiskOf(file.handle(), folder.path()));
    EXPECT_FALSE(LiesOnDiskOf(file.handle(), QStringLiteral("/proc")));
    EXPECT_GT(FreeDiskBytes(file.handle()), 0);
    EXPECT_EQ(FreeDiskBytesOf(folder.filePath(QStringLiteral("missing"))), std::numeric_limits<qint64>::max())
        << "none known is as good as plenty";
}

} // namespace
