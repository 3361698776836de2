// A client dataset holding 1,000,000 orders with a value in every one of their 36 columns,
// opened through the real server over loopback TCP: the memory the client keeps for them and the
// time the open takes, against the bare SQLite row loop of the same query, the same rows as a
// row-wise data packet, and, where PostgreSQL is installed, the result set libpq keeps for the
// same rows. Three runs in turns after a warm-up run; each ratio is the median of the runs'.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchRun.h"
#include "bench/support/PostgresPeer.h"
#include "bench/support/SqliteRowLoop.h"
#include "client/core/RemoteData.h"
#include "platform/dataset/PacketPage.h"
#include "platform/dataset/PlainMemory.h"
#include "platform/db/Connection.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <malloc.h>

#ifdef DRAVENOR_HAVE_LIBPQ
#include <libpq-fe.h>
#endif

using namespace BenchFigures;

namespace {

constexpr int Orders = 1000000;
constexpr int Runs = 3;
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

// What this process holds more than before while the thing made is kept, and the time and page
// faults the making took, from a heap given back to the system. Answers the number of rows made.
struct Held {
    Series heap;
    Series resident;
    Series milliseconds;
    Series pageFaults;

    template <class Make>
    qsizetype add(Make make, bool record)
    {
        const double heapBefore = HeapMegabytes();
        const double residentBefore = ResidentMegabytes();
        const double faultsBefore = PageFaults();
        QElapsedTimer timer;
        timer.start();
        const auto kept = make();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double faults = PageFaults() - faultsBefore;
        const double heapHeld = HeapMegabytes() - heapBefore;
        const double residentHeld = ResidentMegabytes() - residentBefore;
        if (record) {
            milliseconds.push_back(ms);
            pageFaults.push_back(faults);
            heap.push_back(heapHeld);
            resident.push_back(residentHeld);
        }
        return kept.second;
    }
};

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
    return RunBench([&] {
        ServedData served;
        if (!served.connection().Exec(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) INSERT INTO Orders (%2) SELECT %3 FROM n")
                    .arg(Orders)
                    .arg(OrderColumns, OrderValues))) {
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
            return 1;
        }
        db::Connection local(served.databasePath());
        const auto session = served.login(ServedData::AdminId);
        ClientRemoteData data(*session);
        const auto openOrders = [&] {
            auto orders = std::make_unique<DataSet>();
            OpenRemoteDataSetOrThrow(data, orders, Provider, Query);
            const qsizetype rows = orders->isActive() ? orders->recordCount() : 0;
            return std::make_pair(std::move(orders), rows);
        };

        // The pages as they come from the server, decoded again in-process in each run: by column,
        // as the dataset holds them, and row by row into a data packet, as the dataset held them
        // before.
        openOrders();
        QList<QByteArray> pages;
        data.admin().GetProviderPages(Provider, [&](QByteArray page) { pages.append(std::move(page)); });
        qint64 pageBytes = 0;
        for (const QByteArray &page : pages)
            pageBytes += page.size();

        const std::unique_ptr<PostgresPeer> peer = PostgresPeer::start();
        std::unique_ptr<PostgresConnection> postgres;
        if (peer) {
            postgres = peer->connect();
            postgres->copyTable(local, QStringLiteral("Orders"));
        }

        bool countsRight = true;
        const auto expect = [&](qint64 got, const char *what) {
            if (got != Orders) {
                std::fprintf(stderr, "%s: %lld rows of %d\n", what, qlonglong(got), Orders);
                countsRight = false;
            }
        };
        Series bareLoop;
        Series columnDecode;
        Held dataSet;
        Held rowWise;
        Held libpq; // the result of the same query, its values untouched
        Series libpqResultMb;
        std::vector<std::function<void(bool)>> steps = {
            [&](bool record) {
                const double ms =
                    Milliseconds([&] { expect(SqliteRowLoop(local.handle(), Query.toUtf8()), "SQLite loop"); });
                if (record)
                    bareLoop.push_back(ms);
            },
            [&](bool record) { expect(dataSet.add(openOrders, record), "dataset"); },
            [&](bool record) {
                const double ms = Milliseconds([&] {
                    ColumnPacket columns;
                    for (qsizetype i = 0; i < pages.size(); ++i)
                        PacketPage::Read(pages[i], columns, i == 0);
                });
                if (record)
                    columnDecode.push_back(ms);
            },
            [&](bool record) {
                expect(rowWise.add(
                           [&] {
                               auto packet = std::make_unique<DataPacket>();
                               for (qsizetype i = 0; i < pages.size(); ++i)
                                   PacketPage::Read(pages[i], *packet, i == 0);
                               const qsizetype rows = packet->rows.size();
                               return std::make_pair(std::move(packet), rows);
                           },
                           record),
                       "row-wise packet");
            },
        };
    #ifdef DRAVENOR_HAVE_LIBPQ
        if (postgres)
            steps.push_back([&](bool record) {
                double resultMb = 0;
                expect(libpq.add(
                           [&] {
                               auto result = std::make_unique<PostgresResult>(postgres->query(Query.toUtf8()));
                               resultMb = double(PQresultMemorySize(result->get())) / (1024 * 1024);
                               const qsizetype rows = result->rows();
                               return std::make_pair(std::move(result), rows);
                           },
                           record),
                       "libpq");
                if (record)
                    libpqResultMb.push_back(resultMb);
            });
    #endif
        RunInTurns(Runs, steps);

        std::printf("%.1f MB of pages; median page faults per open: dataset %.0f, libpq %.0f\n",
                    double(pageBytes) / (1024 * 1024), Median(dataSet.pageFaults), Median(libpq.pageFaults));
        Row heap{.measure = QStringLiteral("client memory holding 1,000,000 orders (heap in use)"),
                 .ours = Mb(Median(dataSet.heap)),
                 .baseline = Mb(Median(rowWise.heap)) + QStringLiteral(" as a row-wise packet"),
                 .ratio = RatioText(RatioOf(dataSet.heap, rowWise.heap)),
                 .runs = Runs};
        Row open{.measure = QStringLiteral("open 1,000,000 orders through the server"),
                 .ours = Ms(Median(dataSet.milliseconds)),
                 .baseline = Ms(Median(bareLoop)) + QStringLiteral(" bare SQLite row loop"),
                 .ratio = RatioText(RatioOf(dataSet.milliseconds, bareLoop)),
                 .runs = Runs};
        if (postgres) {
            heap.peer =
                QStringLiteral("%1 libpq result (%2 heap in use)").arg(Mb(Median(libpqResultMb)), Mb(Median(libpq.heap)));
            heap.peerRatio = RatioText(RatioOf(dataSet.heap, libpqResultMb));
            open.peer = QStringLiteral("%1 (libpq, values untouched; %2 page faults)")
                            .arg(Ms(Median(libpq.milliseconds)),
                                 QLocale(QLocale::English).toString(qint64(Median(libpq.pageFaults))));
            open.peerRatio = RatioText(RatioOf(dataSet.milliseconds, libpq.milliseconds));
        } else {
            std::printf("PostgreSQL comparison skipped: %s\n", qPrintable(PostgresPeer::skippedReason()));
        }
        PrintRow(heap);
        PrintRow({.measure = QStringLiteral("same, resident"),
                  .ours = Mb(Median(dataSet.resident)),
                  .baseline = Mb(Median(rowWise.resident)) + QStringLiteral(" as a row-wise packet"),
                  .ratio = RatioText(RatioOf(dataSet.resident, rowWise.resident)),
                  .runs = Runs});
        PrintRow(open);
        PrintRow({.measure = QStringLiteral("decode their pages into columns"),
                  .ours = Ms(Median(columnDecode)),
                  .baseline = Ms(Median(rowWise.milliseconds)) + QStringLiteral(" row by row into a packet"),
                  .ratio = RatioText(RatioOf(columnDecode, rowWise.milliseconds)),
                  .runs = Runs});
        return countsRight ? 0 : 1;
    });
}
