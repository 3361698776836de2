#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/remote/RemoteConnection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/OrderWriters.h"
#include "tests/server/support/SmallDisk.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>

// A user's long texts and uploads on the database's own small disk, beside four users who write
// a row every 20 ms: the texts are refused on every path a client writes them, the uploads once
// they would take the disk's reserve, each in English and Arabic, and no other user's write is
// refused for want of space.
namespace {

using namespace std::chrono_literals;

constexpr qint64 MiB = 1024 * 1024;
constexpr qint64 Reserve = 16 * MiB;
constexpr int Writers = 4;
constexpr int Rounds = 8;
constexpr qint64 DocumentBytes = 20 * MiB;

qint64 FreeBytes(const QString &folder)
{
    struct statvfs space {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return -1;
    return qint64(space.f_bavail) * qint64(space.f_frsize);
}

// The bytes of the database's own files: what its writes took is theirs to take, reserve or not.
qint64 DatabaseBytes(const QString &database)
{
    qint64 bytes = 0;
    for (const char *suffix : {"", "-wal", "-shm"})
        bytes += QFileInfo(database + QLatin1String(suffix)).size();
    return bytes;
}

// Watches the disk every few milliseconds while it lives: its least free space, and the least
// that the rest of the server and its users left it, the growth of the database's own files not
// counted.
class DiskWatch
{
public:
    DiskWatch(QString folder, QString database)
        : m_folder(std::move(folder)), m_database(std::move(database)), m_databaseAtStart(DatabaseBytes(m_database))
    {
        m_thread = std::thread([this] {
            while (!m_stopping) {
                const qint64 free = FreeBytes(m_folder);
                const qint64 grown = std::max<qint64>(0, DatabaseBytes(m_database) - m_databaseAtStart);
                m_leastFree = std::min(m_leastFree.load(), free);
                m_leastLeftByOthers = std::min(m_leastLeftByOthers.load(), free + grown);
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    ~DiskWatch() { stop(); }
    void stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 leastFree() const { return m_leastFree; }
    qint64 leastLeftByOthers() const { return m_leastLeftByOthers; }

private:
    QString m_folder;
    QString m_database;
    qint64 m_databaseAtStart;
    std::atomic<qint64> m_leastFree = std::numeric_limits<qint64>::max();
    std::atomic<qint64> m_leastLeftByOthers = std::numeric_limits<qint64>::max();
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

// A write of a long text, by one of the paths a client has: the refusal it heard, empty when
// the write was taken.
struct LongTextWrite {
    const char *path;
    // What the refusal says, in English and on the next line in Arabic.
    const char *english;
    const char *arabic;
    std::function<QString(AdminClient &, int round)> write;
};

QString ExecRefusal(AdminClient &client, const QString &sql)
{
    return client.exec(sql) ? QString() : client.errorMessage();
}

const QString Megabyte = QStringLiteral("printf('%.1000000c', 'x')");

TEST(DiskReserveOnASmallDisk, LongTextsAndUploadsLeaveTheReserveToTheOthersWrites)
{
    ServerProcess server;
    const SmallDisk disk(server.folder() + QStringLiteral("/data"), 64 * MiB);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk on this machine: " << disk.whyNot().toStdString();
    const QString temporary = disk.filePath(QStringLiteral("tmp"));
    const QString documents = disk.filePath(QStringLiteral("documents"));
    ASSERT_TRUE(QDir().mkpath(temporary) && QDir().mkpath(documents));
    const QString database = disk.filePath(QStringLiteral("Lab.db"));
    ServeFrom(server, {database, documents, temporary, Writers + 4, Reserve});
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();

    const char *memoEnglish = "Centers.Address takes a text of at most 500 characters.";
    const char *memoArabic = "يقبل الحقل Centers.Address نصاً عدد حروفه 500 على الأكثر.";
    const FieldDefs centre = {{"Center_id", FieldType::SmallInt, 0, true, false, true},
                              {"Name_a", FieldType::String, 80},
                              {"Name_e", FieldType::String, 80},
                              {"Address", FieldType::Memo}};
    const LongTextWrite writes[] = {
        {"a statement's insert", memoEnglish, memoArabic,
         [](AdminClient &client, int round) {
             return ExecRefusal(client, QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e, Address) "
                                                       "VALUES (%1, 'a', 'e', %2)")
                                            .arg(100 + round)
                                            .arg(Megabyte));
         }},
        {"a statement's update", memoEnglish, memoArabic,
         [](AdminClient &client, int) {
             return ExecRefusal(client,
                                QStringLiteral("UPDATE Centers SET Address = %1 WHERE Center_id = 1").arg(Megabyte));
         }},
        {"a delta's insert", memoEnglish, memoArabic,
         [&centre](AdminClient &client, int round) {
             const Delta delta{centre,
                               {{ChangeKind::Insert,
                                 {},
                                 {},
                                 {{"Center_id", 200 + round},
                                  {"Name_a", QStringLiteral("a")},
                                  {"Name_e", QStringLiteral("e")},
                                  {"Address", QString(1000000, u'x')}}}}};
             const QList<UpdateError> refused =
                 client.applyUpdates(QStringLiteral("Centers_List"), QStringLiteral("Select * From Centers"), delta);
             return refused.isEmpty() ? QString() : refused.first().message;
         }},
        {"a text in a column of numbers", "Doctors.Center_id holds numbers; a text of more than 20 characters is none.",
         "الحقل Doctors.Center_id يحفظ أرقاماً",
         [](AdminClient &client, int round) {
             return ExecRefusal(client, QStringLiteral("INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) "
                                                       "VALUES (%1, 'a', 'e', %2)")
                                            .arg(100 + round)
                                            .arg(Megabyte));
         }},
    };

    DiskWatch watch(temporary, database);
    const qint64 freeAtStart = FreeBytes(temporary);
    OrderWriters writers(server, Writers, 20ms);
    AdminClient texts(server, RemoteTransport::Tcp);
    AdminClient uploads(server, RemoteTransport::Http);
    int uploadsTaken = 0;
    QStringList uploadRefusals;
    QStringList storedNames;
    for (int round = 0; round < Rounds; ++round) {
        for (const LongTextWrite &write : writes) {
            SCOPED_TRACE(write.path);
            QString refusal;
            try {
                refusal = write.write(texts, round);
            } catch (const AppError &error) {
                refusal = error.message();
            }
            // A machine busy enough may stop the write at its bound of time before its text is
            // looked at, in the server's statements or in the client's own (looked at where it
            // allocates); either way nothing of it is stored.
            const bool stoppedInTime = (refusal.startsWith(QLatin1String("The call wrote for longer than"))
                                        || refusal.startsWith(QLatin1String(
                                            "The call's statements held the write turn for longer than")))
                                       && HoldsBothLanguages(refusal);
            EXPECT_TRUE(stoppedInTime
                        || (refusal.contains(QLatin1String(write.english))
                            && refusal.contains(QLatin1Char('\n') + QString::fromUtf8(write.arabic))))
                << "heard \"" << refusal.toStdString() << "\"";
        }
        try {
            const QString name =
                uploads
                    .call(QStringLiteral("DocCheckIn"),
                          {RemoteValue::integer(2), RemoteValue::text({}), RemoteValue::text({}), RemoteValue::text({}),
                           RemoteValue::bytes(QByteArray(DocumentBytes, 'd')), RemoteValue::text({})})
                    .toText();
            if (!name.isEmpty()) {
                ++uploadsTaken;
                storedNames.append(name);
            } else {
                uploadRefusals.append(uploads.errorMessage());
            }
        } catch (const AppError &error) {
            uploadRefusals.append(error.message());
        }
    }
    // The others write on afterwards, on what the attempts left them.
    const int acknowledged = writers.acknowledgedCount();
    while (writers.acknowledgedCount() < acknowledged + 100)
        std::this_thread::sleep_for(10ms);
    writers.stop();
    watch.stop();

    const int refusedForSpace = writers.refusedCount(QStringLiteral("full"));
    std::printf("[  figure  ] a disk of 64 MiB (%.1f MiB free at the start, reserve %.0f MiB) beside %d writers of a "
                "row every 20 ms: %d writes of a megabyte's text refused, %d of %d uploads of %.0f MiB taken; the "
                "others' writes: %d acknowledged, %d refused for want of space (%d refused in all); the least free "
                "space %.1f MiB, the least that texts and uploads left the database %.1f MiB\n",
                double(freeAtStart) / MiB, double(Reserve) / MiB, Writers, Rounds * int(std::size(writes)),
                uploadsTaken, Rounds, double(DocumentBytes) / MiB, writers.acknowledgedCount(), refusedForSpace,
                writers.refusedCount(), double(watch.leastFree()) / MiB, double(watch.leastLeftByOthers()) / MiB);
    for (const QString &refusal : uploadRefusals)
        std::printf("[  figure  ] an upload heard \"%s\"\n", qPrintable(refusal.section(QLatin1Char('\n'), 0, 0)));
    EXPECT_GT(uploadsTaken, 0) << "the disk has room for an upload above the reserve";
    ASSERT_FALSE(uploadRefusals.isEmpty()) << "uploads went on into the reserve";
    for (const QString &refusal : uploadRefusals) {
        EXPECT_TRUE(refusal.contains(QStringLiteral("keeps 16.0 MiB free for the users' saves"))
                    && refusal.contains(QStringLiteral("\nلا يمكن حفظ المستند")))
            << refusal.toStdString();
    }
    // A refused upload leaves no file: the folder holds the taken ones, whole.
    const QFileInfoList files = QDir(documents).entryInfoList(QDir::Files);
    EXPECT_EQ(files.size(), storedNames.size());
    for (const QFileInfo &file : files) {
        EXPECT_TRUE(storedNames.contains(file.fileName()));
        EXPECT_EQ(file.size(), DocumentBytes);
    }
    EXPECT_GE(watch.leastLeftByOthers(), Reserve) << "texts or uploads took the reserve";
    EXPECT_EQ(refusedForSpace, 0) << writers.firstRefusal().toStdString();
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
    db::Connection stored(database);
    EXPECT_EQ(stored
                  .scalar(
                      QStringLiteral("SELECT count(*) FROM Centers WHERE length(Address) > 500 OR Center_id >= 100"))
                  .toInt(),
              0);
    EXPECT_EQ(stored.scalar(QStringLiteral("SELECT count(*) FROM Doctors")).toInt(), 0);
}

} // namespace
