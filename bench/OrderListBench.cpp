// Opens the model stage's order list over 20,000 orders through the real server over loopback
// TCP and scrolls it page by page, against opening the same query as a bare remote dataset:
// the list must cost the rows it paints, never the rows it holds. Opening, refreshing and the
// bare open take turns over five runs after a warm-up run; the paging is one pass over all pages
// afterwards, its figures those of the pages.

#include "bench/support/BenchFigures.h"
#include "bench/support/BenchRun.h"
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

using namespace BenchFigures;

namespace {

// The seeded count; the bench exits with 1 unless both the bare dataset and the opened list hold
// exactly this many rows.
constexpr int Orders = 20000;
constexpr int Runs = 5;

// Nanoseconds turned into fractional milliseconds: 2,500,000 ns gives 2.5.
double MsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QString Ms(double ms)
{
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QApplication is built so that the widgets paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopFonts();
    return RunBench([&] {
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
        // Returning 1 from the lambda makes it the bench's exit code.
        if (!seeded) {
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
            return 1;
        }
        // The session and the user are made current before any list form is built, and the session
        // is made not current again before this function ends.
        ClientSession session(served.login(ServedData::AdminId));
        SetCurrentSession(&session);
        CurrentUser().User_id = ServedData::AdminId;

        int bareRows = 0;
        int listRows = 0;
        // Built from the same design the list is given, so the bare open reads the same rows as
        // the list.
        const QString sql = OrderListSql(ModelOrdersListDesign(), {}, false, ServedData::AdminId);
        // The form used for refreshing and paging is opened and painted once here, outside the
        // timed actions; grab forces that first paint.
        TOrderListForm list(ModelOrdersListDesign());
        list.resize(900, 700);
        list.show();
        list.grab();
        // The actions' order fixes the indices read below: 0 is the bare open, 1 the list open, 2
        // the refresh.
        const std::vector<std::function<void()>> actions = {
            [&] {
                std::unique_ptr<DataSet> orders;
                OpenRemoteDataSetOrThrow(session.data(), orders, QStringLiteral("OrderListBench"), sql);
                // A missing dataset counts as 0 rows, which fails the final check.
                bareRows = orders ? orders->recordCount() : 0;
            },
            [&] {
                // A new form each time, so that its query, its grid and its first paint are all
                // timed; it is destroyed when the lambda ends.
                TOrderListForm opened(ModelOrdersListDesign());
                opened.resize(900, 700);
                opened.show();
                opened.grab();
                listRows = opened.db().recordCount();
            },
            [&] { list.Refresh(); },
        };
        const std::vector<Series> ms = TimeInTurns(actions, Runs);
        const Series &bareOpen = ms[0];
        const Series &listOpen = ms[1];
        const Series &refresh = ms[2];

        // Each pass advances the scroll bar by one page step and paints the viewport into a pixmap
        // of its size. The loop ends once the current record number reaches the record count.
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
        // Sorted so that ranks can be indexed: with 700 pages the median is pages[350] and the
        // 99th percentile is pages[693].
        std::sort(pages.begin(), pages.end());

        std::printf("rows: remote dataset %d, model list %d\n", bareRows, listRows);
        PrintRow(
            {.measure = QStringLiteral("open the model list over 20,000 orders (query, rows' texts, grid, first paint)"),
             .ours = Ms(Median(listOpen)),
             .baseline = QStringLiteral("the list's query as a bare remote dataset ") + Ms(Median(bareOpen)),
             .ratio = RatioText(RatioOf(listOpen, bareOpen)),
             .runs = Runs});
        PrintRow({.measure = QStringLiteral("refresh it, keeping the current order"),
                  .ours = Ms(Median(refresh)),
                  .baseline = QStringLiteral("the bare remote dataset ") + Ms(Median(bareOpen)),
                  .ratio = RatioText(RatioOf(refresh, bareOpen)),
                  .runs = Runs});
        PrintRow({.measure = QStringLiteral("page down through the model list (%1 pages, %2 ms in all), median per page")
                                 .arg(pages.size())
                                 .arg(scroll, 0, 'f', 0),
                  .ours = QStringLiteral("%1 ms").arg(pages[pages.size() / 2], 0, 'f', 2),
                  .baseline = QStringLiteral("worst page %1 ms, 99th percentile %2 ms")
                                  .arg(pages.back(), 0, 'f', 2)
                                  .arg(pages[pages.size() * 99 / 100], 0, 'f', 2)});
        SetCurrentSession(nullptr);
        // Exits with 0 only when both sides read all 20,000 orders.
        return bareRows == Orders && listRows == Orders ? 0 : 1;
    });
}
