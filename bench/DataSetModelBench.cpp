// Scrolls a grid over a 50,000-row dataset page by page and prints how long each part takes.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DataSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int RowCount = 50000;

// Builds the packet in memory: seven fields and RowCount rows whose values follow from the row
// number, e.g. row 3 gets centre "Center 3", status 3, delivery date 20240104 and a cost of 3702
// units, and only every fifth row is held.
DataPacket ordersPacket()
{
    DataPacket packet;
    packet.fields = {{"Order_id", FieldType::Integer, 0, true, false, true},
                     {"Patient_name", FieldType::String, 80},
                     {"Center_name", FieldType::String, 50},
                     {"Delivery_date", FieldType::Integer},
                     {"Order_Statusid", FieldType::SmallInt},
                     {"Cost", FieldType::Money},
                     {"Is_Holded", FieldType::Boolean}};
    // Reserving all rows up front keeps the append loop from reallocating as the list grows.
    packet.rows.reserve(RowCount);
    for (int i = 1; i <= RowCount; ++i)
        packet.rows.append({qlonglong(i), QStringLiteral("مريض رقم %1").arg(i), QStringLiteral("Center %1").arg(i % 97),
                            qlonglong(20240101 + i % 28), qlonglong(i % 26), QVariant::fromValue(Money::fromUnits(qint64(i) * 1234)),
                            i % 5 == 0});
    return packet;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // An offscreen platform is set only when none is chosen from outside, so a real display can
    // still be named for the run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QElapsedTimer timer;
    timer.start();
    // The build figure covers both making the packet and turning it into JSON.
    const QByteArray json = ordersPacket().toJson();
    const double buildMs = msSince(timer);

    timer.restart();
    const DataPacket packet = DataPacket::fromJson(json);
    const double parseMs = msSince(timer);

    DataSet orders;
    // The Cost field is made before setData, so the timed open runs with this field already
    // defined and its display format set.
    orders.createField<MoneyField>("Cost")->setDisplayFormat("#,##0.00");
    timer.restart();
    orders.setData(packet);
    const double openMs = msSince(timer);

    DataSource source(&orders);
    DataSetModel model;
    QTableView view;
    view.resize(1000, 700);
    timer.restart();
    model.setDataSource(&source);
    view.setModel(&model);
    view.show();
    // Grabbing the view forces a first full paint, so the attach figure includes drawing the first
    // page.
    view.grab();
    const double attachMs = msSince(timer);

    QScrollBar *bar = view.verticalScrollBar();
    // Rendering into a pixmap paints every visible cell, as the screen would.
    QPixmap canvas(view.viewport()->size());
    std::vector<double> pages;
    timer.restart();
    QElapsedTimer page;
    // The step is at least 1, so a zero page step cannot leave the loop stuck on one value.
    for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        page.restart();
        bar->setValue(value);
        view.viewport()->render(&canvas);
        pages.push_back(msSince(page));
    }
    const double scrollMs = msSince(timer);
    // Sorted so the median, 99th percentile and worst can be read by index; with 100 pages they
    // are indexes 50, 99 and 99.
    std::sort(pages.begin(), pages.end());

    std::printf("rows                      %d (%d fields, %.1f MB of JSON)\n", orders.recordCount(), orders.fieldCount(),
                double(json.size()) / 1e6);
    std::printf("build packet JSON         %8.1f ms\n", buildMs);
    std::printf("parse packet JSON         %8.1f ms\n", parseMs);
    std::printf("open dataset on packet    %8.1f ms\n", openMs);
    std::printf("attach model and paint    %8.1f ms\n", attachMs);
    std::printf("scroll every page         %8.1f ms for %zu pages of %d rows\n", scrollMs, pages.size(), bar->pageStep());
    std::printf("page repaint median       %8.3f ms\n", pages[pages.size() / 2]);
    std::printf("page repaint 99th pct     %8.3f ms\n", pages[pages.size() * 99 / 100]);
    std::printf("page repaint worst        %8.3f ms\n", pages.back());
    return 0;
}
