// SaveVoucher through DravenorSvr as the vouchers grow: its median time on a new database and
// at 100,000 vouchers (the cash check reads the user's cash up to the voucher's day, which must
// not cost more as the years' vouchers pile up), and how many saves a second fifty cashiers get
// at once against one cashier alone.
//
//   voucher_bench [seconds per measurement, default 3] [saves per median, default 300] [runs, default 5]
//
// Three servers run side by side: one on a new database, one at 100,000 vouchers, and one at
// 100,000 vouchers for the cashiers, whose many saves would otherwise grow the second one's
// vouchers run by run. The vouchers are written into the files before the servers start:
// deposits of one user over a thousand days, a hundred a day, each a cash voucher that the check
// counts. The two medians take turns run by run, and so do one cashier and fifty, after a warm-up
// run; each ratio is the median of the runs' ratios.

#include "bench/support/BenchFigures.h"
#include "foundation/vocabulary/VoucherTypes.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"

#include <QCoreApplication>
#include <QDate>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace BenchFigures;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int AdminId = 2; // the administrator of a new database
using VoucherType::Deposit;
constexpr int Cashiers = 50;
constexpr int FilledVouchers = 100000;
constexpr int FilledDays = 1000;

const QDate FirstDay(2020, 1, 1);

int IntDate(const QDate &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// The day the measured saves fall on: after every filled day.
const int SaveDate = IntDate(FirstDay.addDays(FilledDays + 1));

int Save(AdminClient &client)
{
    const int id =
        client.saveVoucher(Deposit, 0, SaveDate, 0, 0, QStringLiteral("0.0000"), QStringLiteral("1.0000"), AdminId);
    if (id == 0)
        throw AppError(client.errorMessage());
    return id;
}

double MedianSave(AdminClient &client, int saves)
{
    std::vector<double> times;
    for (int i = 0; i < saves; ++i)
        times.push_back(Milliseconds([&] { Save(client); }));
    return Median(times);
}

// Saves a second of the first count clients, each saving until the time is up.
double SavesPerSecond(std::vector<std::unique_ptr<AdminClient>> &clients, int count, std::chrono::milliseconds duration)
{
    std::atomic<long> saves = 0;
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            try {
                while (Clock::now() < start + duration) {
                    Save(*clients[i]);
                    ++saves;
                }
            } catch (const std::exception &error) {
                std::fprintf(stderr, "cashier %d: %s\n", i, error.what());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return double(saves) / std::chrono::duration<double>(Clock::now() - start).count();
}

void FillVouchers(const QString &databasePath)
{
    db::Connection connection(databasePath);
    connection.execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < FilledVouchers; ++i) {
        const int date = IntDate(FirstDay.addDays(i / (FilledVouchers / FilledDays)));
        connection.execute(QStringLiteral("INSERT INTO Vouchers (Voucher_type, Voucher_id, Voucher_date, Center_id, "
                                          "Order_id, Debits, Credits, Pay_method, User_id, Deleted) "
                                          "VALUES (?1, ?2, ?3, 0, 0, 0, 1, ?4, ?5, 0)"),
                           {Deposit, 1000000 + i, date, PayMethod::Cash, AdminId});
    }
    connection.execute(QStringLiteral("COMMIT"));
}

std::vector<std::unique_ptr<AdminClient>> LogIn(const ServerProcess &server, int count)
{
    // One after another: logins under way at once count against the failed-login throttle.
    std::vector<std::unique_ptr<AdminClient>> clients;
    for (int i = 0; i < count; ++i)
        clients.push_back(std::make_unique<AdminClient>(server, RemoteTransport::Tcp));
    return clients;
}

bool Start(ServerProcess &server)
{
    if (server.start())
        return true;
    std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
    return false;
}

// A step of RunInTurns that keeps the figure in the series when it records.
std::function<void(bool)> Step(const std::function<double(bool record)> &figure, Series &kept)
{
    return [figure, &kept](bool record) {
        const double value = figure(record);
        if (record)
            kept.push_back(value);
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    const int saves = argc > 2 ? qBound(10, QString::fromLocal8Bit(argv[2]).toInt(), 100000) : 300;
    const int runs = argc > 3 ? qBound(1, QString::fromLocal8Bit(argv[3]).toInt(), 99) : 5;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 60000));

    try {
        ServerProcess fresh, grown, cashiers;
        FillVouchers(grown.databasePath());
        FillVouchers(cashiers.databasePath());
        cashiers.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"),
                        QString::number(Cashiers + 1));
        if (!Start(fresh) || !Start(grown) || !Start(cashiers))
            return 1;
        AdminClient freshClient(fresh, RemoteTransport::Tcp);
        AdminClient grownClient(grown, RemoteTransport::Tcp);
        std::vector<std::unique_ptr<AdminClient>> clients = LogIn(cashiers, Cashiers);

        Series freshP50, grownP50;
        RunInTurns(runs, {Step([&](bool) { return MedianSave(freshClient, saves); }, freshP50),
                          Step([&](bool) { return MedianSave(grownClient, saves); }, grownP50)});
        Series alone, together;
        const auto time = [&](bool record) { return record ? duration : duration / 4; };
        RunInTurns(runs,
                   {Step([&](bool record) { return SavesPerSecond(clients, 1, time(record)); }, alone),
                    Step([&](bool record) { return SavesPerSecond(clients, Cashiers, time(record)); }, together)});

        std::printf("SaveVoucher p50: %.2f ms on a new database, %.2f ms at %d vouchers; %.0f saves/s alone, "
                    "%.0f saves/s with %d cashiers\n",
                    Median(freshP50), Median(grownP50), FilledVouchers, Median(alone), Median(together), Cashiers);
        PrintRow({.measure = QStringLiteral("SaveVoucher at 100,000 vouchers, p50"),
                  .ours = QStringLiteral("%1 ms").arg(Median(grownP50), 0, 'f', 2),
                  .baseline = QStringLiteral("%1 ms on a new database").arg(Median(freshP50), 0, 'f', 2),
                  .ratio = RatioText(RatioOf(grownP50, freshP50)),
                  .runs = runs});
        PrintRow({.measure = QStringLiteral("SaveVoucher, %1 cashiers at once: saves/s").arg(Cashiers),
                  .ours = QString::number(Median(together), 'f', 0),
                  .baseline = QStringLiteral("%1 one cashier alone").arg(Median(alone), 0, 'f', 0),
                  .ratio = RatioText(RatioOf(together, alone)),
                  .runs = runs});
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
