// Opens the model stage's order list over 20,000 orders through the real server over loopback
// TCP and scrolls it page by page, against opening the same query as a bare remote dataset:
// the list must cost the rows it paints, never the rows it holds.

#include "client/core/ClientSession.h"
#include "client/core/RemoteData.h"
#include "client/orders/lists/OrderListForm.h"
#include "client/orders/lists/OrderListRules.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/FontSubstitutes.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Orders = 20000;
constexpr int Runs = 3;

double MsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

template <class Action>
double BestMilliseconds(Action action)
{
    double best = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        action();
        best = run == 0 ? MsSince(timer) : std::min(best, MsSince(timer));
    }
    return best;
}

void PrintRow(const char *measure, double ms, const QString &baseline, double baselineMs)
{
    std::printf("| %s | %.1f ms | %s %.1f ms | %.2fx |\n", measure, ms, qPrintable(baseline), baselineMs, ms / baselineMs);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopFonts();
    ServedData served;
    // Every order at the model stage, with its centre, doctor and the day it was received.
    const bool seeded = served.connection().Exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
        "INSERT INTO Centers (Center_id, Name_a, Name_e) SELECT i, 'مركز ' || i, 'Centre ' || i FROM n; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) SELECT i, 'طبيب ' || i, 'Doctor ' || i, i % 50 + 1 FROM n; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, ToUser_id, Patient_name_a, Patient_name_e,"
        " Delivery_date) SELECT i, i % 50 + 1, i % 200 + 1, 6, 2, 'مريض ' || i, 'Patient ' || i, 20261201 + i % 28 FROM n; "
        "INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date)"
        " SELECT 4, 1, Order_id, 900, 20261101 + Order_id % 28 FROM Orders")
                                                     .arg(Orders));
    if (!seeded) {
        std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
        return 1;
    }
    ClientSession session(served.login(ServedData::AdminId));
    SetCurrentSession(&session);
    CurrentUser().User_id = ServedData::AdminId;

    int bareRows = 0;
    const QString sql = OrderListSql(ModelOrdersListDesign(), {}, false, ServedData::AdminId);
    const double bareOpen = BestMilliseconds([&] {
        std::unique_ptr<DataSet> orders;
        OpenRemoteDataSet(session.data(), orders, QStringLiteral("OrderListBench"), sql);
        bareRows = orders ? orders->recordCount() : 0;
    });

    int listRows = 0;
    const double listOpen = BestMilliseconds([&] {
        TOrderListForm list(ModelOrdersListDesign());
        list.resize(900, 700);
        list.show();
        list.grab();
        listRows = list.db().recordCount();
    });

    TOrderListForm list(ModelOrdersListDesign());
    list.resize(900, 700);
    list.show();
    list.grab();
    const double refresh = BestMilliseconds([&] { list.Refresh(); });

    QScrollBar *bar = list.G->verticalScrollBar();
    QPixmap canvas(list.G->viewport()->size());
    std::vector<double> pages;
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer page;
    while (list.db().recNo() < list.db().recordCount()) {
        page.restart();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        list.G->viewport()->render(&canvas);
        pages.push_back(MsSince(page));
    }
    const double scroll = MsSince(timer);
    std::sort(pages.begin(), pages.end());

    std::printf("rows: remote dataset %d, model list %d\n", bareRows, listRows);
    PrintRow("open the model list over 20,000 orders (query, rows' texts, grid, first paint)", listOpen,
             QStringLiteral("the list's query as a bare remote dataset"), bareOpen);
    PrintRow("refresh it, keeping the current order", refresh, QStringLiteral("the bare remote dataset"), bareOpen);
    std::printf("| page down through the model list (%zu pages, %.0f ms in all), median per page | %.2f ms | worst page "
                "%.2f ms, 99th percentile %.2f ms | - |\n",
                pages.size(), scroll, pages[pages.size() / 2], pages.back(), pages[pages.size() * 99 / 100]);
    SetCurrentSession(nullptr);
    return bareRows == Orders && listRows == Orders ? 0 : 1;
}
