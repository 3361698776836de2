#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/SmallDisk.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <memory>

// The real server's saves on a disk that has no room left: refused, with nothing of them stored,
// and said in both languages to the client of either transport.
namespace {

constexpr qint64 MiB = 1024 * 1024;
constexpr int AdminId = 2; // the administrator of a new database

// Writes a file until the disk takes no more.
void FillDisk(const QString &path)
{
    QFile filler(path);
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

// A save is refused either by its method's answer of 0, whose text the session keeps, or, when
// the commit after it meets the full disk, by the call's failure.
QString RefusalOf(AdminClient &client, const std::function<int(AdminClient &)> &save)
{
    try {
        if (const int id = save(client); id != 0)
            return QStringLiteral("(stored as %1)").arg(id);
    } catch (const AppError &error) {
        return error.message();
    }
    return client.errorMessage();
}

TEST(FullDiskServed, ASaveRefusedOnAFullDiskIsToldInBothLanguages)
{
    ServerProcess server;
    const SmallDisk disk(server.folder() + QStringLiteral("/disk"), 16 * MiB);
    if (!disk.isMounted())
        GTEST_SKIP() << "no small disk on this machine: " << disk.whyNot().toStdString();
    const QString database = disk.filePath(QStringLiteral("Lab.db"));
    ASSERT_TRUE(QFile::copy(server.databasePath(), database));
    db::Connection(database).executeScript(
        QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (3, 'مركز', 'Centre');"
                       "INSERT INTO Drivers (Driver_id, Name_a, Name_e) VALUES (5, 'سائق', 'Driver');"));
    server.setIni(QStringLiteral("Connection"), QStringLiteral("Data source"), database);
    ASSERT_TRUE(server.start()) << server.errorOutput().toStdString();
    AdminClient tcp(server, RemoteTransport::Tcp);
    AdminClient http(server, RemoteTransport::Http);

    // A reader outside the server keeps the log from starting again at its beginning, so that
    // every commit needs room of its own.
    auto outsider = std::make_unique<db::Connection>(database);
    outsider->execute(QStringLiteral("BEGIN"));
    outsider->scalar(QStringLiteral("SELECT count(*) FROM Vouchers"));
    FillDisk(disk.filePath(QStringLiteral("filler")));

    const struct {
        const char *what;
        std::function<int(AdminClient &)> save;
    } saves[] = {{"a deposit",
                  [](AdminClient &client) {
                      return client.saveVoucher(3, 0, 20240305, 0, 0, QStringLiteral("0.0000"),
                                                QStringLiteral("1.0000"), AdminId);
                  }},
                 {"a reception", [](AdminClient &client) {
                      return client.saveReception(0, 3, 5, QStringLiteral("12"), QStringLiteral("1:930:20261213"),
                                                  AdminId);
                  }}};
    for (AdminClient *client : {&tcp, &http}) {
        for (const auto &save : saves) {
            SCOPED_TRACE(save.what);
            const QString refusal = RefusalOf(*client, save.save);
            EXPECT_EQ(EnglishLineOf(refusal),
                      "The changes could not be stored (database or disk is full); nothing of them was stored.");
            EXPECT_EQ(ArabicLineOf(refusal), "تعذر حفظ التغييرات (قاعدة البيانات أو القرص ممتلئ)؛ ولم يُحفظ منها شيء.");
        }
    }
    outsider.reset();
    QFile::remove(disk.filePath(QStringLiteral("filler")));
    const auto stored = [&](const char *sql) { return db::Connection(database).scalar(QLatin1String(sql)).toInt(); };
    EXPECT_EQ(stored("SELECT (SELECT count(*) FROM Vouchers) + (SELECT count(*) FROM Orders)"), 0)
        << "nothing of the refused saves";
    EXPECT_GT(tcp.saveVoucher(3, 0, 20240305, 0, 0, QStringLiteral("0.0000"), QStringLiteral("1.0000"), AdminId), 0)
        << "the same save once the disk has room: " << tcp.errorMessage().toStdString();
    EXPECT_EQ(server.stop(), 0) << server.errorOutput().toStdString();
}

} // namespace
