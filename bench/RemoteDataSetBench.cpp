// Opening a dataset of 20,000 orders through a provider over loopback TCP, against the same
// query run in-process on the same SQLite file.

#include "client/core/RemoteData.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int OrderRows = 20000;
constexpr int Runs = 5;
const QString OrdersSql = QStringLiteral("Select * from Orders");

template <class Action>
double BestMilliseconds(Action action)
{
    double best = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        action();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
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
                                      .arg(OrderRows))) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
        return 1;
    }

    db::Connection local(served.databasePath());
    int localRows = 0;
    const double inProcess = BestMilliseconds([&] {
        db::Statement query = local.prepare(OrdersSql);
        localRows = 0;
        while (query.next()) {
            for (int c = 0; c < query.columnCount(); ++c)
                query.value(c);
            ++localRows;
        }
    });

    const auto session = served.login(ServedData::AdminId);
    ClientRemoteData data(*session);
    int remoteRows = 0;
    const double overTcp = BestMilliseconds([&] {
        std::unique_ptr<DataSet> orders;
        OpenRemoteDataSet(data, orders, QStringLiteral("OrdersBench"), OrdersSql);
        remoteRows = orders->recordCount();
    });

    std::printf("rows: in-process %d, over TCP %d\n", localRows, remoteRows);
    std::printf("in-process query:       %9.1f ms\n", inProcess);
    std::printf("dataset over TCP:       %9.1f ms\n", overTcp);
    std::printf("ratio TCP / in-process: %9.1f\n", overTcp / inProcess);
    return localRows == OrderRows && remoteRows == OrderRows ? 0 : 1;
}
