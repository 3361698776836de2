// Builds both data grids over a 50,000-row dataset and scrolls them page by page, printing how
// long each part takes: the grid must cost the rows it paints, never the rows it holds.
#include "foundation/controls/FontSubstitutes.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/grids/Tx11dbGridFooter.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds one 50,000-row order packet and loads it into two datasets, each shown by a different
// grid. For each grid it times the attach and first paint, a page-by-page scroll to the last
// record, a thousand single-line steps back up and, for the grid with a footer, the total of the
// cost column. Every page is rendered into an offscreen pixmap, and the sorted page times give the
// median, 99th-percentile and worst repaint. The second grid has a dataset of its own rather than
// the one the first run scrolled to its end.
constexpr int RowCount = 50000;

DataPacket ordersPacket()
{
    DataPacket packet;
    packet.fields = {{"Order_id", FieldType::Integer, 0, true, false, true},
                     {"Patient_name", FieldType::String, 80},
                     {"CenterNameA", FieldType::String, 50},
                     {"CenterNameE", FieldType::String, 50},
                     {"Delivery_date", FieldType::Integer},
                     {"Cost", FieldType::Money},
                     {"Notes", FieldType::Memo}};
    packet.rows.reserve(RowCount);
    // Centers repeat every 97 rows, delivery dates cycle over 28 days, and every third row carries
    // a memo note.
    for (int i = 1; i <= RowCount; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("مريض رقم %1").arg(i), QStringLiteral("مركز %1").arg(i % 97),
                            QStringLiteral("Center %1").arg(i % 97), qlonglong(20240101 + i % 28),
                            QVariant::fromValue(Money::fromUnits(qint64(i) * 1234)), i % 3 == 0 ? QStringLiteral("a;b") : QString()});
    return packet;
}

double msSince(const QElapsedTimer &timer)
{
    // Nanoseconds rather than whole milliseconds, so sub-millisecond page repaints keep their
    // fraction.
    return double(timer.nsecsElapsed()) / 1e6;
}

void addColumn(TxCustomDBGrid &grid, const char *arabic, const char *english, const char *title)
{
    TxColumn *column = grid.Columns().Add();
    column->BiDiField().setFieldName_a(QString::fromUtf8(arabic));
    column->BiDiField().setFieldName_e(QString::fromUtf8(english));
    column->Title().setCaption_e(QString::fromUtf8(title));
}

void run(const char *name, TxCustomDBGrid &grid, DataSet &orders, Tx11dbGridFooter *footer)
{
    DataSource source(&orders);
    addColumn(grid, "Order_id", "Order_id", "Order");
    addColumn(grid, "Patient_name", "Patient_name", "Patient");
    // One column bound to two field names, so the grid can show either the Arabic or the English
    // center name.
    addColumn(grid, "CenterNameA", "CenterNameE", "Center");
    addColumn(grid, "Delivery_date", "Delivery_date", "Delivery");
    addColumn(grid, "Cost", "Cost", "Cost");
    addColumn(grid, "Notes", "Notes", "Notes");
    grid.resize(1000, 700);
    // Every row coloured by a value of its own, as the order lists colour by delivery date.
    Field *delivery = &orders.fieldByName("Delivery_date");
    // The handler reads the dataset's current Delivery_date, so the colour depends on the grid
    // moving the record to each row it paints. 20240101 is a multiple of 7, so rows 7, 14, 21 and
    // so on (dates 20240108, 20240115, 20240122) turn green.
    grid.setOnCellColor([delivery](QObject *, int, WinColor::Value &, WinColor::Value &cell) {
        if (delivery->asInteger() % 7 == 0)
            cell = 0xC0FFC0;
    });

    QElapsedTimer timer;
    timer.start();
    grid.setDataSource(&source);
    grid.show();
    grid.loaded();
    // Column 4 is Cost, counting from Order_id at 0; the totalled column is enabled only after the
    // grid has loaded.
    if (footer)
        grid.Columns()[4]->setTotalValue(true);
    // Forces a full paint, so the attach time includes drawing the first page.
    grid.grab();
    const double attachMs = msSince(timer);

    QScrollBar *bar = grid.verticalScrollBar();
    QPixmap canvas(grid.viewport()->size());
    std::vector<double> pages;
    timer.restart();
    QElapsedTimer page;
    // Scrolling ends once the dataset's current record reaches its record count.
    while (orders.recNo() < orders.recordCount()) {
        page.restart();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        grid.viewport()->render(&canvas);
        pages.push_back(msSince(page));
    }
    const double scrollMs = msSince(timer);
    std::sort(pages.begin(), pages.end());

    timer.restart();
    for (int i = 0; i < 1000; ++i)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    const double linesMs = msSince(timer);

    double totalMs = 0;
    if (footer) {
        timer.restart();
        footer->CalcColumnsTotal();
        totalMs = msSince(timer);
    }

    std::printf("%s\n", name);
    std::printf("  attach, lay out and paint  %8.1f ms\n", attachMs);
    std::printf("  scroll every page          %8.1f ms for %zu pages\n", scrollMs, pages.size());
    // These are indices into the sorted times; with 1000 pages, the 99th percentile is element
    // 990.
    std::printf("  page repaint median        %8.3f ms\n", pages[pages.size() / 2]);
    std::printf("  page repaint 99th pct      %8.3f ms\n", pages[pages.size() * 99 / 100]);
    std::printf("  page repaint worst         %8.3f ms\n", pages.back());
    std::printf("  1000 line steps up         %8.1f ms\n", linesMs);
    if (footer)
        std::printf("  footer total of %d rows %8.1f ms (%s)\n", orders.recordCount(), totalMs,
                    qPrintable(footer->label(4)->caption()));
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform so the bench runs without a display, unless the caller
    // has chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopFonts();
    const DataPacket packet = ordersPacket();

    QElapsedTimer timer;
    DataSet listOrders;
    // The Cost field is created with its display format before the data is set.
    listOrders.createField<MoneyField>("Cost")->setDisplayFormat("#,##0.00");
    timer.start();
    listOrders.setData(packet);
    std::printf("rows %d, dataset opened in %.1f ms\n", listOrders.recordCount(), msSince(timer));
    {
        Tx60DBGrid grid;
        run("Tx60DBGrid", grid, listOrders, nullptr);
    }

    DataSet footerOrders;
    footerOrders.createField<MoneyField>("Cost")->setDisplayFormat("#,##0.00");
    footerOrders.setData(packet);
    QWidget form;
    auto *grid = new Tx11dbGrid(&form);
    grid->setRowBiColor(true);
    grid->setViewRecordNo(true);
    auto *footer = new Tx11dbGridFooter(&form);
    grid->setFooter(footer);
    form.resize(1000, 730);
    form.show();
    run("Tx11dbGrid with record numbers, alternating rows and a footer", *grid, footerOrders, footer);
    return 0;
}
