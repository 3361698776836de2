// Opening datasets of orders through a provider of the real server over loopback TCP, against
// the same query read into a dataset in-process on the same SQLite file; the server's memory
// around an open; and, where PostgreSQL is installed, the same rows from PostgreSQL over
// loopback.

#include "bench/PostgresOrders.h"
#include "client/core/RemoteData.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "server/providers/ProviderList.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <cstdio>

namespace {

constexpr int SmallRows = 20000;
constexpr int LargeRows = 150000;
constexpr int Runs = 5;

QString OrdersSql(int rows)
{
    return QStringLiteral("Select * from Orders Where Order_id <= %1").arg(rows);
}

template <class Action>
double BestMilliseconds(Action action, int runs = Runs)
{
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        action();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

// A line of the process's status file in MB ("VmRSS", "VmHWM").
double StatusMegabytes(qint64 pid, const char *key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Starts the peak resident size anew.
void ResetPeak(qint64 pid)
{
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void PrintRow(const char *measure, const QString &figure, const QString &baseline, const QString &ratio)
{
    std::printf("| %s | %s | %s | %s |\n", measure, qPrintable(figure), qPrintable(baseline), qPrintable(ratio));
}

QString Ms(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 100 ? 1 : 0);
}

QString SignedMegabytes(double value)
{
    return QString::asprintf("%+.1f MB", std::abs(value) < 0.05 ? 0.0 : value);
}

QString Ratio(double value)
{
    return QStringLiteral("%1x").arg(value, 0, 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ServedData served;
    if (!served.connection().Exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Orders (Order_id, Center_id, Patient_name_a, Patient_name_e, Delivery_date, Total_Cost, Remarks) "
            "SELECT i, i % 50, 'مريض ' || i, 'Patient ' || i, 20260101 + i % 28, i * 0.25, 'remark ' || i FROM n")
                                      .arg(LargeRows))) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
        return 1;
    }

    // In-process: the provider's own reading of the query, into a dataset.
    db::Connection local(served.databasePath());
    int localRows = 0;
    const double inProcess = BestMilliseconds([&] {
        DataSet orders;
        orders.setData(ReadDataPacket(local, OrdersSql(SmallRows)));
        localRows = orders.recordCount();
    });
    const double bareQuery = BestMilliseconds([&] {
        db::Statement query = local.prepare(OrdersSql(SmallRows));
        while (query.next()) {
            for (int c = 0; c < query.columnCount(); ++c)
                query.value(c);
        }
    });

    const auto session = served.login(ServedData::AdminId);
    ClientRemoteData data(*session);
    const auto openOrders = [&](int rows) {
        std::unique_ptr<DataSet> orders;
        OpenRemoteDataSet(data, orders, QStringLiteral("OrdersBench"), OrdersSql(rows));
        return orders ? orders->recordCount() : 0;
    };
    int smallRows = 0;
    const double overTcp = BestMilliseconds([&] { smallRows = openOrders(SmallRows); });
    int largeRows = 0;
    const double largeOverTcp = BestMilliseconds([&] { largeRows = openOrders(LargeRows); }, 3);

    const qint64 pid = served.serverProcessId();
    openOrders(10);
    const double before = StatusMegabytes(pid, "VmRSS:");
    ResetPeak(pid);
    std::unique_ptr<DataSet> held;
    OpenRemoteDataSet(data, held, QStringLiteral("OrdersHeld"), OrdersSql(SmallRows));
    const double after = StatusMegabytes(pid, "VmRSS:");
    const double peak = StatusMegabytes(pid, "VmHWM:");

    std::printf("rows: in-process %d, over TCP %d and %d\n", localRows, smallRows, largeRows);
    std::printf("in-process query, rows read only: %.1f ms (open over TCP %.2fx that)\n", bareQuery, overTcp / bareQuery);
    std::printf("server RSS: %.1f MB before the open, %.1f MB while holding it, peak %.1f MB\n", before, after, peak);
    PrintRow("open 20,000 orders through the server", Ms(overTcp), Ms(inProcess) + QStringLiteral(" in-process"),
             Ratio(overTcp / inProcess));
    PrintRow("open 150,000 orders", Ms(largeOverTcp), Ms(overTcp * LargeRows / SmallRows) + QStringLiteral(" (20,000 rows x 7.5)"),
             Ratio(largeOverTcp / (overTcp * LargeRows / SmallRows)));
    PrintRow("server memory per session holding a 20k-row dataset",
             QStringLiteral("%1 kept after the open (peak %2 while sending)")
                 .arg(SignedMegabytes(after - before), SignedMegabytes(peak - before)),
             QStringLiteral("%1 MB before the open").arg(before, 0, 'f', 1), QStringLiteral("-"));

    QList<PostgresColumn> columns;
    db::Statement tableInfo = local.prepare(QStringLiteral("PRAGMA table_info(Orders)"));
    while (tableInfo.next())
        columns.append({tableInfo.toText(1), tableInfo.toText(2)});
    const std::optional<double> postgres = PostgresOrdersMilliseconds(columns, LargeRows, SmallRows, Runs);
    if (postgres)
        PrintRow("open 20,000 orders through the server, against PostgreSQL over loopback", Ms(overTcp),
                 Ms(*postgres) + QStringLiteral(" PostgreSQL (libpq)"), Ratio(overTcp / *postgres));
    else
        std::printf("PostgreSQL comparison skipped: %s\n", qPrintable(PostgresSkippedReason()));
    return localRows == SmallRows && smallRows == SmallRows && largeRows == LargeRows ? 0 : 1;
}
