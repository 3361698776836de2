#include "platform/core/BothLanguages.h"
#include "platform/core/DiskSpace.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/SharedWalIndex.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/server/support/SmallDisk.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

// The server on a small disk of each file system it supports, its database and documents
// together, or on two subvolumes of one btrfs pool (each with a device number of its own):
// uploads stop at the database disk's reserve however late the disk counts the room they took;
// once another program's file has filled the disk, every refused save and upload is told in
// English and Arabic and the server stays up (on btrfs, a write into a mapped file then killed
// it); once the file is gone, saves go on without a restart, and no acknowledged save is lost.
// A disk needs loop devices and the file system's programs: where they lack, the case says why
// and is skipped.
namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 DiskBytes = 320 * MiB;
constexpr qint64 Reserve = 64 * MiB;
constexpr qint64 DocumentBytes = 16 * MiB;
constexpr int Writers = 2;

struct Layout {
    const char *name;
    const char *fileSystem;
    bool subvolumes;
};

void PrintTo(const Layout &layout, std::ostream *os)
{
    *os << layout.name;
}

// The free bytes once the disk has counted all it was given.
qint64 SettledFreeBytes(const QString &folder)
{
    const int opened = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return -1;
    ::syncfs(opened);
    struct statvfs space {};
    const qint64 free = ::fstatvfs(opened, &space) == 0 ? qint64(space.f_bavail) * qint64(space.f_frsize) : -1;
    ::close(opened);
    return free;
}

qint64 DatabaseBytes(const QString &database)
{
    qint64 bytes = 0;
    for (const char *suffix : {"", "-wal", "-shm"})
        bytes += QFileInfo(database + QLatin1String(suffix)).size();
    return bytes;
}

// Another program's file, written until the disk takes no more. btrfs refuses a write while its
// flushes have room reserved, and frees that room once they are done: the file is written again
// after each flush, until a whole pass takes nothing.
void FillDisk(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    const QByteArray block(MiB, 'f');
    for (bool took = true; took;) {
        took = false;
        for (qint64 size = block.size(); size >= 4096; size /= 2) {
            while (::write(file, block.constData(), size_t(size)) == ssize_t(size))
                took = true;
        }
        ::fsync(file);
        ::syncfs(file);
    }
    ::close(file);
}

// An upload's answer: the stored name, or the refusal heard.
QString Upload(AdminClient &client, QString *name, const QByteArray &document = QByteArray(DocumentBytes, 'd'))
{
    try {
        *name = client
                    .call(QStringLiteral("DocCheckIn"),
                          {RemoteValue::integer(2), RemoteValue::text({}), RemoteValue::text({}), RemoteValue::text({}),
                           RemoteValue::bytes(document), RemoteValue::text({})})
                    .toText();
        return name->isEmpty() ? client.errorMessage() : QString();
    } catch (const AppError &error) {
        return error.message();
    }
}

// The server's database in the folder data of a small disk of the layout, its documents in the
// folder documents and its temporary folder in data/tmp.
class ServedDisk : public testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        const Layout layout = GetParam();
        disk = std::make_unique<SmallDisk>(server.folder() + QStringLiteral("/disk"), DiskBytes,
                                           QLatin1String(layout.fileSystem));
        if (!disk->isMounted())
            GTEST_SKIP() << "no " << layout.fileSystem << " disk on this machine: " << disk->whyNot().toStdString();
        for (const QString &folder : {data, documents}) {
            if (layout.subvolumes) {
                const QString why = disk->makeSubvolume(QFileInfo(folder).fileName());
                ASSERT_TRUE(why.isEmpty()) << why.toStdString();
            } else {
                ASSERT_TRUE(QDir().mkpath(folder));
            }
        }
        ASSERT_TRUE(QDir().mkpath(temporary));
        ServeFrom(server, {database, documents, temporary, Writers + 4, Reserve});
    }

    // The server ends, and a killed one's index of the log goes, while the disk is there.
    void TearDown() override
    {
        server.stop();
        QFile::remove(QString::fromStdString(db::walIndexFileOf(QFile::encodeName(database).toStdString())));
    }

    ServerProcess server;
    std::unique_ptr<SmallDisk> disk;
    const QString data = server.folder() + QStringLiteral("/disk/data");
    const QString documents = server.folder() + QStringLiteral("/disk/documents");
    const QString temporary = data + QStringLiteral("/tmp");
    const QString database = data + QStringLiteral("/Lab.db");
};

TEST_P(ServedDisk, UploadsKeepTheReserveAndAFullDiskRefusesInBothLanguagesWithoutEndingTheServer)
{
    const Layout layout = GetParam();
    if (layout.subvolumes) {
        struct stat dataStatus {};
        struct stat documentsStatus {};
        ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &dataStatus), 0);
        ASSERT_EQ(::stat(QFile::encodeName(documents).constData(), &documentsStatus), 0);
        ASSERT_NE(dataStatus.st_dev, documentsStatus.st_dev) << "the subvolumes carry device numbers of their own";
        EXPECT_EQ(DiskOfFolder(data), DiskOfFolder(documents)) << "one pool is one disk";
    }
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    const qint64 databaseAtStart = DatabaseBytes(database);

    OrderWriters writers(server, Writers, 20ms);
    AdminClient uploads(server, RemoteTransport::Http);
    int uploadsTaken = 0;
    QString reserveRefusal;
    for (int round = 0; round < 30 && reserveRefusal.isEmpty(); ++round) {
        QString name;
        const QString refusal = Upload(uploads, &name);
        if (refusal.isEmpty())
            ++uploadsTaken;
        else
            reserveRefusal = refusal;
    }
    const qint64 freeAfterUploads = SettledFreeBytes(data);
    const qint64 databaseGrowth = std::max<qint64>(0, DatabaseBytes(database) - databaseAtStart);
    EXPECT_GT(uploadsTaken, 0) << "the disk has room for an upload above the reserve";
    EXPECT_TRUE(reserveRefusal.contains(QLatin1String("keeps 64.0 MiB free for the users' saves"))
                && reserveRefusal.contains(QStringLiteral("\nلا يمكن حفظ المستند")))
        << reserveRefusal.toStdString();
    // What the database's own writes took meanwhile is theirs; a margin for what the file system
    // keeps of its own.
    EXPECT_GE(freeAfterUploads + databaseGrowth, Reserve * 3 / 4) << "the uploads took the reserve";

    // Another program fills the disk.
    const int acknowledgedBeforeFull = writers.acknowledgedCount();
    FillDisk(disk->filePath(QStringLiteral("filler")));
    QString name;
    const QString fullUpload = Upload(uploads, &name);
    EXPECT_TRUE(!fullUpload.isEmpty() && HoldsBothLanguages(fullUpload))
        << "an upload on a full disk: \"" << fullUpload.toStdString() << "\"";
    const auto fullSince = std::chrono::steady_clock::now();
    while (writers.refusedCount() < 20 && std::chrono::steady_clock::now() - fullSince < 20s)
        std::this_thread::sleep_for(50ms);
    const int acknowledgedWhileFull = writers.acknowledgedCount() - acknowledgedBeforeFull;
    const int refusedWhileFull = writers.refusedCount();

    // The room comes back.
    ASSERT_TRUE(QFile::remove(disk->filePath(QStringLiteral("filler"))));
    const auto freed = OrderWriters::Clock::now();
    std::optional<OrderWriters::Clock::time_point> resumed;
    while (!(resumed = writers.firstAcknowledgedAfter(freed)) && OrderWriters::Clock::now() - freed < 120s)
        std::this_thread::sleep_for(50ms);
    writers.stop();

    const QHash<QString, int> refusals = writers.refusals();
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it) {
        const QString &refusal = it.key();
        const bool full = refusal.contains(QLatin1String("database or disk is full"));
        const bool stoppedInTime = refusal.startsWith(QLatin1String("The call wrote for longer than"));
        EXPECT_TRUE((full || stoppedInTime) && HoldsBothLanguages(refusal))
            << it.value() << " times: \"" << refusal.toStdString() << "\"";
    }
    ASSERT_TRUE(resumed.has_value()) << "no save was acknowledged in 120 s after the room came back";
    EXPECT_EQ(server.stop(), 0) << "the server did not stay up: " << server.errorOutput().toStdString();

    db::Connection stored(database);
    EXPECT_EQ(stored.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    int lost = 0;
    for (const int key : writers.acknowledged())
        lost += stored.scalar(QStringLiteral("SELECT count(*) FROM Orders WHERE Order_id = ?1"), {key}).toInt() == 1
                    ? 0
                    : 1;
    EXPECT_EQ(lost, 0) << "acknowledged saves lost";
    std::printf("[  figure  ] %s: %d uploads of %.0f MiB taken, then refused with %.1f MiB free (reserve %.0f MiB, the "
                "database grew %.1f MiB meanwhile); full by another file: %d saves acknowledged and %d refused in "
                "both languages, an upload refused (\"%s\"); saves again %.2f s after the file went; %d acknowledged "
                "saves, %d lost; the server ended with %d\n",
                layout.name, uploadsTaken, double(DocumentBytes) / MiB, double(freeAfterUploads) / MiB,
                double(Reserve) / MiB, double(databaseGrowth) / MiB, acknowledgedWhileFull, refusedWhileFull,
                qPrintable(EnglishLineOf(fullUpload)), std::chrono::duration<double>(*resumed - freed).count(),
                int(writers.acknowledged().size()), lost, server.exitCode());
}

// Uploads answered just before the power goes are whole on the disk once it is back: their bytes
// and their names in the folder were on the disk before the answers.
TEST_P(ServedDisk, AnAnsweredUploadIsWholeAfterAPowerCut)
{
    constexpr int Documents = 3;
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    // The index of the log that the kill below leaves; the disk's device may change at its mount.
    const QString index = QString::fromStdString(db::walIndexFileOf(QFile::encodeName(database).toStdString()));
    AdminClient uploads(server, RemoteTransport::Tcp);
    QHash<QString, QByteArray> stored;
    for (int document = 0; document < Documents; ++document) {
        QByteArray bytes(MiB + document, Qt::Uninitialized);
        for (qsizetype at = 0; at < bytes.size(); ++at)
            bytes[at] = char((at * 7 + document * 13) % 251);
        QString name;
        const QString refusal = Upload(uploads, &name, bytes);
        ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        stored.insert(name, bytes);
    }
    if (const QString why = disk->cutPower(); !why.isEmpty())
        GTEST_SKIP() << "the disk cannot be stopped as by a power cut: " << why.toStdString();
    server.stop(SIGKILL);
    QFile::remove(index);
    const QString why = disk->mountAgain();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    int whole = 0;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        QFile file(QDir(documents).filePath(it.key()));
        whole += file.open(QIODevice::ReadOnly) && file.readAll() == it.value() ? 1 : 0;
    }
    std::printf("[  figure  ] %s: %d of %d documents answered before a power cut were whole after it\n",
                GetParam().name, whole, Documents);
    EXPECT_EQ(whole, Documents);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, ServedDisk,
                         testing::Values(Layout{"btrfs, one folder", "btrfs", false},
                                         Layout{"btrfs, two subvolumes", "btrfs", true}, Layout{"ext4", "ext4", false},
                                         Layout{"XFS", "xfs", false}),
                         [](const testing::TestParamInfo<Layout> &info) {
                             return QString::fromLatin1(info.param.name)
                                 .remove(QLatin1Char(','))
                                 .replace(QLatin1Char(' '), QLatin1Char('_'))
                                 .toStdString();
                         });

} // namespace
