// The daily check of a 200 MB database of the server's schema (vouchers and order history with
// their indexes): the whole check that compares every index with its table (PRAGMA
// integrity_check, what the server runs) against quick_check (pages and rows only), each in a
// read transaction of a connection of its own, as the server runs them. Then the check of the
// served file while a writer commits beside it, with that writer's commits counted: the check
// holds no writer back. Three runs after a warm-up run; the file is in the page cache.
// Usage: database_check_bench [folder]   (a temporary folder by default)
#include "bench/support/BenchFigures.h"
#include "platform/db/Connection.h"
#include "server/maintenance/DatabaseCheck.h"
#include "server/maintenance/ReadAheadVfs.h"
#include "server/schema/DatabaseSchema.h"
#include "server/schema/LabFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace BenchFigures;

namespace {

constexpr qint64 DatabaseBytes = 200LL << 20;
constexpr int RowsPerBatch = 100000;
constexpr int Runs = 3;

// Vouchers and order history, a batch of each at a time, until the file holds 200 MB.
void makeDatabase(const QString &path)
{
    createDatabase(path, [](db::Connection &connection) {
        const auto size = [&connection] {
            return connection.scalar(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count(), "
                                                    "pragma_page_size()"))
                .toLongLong();
        };
        for (int batch = 0; size() < DatabaseBytes; ++batch) {
            const QVariantList first = {batch * RowsPerBatch + 1, RowsPerBatch};
            connection.execute(
                QStringLiteral("WITH RECURSIVE n(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1 + ?2 - 1) "
                               "INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Voucher_time, Center_id, "
                               "Order_id, Debits, Credits, Pay_method, Check_bank, Remarks, User_id) "
                               "SELECT x % 5, x, 20200101 + x % 2000, x % 1440, x % 300, x / 3, 0, x % 977, 1, "
                               "'بنك ' || (x % 50), 'دفعة من حساب المركز ' || x, x % 20 FROM n"),
                first);
            connection.execute(
                QStringLiteral("WITH RECURSIVE n(x) AS (SELECT ?1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1 + ?2 - 1) "
                               "INSERT INTO Order_History (TransID, Order_id, Status_id, Trans_time, Trans_date, "
                               "Remarks, User_id) SELECT x % 12 + 1, x, x % 22, x % 1440, 20200101 + x % 2000, "
                               "'تمت الموافقة على المرحلة ' || (x % 22), x % 20 FROM n"),
                first);
        }
    });
}

// The check as the server runs it: a connection of its own in one read transaction.
QString checkOnce(const QString &path, const QString &pragma)
{
    db::Connection reader(path, {.vfs = ReadAheadVfsName()});
    registerLabFunctions(reader);
    reader.execute(QStringLiteral("BEGIN"));
    reader.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    if (pragma.isEmpty())
        return DatabaseCheckFindings(reader);
    const QString answer = reader.scalar(pragma).toString();
    return answer == QLatin1String("ok") ? QString() : answer;
}

void mustBeSound(const QString &findings)
{
    if (!findings.isEmpty()) {
        std::printf("the check failed: %s\n", qPrintable(findings));
        std::exit(1);
    }
}

QString Ms(const Series &times)
{
    return QStringLiteral("%1 ms").arg(Median(times), 0, 'f', 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QDir folder(app.arguments().size() > 1 ? app.arguments().at(1) : temporary.path());
    const QString database = folder.filePath(QStringLiteral("Check.db"));
    QFile::remove(database);
    makeDatabase(database);
    {
        db::Connection counter(database);
        std::printf("database: %.1f MB, %lld vouchers, %lld order history rows\n",
                    double(QFileInfo(database).size()) / (1 << 20),
                    counter.scalar(QStringLiteral("SELECT count(*) FROM Vouchers")).toLongLong(),
                    counter.scalar(QStringLiteral("SELECT count(*) FROM Order_History")).toLongLong());
    }

    Series whole, quick;
    RunInTurns(Runs, {
                         [&](bool record) {
                             const double ms = Milliseconds([&] { mustBeSound(checkOnce(database, {})); });
                             if (record)
                                 whole.push_back(ms);
                         },
                         [&](bool record) {
                             const double ms = Milliseconds(
                                 [&] { mustBeSound(checkOnce(database, QStringLiteral("PRAGMA quick_check"))); });
                             if (record)
                                 quick.push_back(ms);
                         },
                     });
    PrintRow({.measure = QStringLiteral("daily check (integrity_check), 200 MB database"),
              .ours = Ms(whole),
              .baseline = Ms(quick) + QStringLiteral(" quick_check"),
              .ratio = RatioText(RatioOf(whole, quick)),
              .runs = Runs});

    // A writer commits one voucher after another while the served file is checked.
    std::atomic<bool> checking = true;
    std::atomic<int> commits = 0;
    std::thread writer([&] {
        db::Connection connection(database);
        for (int id = 1; checking; ++id) {
            connection.execute(QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Order_id, "
                                              "Pay_method) VALUES (9, ?1, 20260101, 0, 1)"),
                               {id});
            ++commits;
        }
    });
    const double besideWriter = Milliseconds([&] { mustBeSound(checkOnce(database, {})); });
    checking = false;
    writer.join();
    std::printf("the check beside a writer: %.0f ms, while the writer committed %d vouchers (%.0f a second)\n",
                besideWriter, commits.load(), commits.load() * 1000.0 / besideWriter);
    return 0;
}
