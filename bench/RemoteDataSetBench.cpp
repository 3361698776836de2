// Opening datasets of orders (all 36 columns) through a provider of the real server over
// loopback TCP, measured in turns with, in the same run:
// - the same work in-process: the provider's pages of the same query read into a dataset, with
//   no transport between them;
// - the bare SQLite row loop of the same query, every value read;
// - PostgreSQL over loopback through libpq, the same rows and values copied into it, every value
//   of the result read (where PostgreSQL is installed; scripts/bench runs one). glibc gives the
//   freed result of one query back to the system, so the next one takes its pages anew: the page
//   faults of each open are printed beside its time. So libpq is also measured keeping its heap:
//   in a process of its own whose glibc keeps what is freed, the second of two queries is timed.
// Five runs after a warm-up run; each ratio is the median of the runs' ratios. Also the server's
// memory around an open, once: it holds still from run to run.
//
//   remote_dataset_bench [large row count, default 1000000]
//   remote_dataset_bench --libpq-kept-heap CONNECTION SQL   (the bench runs itself so)

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchRun.h"
#include "bench/support/PostgresPeer.h"
#include "bench/support/SqliteRowLoop.h"
#include "client/core/RemoteData.h"
#include "platform/dataset/PacketPageReader.h"
#include "platform/db/Connection.h"
#include "server/providers/ProviderList.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

#include <cmath>
#include <cstdio>

using namespace BenchFigures;

namespace {

constexpr int Runs = 5;
constexpr int SmallRows = 20000;
constexpr int DefaultLargeRows = 1000000;

QString OrdersSql(int rows)
{
    return QStringLiteral("Select * from Orders Where Order_id <= %1").arg(rows);
}

// Orders with every column filled the way the laboratory fills them, some left empty. The paid
// total is what the order's vouchers paid, and they have none.
QString SeedSql(int rows)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, PrevOrder_StatusId, Received_id, "
               "Patient_name_a, Patient_name_e, Patient_Phone, Gender_id, Patient_Age, Photo_1, Dental_StatusId, "
               "ReturnType_id, Delivery_date, Is_ApplicableTest, Applicable_date, Is_ColorTest, ColorTest_date, "
               "Is_labTest, Is_Holded, HoldedType_id, Total_Cost, Credits, Voucher_id, Remarks, Is_Denied, "
               "GumCount, ShoulderCount, GoldWeight, EmaxType, User_id, ToUser_id) "
               "SELECT i, i % 50, i % 300, 1 + i % 9, i % 9, 'R-' || i, 'مريض ' || i, 'Patient ' || i, "
               "'0555' || (100000 + i % 900000), 1 + i % 2, 5 + i % 80, CASE WHEN i % 7 = 0 THEN 'photos/' || i || "
               "'.jpg' END, "
               "i % 5, i % 3, 20260101 + i % 28, i % 2, 20260101 + i % 20, i % 3 = 0, 20260105 + i % 20, i % 4 = 0, "
               "i % 11 = 0, i % 4, i * 0.25, 0, i % 1000, 'remark ' || i, i % 97 = 0, i % 6, i % 4, "
               "(i % 10) * 0.125, CASE WHEN i % 3 = 0 THEN 'Emax Press' END, 1 + i % 5, 1 + i % 6 FROM n")
        .arg(rows);
}

// The provider's pages read in the same process into the dataset's columns, as the client
// reads them from the server: each page copied as it would arrive, and read while the next one
// is written.
class InProcessProvider : public DataProvider
{
public:
    explicit InProcessProvider(db::Connection &connection) : m_connection(connection) {}

    void setSql(const QString &sql) { m_sql = sql; }

    DataPacket fetchData(const QString &name) override { return fetchColumns(name).toPacket(); }

    ColumnPacket fetchColumns(const QString &) override
    {
        PacketPageReader reader;
        SendPacketPages(m_connection, m_sql, [&](QByteArrayView page) { reader.add(page.toByteArray()); });
        return reader.finish();
    }

    ApplyResult applyUpdates(const QString &, const Delta &, int) override { return {}; }

private:
    db::Connection &m_connection;
    QString m_sql;
};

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

QString Ms(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 100 ? 1 : 0);
}

QString SignedMegabytes(double value)
{
    return QString::asprintf("%+.1f MB", std::abs(value) < 0.05 ? 0.0 : value);
}

QString Count(int rows)
{
    return QLocale(QLocale::English).toString(rows);
}

const char KeptHeapOption[] = "--libpq-kept-heap";

// In this process, whose glibc keeps freed memory: one query that grows the heap, then the same
// query timed, every value read. Prints its milliseconds and page faults.
int KeptHeapQuery(const QByteArray &connectionString, const QByteArray &sql)
{
    try {
        PostgresConnection postgres(connectionString);
        PostgresResult(postgres.query(sql)).touchEveryValue();
        const double faultsBefore = PageFaults();
        const double ms = Milliseconds([&] { PostgresResult(postgres.query(sql)).touchEveryValue(); });
        std::printf("%f %f\n", ms, PageFaults() - faultsBefore);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

// The milliseconds and page faults of KeptHeapQuery, run in a new process of this program with
// glibc's trimming and mapping of large blocks turned off.
std::pair<double, double> KeptHeapFigures(const QByteArray &connectionString, const QByteArray &sql)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       QStringLiteral("glibc.malloc.trim_threshold=4294967296:glibc.malloc.mmap_threshold=33554432"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(KeptHeapOption), QString::fromUtf8(connectionString), QString::fromUtf8(sql)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw AppError(QStringLiteral("libpq's query with its heap kept failed."));
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        throw AppError(QStringLiteral("libpq's query with its heap kept answered no figures."));
    return {figures[0].toDouble(), figures[1].toDouble()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], KeptHeapOption) == 0)
        return KeptHeapQuery(argv[2], argv[3]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int largeRows = argc > 1 ? qMax(SmallRows, QString::fromLocal8Bit(argv[1]).toInt()) : DefaultLargeRows;
    return RunBench([&] {
        ServedData served;
        if (!served.connection().Exec(SeedSql(largeRows))) {
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
            return 1;
        }
        db::Connection local(served.databasePath());

        const std::unique_ptr<PostgresPeer> peer = PostgresPeer::start();
        std::unique_ptr<PostgresConnection> postgres;
        if (peer) {
            postgres = peer->connect();
            postgres->copyTable(local, QStringLiteral("Orders"));
        } else {
            std::printf("PostgreSQL comparison skipped: %s\n", qPrintable(PostgresPeer::skippedReason()));
        }

        const auto session = served.login(ServedData::AdminId);
        ClientRemoteData data(*session);
        InProcessProvider inProcess(local);
        bool countsRight = true;
        const auto expect = [&](qint64 got, int rows, const char *what) {
            if (got != rows) {
                std::fprintf(stderr, "%s read %lld rows of %d\n", what, qlonglong(got), rows);
                countsRight = false;
            }
        };

        for (const int rows : {SmallRows, largeRows}) {
            const QString sql = OrdersSql(rows);
            const QByteArray sqlBytes = sql.toUtf8();
            // The time of each run's open and its page faults, where the time goes to taking
            // pages anew.
            std::vector<Series> ms(5);
            std::vector<Series> faults(5);
            const auto counted = [&](size_t action, const std::function<void()> &open) {
                return [&, action, open](bool record) {
                    const double faultsBefore = PageFaults();
                    const double took = Milliseconds(open);
                    if (record) {
                        ms[action].push_back(took);
                        faults[action].push_back(PageFaults() - faultsBefore);
                    }
                };
            };
            std::vector<std::function<void(bool)>> steps = {
                counted(0,
                        [&] {
                            std::unique_ptr<DataSet> orders;
                            OpenRemoteDataSetOrThrow(data, orders, QStringLiteral("OrdersBench"), sql);
                            expect(orders ? orders->recordCount() : 0, rows, "the server");
                        }),
                counted(1,
                        [&] {
                            inProcess.setSql(sql);
                            DataSet orders;
                            orders.setProvider(&inProcess);
                            orders.open();
                            expect(orders.recordCount(), rows, "in-process");
                        }),
                counted(2, [&] { expect(SqliteRowLoop(local.handle(), sqlBytes), rows, "the bare loop"); }),
            };
            if (postgres) {
                steps.push_back(counted(3, [&] {
                    const PostgresResult result(postgres->query(sqlBytes));
                    expect(result.rows(), rows, "PostgreSQL");
                    result.touchEveryValue();
                }));
                steps.push_back([&](bool record) {
                    const auto [took, pageFaults] = KeptHeapFigures(peer->connectionString(), sqlBytes);
                    if (record) {
                        ms[4].push_back(took);
                        faults[4].push_back(pageFaults);
                    }
                });
            }
            RunInTurns(Runs, steps);
            std::printf("%s orders, median page faults per open: server %.0f, in-process %.0f, bare loop %.0f, "
                        "libpq %.0f, libpq keeping its heap %.0f\n",
                        qPrintable(Count(rows)), Median(faults[0]), Median(faults[1]), Median(faults[2]),
                        Median(faults[3]), Median(faults[4]));
            const QString bareFigure = Ms(Median(ms[2])) + QStringLiteral(" bare SQLite row loop");
            Row server{.measure = QStringLiteral("open %1 orders (36 columns) through the server").arg(Count(rows)),
                       .ours = Ms(Median(ms[0])),
                       .baseline = bareFigure,
                       .ratio = RatioText(RatioOf(ms[0], ms[2])),
                       .runs = Runs};
            if (postgres) {
                server.peer = QStringLiteral("%1 (libpq, every value read; %2 page faults)")
                                  .arg(Ms(Median(ms[3])), Count(int(Median(faults[3]))));
                server.peerRatio = RatioText(RatioOf(ms[0], ms[3]));
            }
            PrintRow(server);
            if (postgres) {
                server.measure += QStringLiteral(", libpq keeping its heap");
                server.peer = QStringLiteral("%1 (libpq, every value read; %2 page faults)")
                                  .arg(Ms(Median(ms[4])), Count(int(Median(faults[4]))));
                server.peerRatio = RatioText(RatioOf(ms[0], ms[4]));
                PrintRow(server);
            }
            PrintRow(
                {.measure = QStringLiteral("the same %1 orders in-process, without the transport").arg(Count(rows)),
                 .ours = Ms(Median(ms[1])),
                 .baseline = bareFigure,
                 .ratio = RatioText(RatioOf(ms[1], ms[2])),
                 .runs = Runs});
        }

        const qint64 pid = served.serverProcessId();
        std::unique_ptr<DataSet> warm;
        OpenRemoteDataSetOrThrow(data, warm, QStringLiteral("OrdersWarm"), OrdersSql(10));
        const double before = StatusMegabytes(pid, "VmRSS:");
        ResetPeak(pid);
        std::unique_ptr<DataSet> held;
        OpenRemoteDataSetOrThrow(data, held, QStringLiteral("OrdersHeld"), OrdersSql(SmallRows));
        const double after = StatusMegabytes(pid, "VmRSS:");
        const double peak = StatusMegabytes(pid, "VmHWM:");
        PrintRow({.measure = QStringLiteral("server memory per session holding a 20k-row dataset"),
                  .ours = QStringLiteral("%1 kept after the open (peak %2 while sending)")
                              .arg(SignedMegabytes(after - before), SignedMegabytes(peak - before)),
                  .baseline = QStringLiteral("%1 MB before the open").arg(before, 0, 'f', 1)});
        return countsRight ? 0 : 1;
    });
}
