// A client dataset holding 1,000,000 orders with a value in every one of their 36 columns,
// opened through the real server over loopback TCP: the memory the client keeps for them and the
// time the open takes, against the bare SQLite row loop of the same query, the same rows as a
// row-wise data packet, and, where PostgreSQL is installed, the result set libpq keeps for the
// same rows.

#include "bench/support/PostgresPeer.h"
#include "client/core/RemoteData.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/dataset/PacketPage.h"
#include "platform/dataset/PlainMemory.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <malloc.h>

#ifdef DRAVENOR_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

namespace {

constexpr int Orders = 1000000;
const QString Provider = QStringLiteral("OrdersMemoryBench");
const QString Query = QStringLiteral("Select * from Orders");

// Every column of Orders, and its value for order i in SQL that SQLite and PostgreSQL read alike
// (a comparison is a Boolean in PostgreSQL and 0 or 1 in SQLite). The paid total (Credits) is
// what the order's vouchers paid, and they have none.
const QString OrderColumns = QStringLiteral(
    "Order_id, Center_id, Doctor_id, Order_StatusId, PrevOrder_StatusId, Received_id, Patient_name_a, Patient_name_e, "
    "Patient_Phone, Gender_id, Patient_Age, Photo_1, Photo_2, Photo_3, Dental_StatusId, ReturnType_id, Delivery_date, "
    "Is_ApplicableTest, Applicable_date, Is_ColorTest, ColorTest_date, Is_labTest, Is_Holded, HoldedType_id, Total_Cost, "
    "Credits, Voucher_id, Remarks, Is_Denied, DeniedReason, GumCount, ShoulderCount, GoldWeight, EmaxType, User_id, ToUser_id");
const QString OrderValues = QStringLiteral(
    "i, i % 50 + 1, i % 200 + 1, i % 12 + 1, i % 12, 'R-' || i, 'مريض ' || i, 'Patient ' || i, "
    "'0790' || i, i % 2 + 1, i % 90, 'photos/' || i || '-1.jpg', 'photos/' || i || '-2.jpg', 'photos/' || i || '-3.jpg', "
    "i % 7, i % 3, 20260101 + i % 28, "
    "(i % 3 = 0), 20260102 + i % 27, (i % 5 = 0), 20260103 + i % 26, (i % 7 = 0), (i % 11 = 0), i % 4, i * 0.25, "
    "0, i, 'remark ' || i, (i % 13 = 0), 'reason ' || i % 10, i % 4, i % 3, i % 10 * 0.125, 'E' || i % 5, "
    "i % 20 + 1, 2");

double MsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Bytes the allocator has handed out and not taken back, with the pages the columns map for
// their large arrays, in MB.
double HeapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + PlainMemory::mappedBytes()) / (1024 * 1024);
}

// The resident size of this process in MB, after the allocator gave back what it could.
double ResidentMegabytes()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// What this process holds more than before while the thing made is kept.
struct Held
{
    double heap = 0;
    double resident = 0;
    double milliseconds = 0;
    qsizetype rows = 0;
};

template <class Make>
Held Hold(Make make)
{
    const double heap = HeapMegabytes();
    const double resident = ResidentMegabytes();
    QElapsedTimer timer;
    timer.start();
    const auto kept = make();
    Held held;
    held.milliseconds = MsSince(timer);
    held.rows = kept.second;
    held.heap = HeapMegabytes() - heap;
    held.resident = ResidentMegabytes() - resident;
    return held;
}

void PrintRow(const char *measure, const QString &ours, const QString &baseline, double ratio)
{
    std::printf("| %s | %s | %s | %.2fx |\n", measure, qPrintable(ours), qPrintable(baseline), ratio);
}

QString Mb(double mb)
{
    return QStringLiteral("%1 MB").arg(mb, 0, 'f', 0);
}

QString Ms(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 0);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ServedData served;
    if (!served.connection().Exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO Orders (%2) SELECT %3 FROM n")
                .arg(Orders)
                .arg(OrderColumns, OrderValues))) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
        return 1;
    }

    db::Connection local(served.databasePath());
    qsizetype bareRows = 0;
    QElapsedTimer timer;
    timer.start();
    {
        db::Statement query = local.prepare(Query);
        while (query.next()) {
            for (int c = 0; c < query.columnCount(); ++c)
                query.value(c);
            ++bareRows;
        }
    }
    const double bareLoop = MsSince(timer);

    const auto session = served.login(ServedData::AdminId);
    ClientRemoteData data(*session);
    const Held dataSet = Hold([&] {
        auto orders = std::make_unique<DataSet>();
        OpenRemoteDataSet(data, orders, Provider, Query);
        const qsizetype rows = orders->isActive() ? orders->recordCount() : 0;
        return std::make_pair(std::move(orders), rows);
    });

    // The pages as they came, decoded again in-process: by column, as the dataset holds them,
    // and row by row into a data packet, as the dataset held them before.
    QList<QByteArray> pages;
    data.provider().connection().call(QStringLiteral("TMethodAdmin"), QStringLiteral("GetProviderPages"), {RemoteValue::text(Provider)},
                                      {}, [&](QByteArray page) { pages.append(std::move(page)); });
    timer.restart();
    {
        ColumnPacket columns;
        for (qsizetype i = 0; i < pages.size(); ++i)
            PacketPage::Read(pages[i], columns, i == 0);
    }
    const double columnDecode = MsSince(timer);
    const Held rowWise = Hold([&] {
        auto packet = std::make_unique<DataPacket>();
        for (qsizetype i = 0; i < pages.size(); ++i)
            PacketPage::Read(pages[i], *packet, i == 0);
        const qsizetype rows = packet->rows.size();
        return std::make_pair(std::move(packet), rows);
    });
    qint64 pageBytes = 0;
    for (const QByteArray &page : pages)
        pageBytes += page.size();
    pages.clear();
    pages.squeeze();

    // libpq's result of the same rows and values: its own size, and the heap it takes while held.
    struct LibpqResult {
        double milliseconds = 0;
        double resultMb = 0;
        double heapMb = 0;
    };
    std::optional<LibpqResult> postgres;
    const std::unique_ptr<PostgresPeer> peer = PostgresPeer::start();
#ifdef DRAVENOR_HAVE_LIBPQ
    if (peer) {
        const std::unique_ptr<PostgresConnection> connection = peer->connect();
        connection->copyTable(local, QStringLiteral("Orders"));
        connection->execute(QStringLiteral("ANALYZE Orders"));
        malloc_trim(0);
        const double heapBefore = HeapMegabytes();
        QElapsedTimer queryTimer;
        queryTimer.start();
        const PostgresResult result(connection->query(Query.toUtf8()));
        LibpqResult figures;
        figures.milliseconds = MsSince(queryTimer);
        figures.resultMb = double(PQresultMemorySize(result.get())) / (1024 * 1024);
        figures.heapMb = HeapMegabytes() - heapBefore;
        postgres = figures;
    }
#endif

    std::printf("rows: SQLite loop %lld, dataset %lld, row-wise packet %lld; %.1f MB of pages\n", qlonglong(bareRows),
                qlonglong(dataSet.rows), qlonglong(rowWise.rows), double(pageBytes) / (1024 * 1024));
    PrintRow("client memory holding 1,000,000 orders (heap in use)", Mb(dataSet.heap), Mb(rowWise.heap) + " as a row-wise packet",
             dataSet.heap / rowWise.heap);
    std::printf("| same, resident | %s | %s as a row-wise packet | - |\n", qPrintable(Mb(dataSet.resident)), qPrintable(Mb(rowWise.resident)));
    PrintRow("open 1,000,000 orders through the server", Ms(dataSet.milliseconds), Ms(bareLoop) + " bare SQLite row loop",
             dataSet.milliseconds / bareLoop);
    PrintRow("decode their pages into columns", Ms(columnDecode), Ms(rowWise.milliseconds) + " row by row into a packet",
             columnDecode / rowWise.milliseconds);
    if (postgres) {
        const double resultMb = postgres->resultMb;
        PrintRow("client memory holding 1,000,000 orders, against PostgreSQL", Mb(dataSet.heap),
                 QStringLiteral("%1 libpq result (%2 heap in use)").arg(Mb(resultMb), Mb(postgres->heapMb)),
                 dataSet.heap / resultMb);
        PrintRow("open 1,000,000 orders, against PostgreSQL over loopback", Ms(dataSet.milliseconds),
                 Ms(postgres->milliseconds) + " libpq, values untouched", dataSet.milliseconds / postgres->milliseconds);
    } else {
        std::printf("PostgreSQL comparison skipped: %s\n", qPrintable(PostgresPeer::skippedReason()));
    }
    return bareRows == Orders && dataSet.rows == Orders && rowWise.rows == Orders ? 0 : 1;
}
