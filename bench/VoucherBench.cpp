// SaveVoucher through DravenorSvr as the vouchers grow: its median time on a new database and
// at 100,000 vouchers (the cash check reads the user's cash up to the voucher's day, which must
// not cost more as the years' vouchers pile up), and how many saves a second fifty cashiers get
// at once against one cashier alone.
//
//   voucher_bench [seconds per measurement, default 3] [saves per median, default 300]
//
// The 100,000 vouchers are written into the file while the server is stopped: deposits of one
// user over a thousand days, a hundred a day, each a cash voucher that the check counts.

#include "bench/support/BenchFigures.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/server/support/AdminClient.h"

#include <QCoreApplication>
#include <QDate>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int AdminId = 2; // the administrator of a new database
constexpr int Deposit = 3;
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
        times.push_back(BenchFigures::Milliseconds([&] { Save(client); }));
    return BenchFigures::Median(times);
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
                                          "VALUES (?1, ?2, ?3, 0, 0, 0, 1, 0, ?4, 0)"),
                           {Deposit, 1000000 + i, date, AdminId});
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    const int saves = argc > 2 ? qBound(10, QString::fromLocal8Bit(argv[2]).toInt(), 100000) : 300;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 60000));

    try {
        ServerProcess server;
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QString::number(Cashiers + 1));
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        double fresh = 0;
        {
            AdminClient client(server, RemoteTransport::Tcp);
            fresh = MedianSave(client, saves);
        }
        server.stop();
        FillVouchers(server.databasePath());
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start again:\n%s\n",
                         server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        std::vector<std::unique_ptr<AdminClient>> clients = LogIn(server, Cashiers);
        const double grown = MedianSave(*clients.front(), saves);
        const double alone = SavesPerSecond(clients, 1, duration);
        const double together = SavesPerSecond(clients, Cashiers, duration);

        std::printf("SaveVoucher p50: %.2f ms on a new database, %.2f ms at %d vouchers; %.0f saves/s alone, "
                    "%.0f saves/s with %d cashiers\n",
                    fresh, grown, FilledVouchers, alone, together, Cashiers);
        BenchFigures::PrintRow({QStringLiteral("SaveVoucher at 100,000 vouchers, p50"),
                                QStringLiteral("%1 ms").arg(grown, 0, 'f', 2),
                                QStringLiteral("%1 ms on a new database").arg(fresh, 0, 'f', 2),
                                BenchFigures::RatioOfOneRun(grown / fresh)});
        BenchFigures::PrintRow({QStringLiteral("SaveVoucher, %1 cashiers at once: saves/s").arg(Cashiers),
                                QString::number(together, 'f', 0),
                                QStringLiteral("%1 one cashier alone").arg(alone, 0, 'f', 0),
                                BenchFigures::RatioOfOneRun(together / alone)});
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
