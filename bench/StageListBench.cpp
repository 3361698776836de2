// Opens the model stage's order list over 20,000 orders through the real server over loopback
// TCP into the list grid, then pages down through the whole grid with every row coloured by
// its due date against one server date; against the same query read in-process.

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/OrderStatus.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenParts.h"
#include "foundation/controls/FontSubstitutes.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/utils/IntDates.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/db/Connection.h"
#include "server/providers/ProviderList.h"
#include "tests/client/core/ServedDataFixture.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Seeds a served database with 20,000 orders at the model stage and times two things against a
// baseline. The first is opening the stage list through the server, from the date read to the
// grid's first paint, against reading the same query in-process; each keeps the least of three
// runs. The second is paging down the whole grid with due-date colours, as the median time per
// page against one 60 Hz frame. The server's date is read before seeding, so Seed, the colour
// callback and the due dates all use that one day. The exit code is zero only when all 20,000
// orders came back and at least one page was scrolled.
constexpr int OrderCount = 20000;
constexpr int CenterCount = 60;
constexpr int DoctorCount = 300;
// Each timed section keeps the least of this many runs, so one slow run does not set the figure.
constexpr int Runs = 3;
// A frame at 60 Hz: a page that repaints within it scrolls without a visible pause.
constexpr double FrameMs = 1000.0 / 60;

// The model stage's list: orders at the model stage that are not held, by delivery date.
QString ModelStageListSql()
{
    // The held flag and the status go in through arg: %1 becomes 0, the orders that are not held,
    // and %2 the model status.
    return QStringLiteral(
               " Select  O.Order_id,  O.Patient_name_a As PatientNameA,  O.Patient_name_e As PatientNameE,"
               "  O.Received_id,  O.Is_Holded,  O.Order_statusid,  O.ToUser_id,  C.name_a as CenterNameA,"
               "  C.name_e As CenterNameE,  D.name_a As DoctorNameA,  D.name_e AS DoctorNameE,"
               "  OS.name_a As OrderStatusA,  OS.name_e AS OrderStatusE,  O.Delivery_date As Deliverydate,"
               "  B.trans_date As Receiveddate,  E.trans_date As ReceivedLabdate "
               " From ((( (((  Orders O Left join Centers C ON (O.Center_id=C.Center_id) )"
               " Left join Doctors D ON (O.Doctor_id=D.Doctor_id) )"
               " Left join Orders_status OS ON (O.Order_statusid=OS.Order_statusid) )"
               " Left join ( Select TransType,Order_id, Trans_date   From Order_details OD Where OD.TransType=1) A "
               " ON (O.order_id=A.Order_id) )"
               " Left join ( Select TransType,Order_id, Trans_date   From Order_details OD Where OD.TransType=3) E "
               " ON (O.order_id=E.Order_id)  )  "
               " Left join ( Select TransType,Order_id, Trans_date  From Order_details OD Where OD.TransType=4) B "
               " ON (O.order_id=B.Order_id) ) "
               "Where ((O.Is_Holded =%1) AND (O.Order_statusid = %2)) "
               " ORDER BY O.Delivery_date ")
        .arg(0)
        .arg(OrderStatus::Model);
}

double MsSince(const QElapsedTimer &timer)
{
    // Nanoseconds over 1e6 keep fractions of a millisecond, for example 1,234,567 ns gives
    // 1.234567 ms, which the two-decimal page figures need.
    return double(timer.nsecsElapsed()) / 1e6;
}

QString Ms(double ms)
{
    // Below 100 ms the figure shows two decimals and above it none, so 16.666 prints as "16.67 ms"
    // and 250.4 as "250 ms".
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 100 ? 2 : 0);
}

void PrintRow(const char *measure, const QString &figure, const QString &baseline, const QString &ratio)
{
    std::printf("| %s | %s | %s | %s |\n", measure, qPrintable(figure), qPrintable(baseline), qPrintable(ratio));
}

// Centres, doctors and 20,000 orders at the model stage, due from two days ago to a week
// ahead so that every due-date colour shows, each with its registration, laboratory and
// driver reception steps.
bool Seed(ServedData &served, int today)
{
    // The server date arrives as an integer of yyyyMMdd digits and is parsed back into a QDate so
    // days can be added to it.
    const QDate day = QDate::fromString(QString::number(today), QStringLiteral("yyyyMMdd"));
    QStringList dueDates;
    // The offsets -2 to 7 give ten due dates. Order i takes the date at index i % 10 through
    // json_extract, so each date gets 2,000 orders and every due-date colour appears.
    for (int offset = -2; offset < 8; ++offset)
        dueDates << QString::number(DateToIntDate(DateToDateTime(day.addDays(offset))));
    // Each statement makes its rows inside SQL with a recursive counter instead of one insert per
    // row. Centre ids come from 1 + i % 60 and doctor ids from 1 + i % 300, so they stay within
    // the rows inserted. The last statement cross-joins every order with three transaction types,
    // which gives 60,000 detail rows dated three days before the server date.
    const QString statements[] = {
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Centers (Center_id, Name_a, Name_e) SELECT i, 'مركز ' || i, 'Center ' || i FROM n")
            .arg(CenterCount),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Doctors (Doctor_id, Name_a, Name_e, Center_id) "
                       "SELECT i, 'د. طبيب ' || i, 'Dr. Doctor ' || i, 1 + i % %2 FROM n")
            .arg(DoctorCount)
            .arg(CenterCount),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Orders (Order_id, Center_id, Doctor_id, Order_StatusId, Is_Holded, Received_id,"
                       " Patient_name_a, Patient_name_e, Delivery_date, ToUser_id) "
                       "SELECT i, 1 + i % %2, 1 + i % %3, %4, 0, 'R' || i, 'مريض ' || i, 'Patient ' || i,"
                       " json_extract('[%5]', '$[' || (i % 10) || ']'), 2 FROM n")
            .arg(OrderCount)
            .arg(CenterCount)
            .arg(DoctorCount)
            .arg(OrderStatus::Model)
            .arg(dueDates.join(QLatin1Char(','))),
        QStringLiteral("INSERT INTO Order_Details (TransType, TransID, Order_id, Trans_time, Trans_date, User_id) "
                       "SELECT t.type, t.type, O.Order_id, 900, %1, 2 FROM Orders O, "
                       "(SELECT %2 AS type UNION ALL SELECT %3 UNION ALL SELECT %4) t")
            .arg(DateToIntDate(DateToDateTime(day.addDays(-3))))
            .arg(TransType::Registered)
            .arg(TransType::ReceivedInLab)
            .arg(TransType::ReceivedFromDriver),
    };
    for (const QString &sql : statements) {
        // The first statement that fails stops the seeding and prints the connection's message,
        // and main then exits with 1.
        if (!served.connection().Exec(sql)) {
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(served.connection().ErrorMessage()));
            return false;
        }
    }
    return true;
}

// The list's dataset with the calculated date texts that the list shows.
std::unique_ptr<DataSet> ListDataSet()
{
    auto list = std::make_unique<DataSet>();
    list->createCalculatedField<StringField>(QStringLiteral("sReceivedDate"), 10);
    list->createCalculatedField<StringField>(QStringLiteral("sDeliveryDate"), 10);
    // The received text prefers Receiveddate and falls back to ReceivedLabdate. It stays empty
    // only when both are 0, while the delivery text is always formatted.
    list->events.onCalcFields = [](DataSet &row) {
        const int received = row.fieldByName(QStringLiteral("Receiveddate")).asInteger();
        const int inLab = row.fieldByName(QStringLiteral("ReceivedLabdate")).asInteger();
        const int shown = received != 0 ? received : inLab;
        row.fieldByName(QStringLiteral("sReceivedDate")).setAsString(shown != 0 ? IntDateToText(shown) : QString());
        row.fieldByName(QStringLiteral("sDeliveryDate"))
            .setAsString(IntDateToText(row.fieldByName(QStringLiteral("Deliverydate")).asInteger()));
    };
    return list;
}

// The list's grid on the source, each row coloured by its due date against the one server date.
std::unique_ptr<Tx60DBGrid> ListGrid(DataSource &source, int serverDate)
{
    auto grid = std::make_unique<Tx60DBGrid>();
    grid->setReadOnly(true);
    // The row-select options are added to the grid's existing options rather than replacing them.
    grid->setOptions(grid->options() | dgRowSelect | dgAlwaysShowSelection);
    grid->setDefaultRowHeight(20);
    AddGridColumns(grid.get(), {
                                   {"Order_id", "Order_id", "رقم الطلب", "Order ID", 60},
                                   {"CenterNameA", "CenterNameE", "اسم المركز", "Center name", 143},
                                   {"PatientNameA", "PatientNameE", "اسم المريض", "Patient name", 146},
                                   {"DoctorNameA", "DoctorNameE", "اسم الطبيب", "Doctor name", 153},
                                   {"sReceivedDate", "sReceivedDate", "تاريخ الإستلام", "Received date", 117},
                                   {"sDeliveryDate", "sDeliveryDate", "تاريخ التسليم", "Delivery date", 117},
                               });
    // The callback captures the Field pointer, not a value, so each call reads the delivery date
    // through it at paint time. The dataset that owns the field has to outlive the grid.
    Field *delivery = &source.dataSet()->fieldByName(QStringLiteral("Deliverydate"));
    grid->setOnCellColor([delivery, serverDate](QObject *, int, WinColor::Value &, WinColor::Value &cell) {
        DueDateColor(delivery->asInteger(), serverDate, cell);
    });
    grid->resize(800, 600);
    grid->setDataSource(&source);
    grid->show();
    grid->loaded();
    return grid;
}

} // namespace

int main(int argc, char *argv[])
{
    // When no platform is set, offscreen lets the grid be built, shown and grabbed without a
    // display. A platform already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallDesktopFonts();
    ServedData served;
    ClientSession session(served.login(ServedData::AdminId));
    int serverDate = 0;
    int serverTime = 0;
    // The server's date is read before seeding, so the due dates sit around the server's day and
    // not the local clock.
    session.methodAdmin().GetServerDateAndTime(serverDate, serverTime);
    if (!Seed(served, serverDate))
        return 1;

    // In-process: the provider's own reading of the query, into the list's dataset.
    db::Connection local(served.databasePath());
    double inProcess = 0;
    // This is the baseline: the provider's own read into a new list dataset on each run, with no
    // server, grid or paint involved.
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<DataSet> list = ListDataSet();
        list->setData(ReadDataPacket(local, ModelStageListSql()));
        const double ms = MsSince(timer);
        inProcess = run == 0 ? ms : std::min(inProcess, ms);
    }

    // Through the server: one date read, the open and the grid's first page, as a refresh does.
    double open = 0;
    std::unique_ptr<DataSet> list;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<Tx60DBGrid> grid;
    for (int run = 0; run < Runs; ++run) {
        // The grid goes first, then the source, and only then is the list replaced. The grid's
        // colour callback holds a field of the old dataset and the source points at it, so neither
        // may outlive it.
        grid.reset();
        source.reset();
        list = ListDataSet();
        QElapsedTimer timer;
        timer.start();
        // The date read falls inside the timing, as it does on a refresh, and it also gives the
        // new grid its colouring date.
        session.methodAdmin().GetServerDateAndTime(serverDate, serverTime);
        OpenRemoteDataSet(session.data(), list, QStringLiteral("ModelOrders_List"), ModelStageListSql());
        source = std::make_unique<DataSource>(list.get());
        grid = ListGrid(*source, serverDate);
        // grab paints the grid, so the figure includes drawing the first page as well as the data
        // arriving.
        grid->grab();
        const double ms = MsSince(timer);
        open = run == 0 ? ms : std::min(open, ms);
    }
    // An inactive dataset counts as 0 rows, which fails the check at the end instead of reading an
    // unopened set.
    const int rows = list->isActive() ? list->recordCount() : 0;

    QScrollBar *bar = grid->verticalScrollBar();
    QPixmap canvas(grid->viewport()->size());
    std::vector<double> pages;
    QElapsedTimer whole;
    whole.start();
    // Each step pages down and renders the viewport into one reused pixmap. The loop relies on
    // each page step moving the dataset's current record forward, and it ends when recNo reaches
    // recordCount.
    while (list->recNo() < list->recordCount()) {
        QElapsedTimer page;
        page.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        grid->viewport()->render(&canvas);
        pages.push_back(MsSince(page));
    }
    const double scrolled = MsSince(whole);
    std::sort(pages.begin(), pages.end());
    // After sorting, index size/2 is the median; with 1,000 pages it is the 501st smallest. The
    // last entry is the worst page.
    const double median = pages.empty() ? 0 : pages[pages.size() / 2];

    std::printf("rows: %d of %d at the model stage; %zu pages scrolled in %.0f ms, worst page %.2f ms\n", rows,
                OrderCount, pages.size(), scrolled, pages.empty() ? 0 : pages.back());
    // The ratio divides the server figure by the in-process one, so 2.50x means the open took two
    // and a half times the bare read.
    PrintRow("open the model stage list of 20,000 orders through the server, with the grid's first page", Ms(open),
             Ms(inProcess) + QStringLiteral(" in-process read"),
             QStringLiteral("%1x").arg(open / inProcess, 0, 'f', 2));
    PrintRow("page down the stage list with due-date colours, per page (median)", Ms(median),
             Ms(FrameMs) + QStringLiteral(" (a frame at 60 Hz)"),
             QStringLiteral("%1x").arg(median / FrameMs, 0, 'f', 2));
    // A short list, for example when seeding rows did not match the query, or no page scrolled at
    // all, fails the run.
    return rows == OrderCount && !pages.empty() ? 0 : 1;
}
