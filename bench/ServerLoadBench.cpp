// The time of each call while thirty clients read and write through DravenorSvr over TCP at
// once, next to one client alone doing the same. Each client looks a row up three times for
// every row it inserts.
//
//   server_load_bench [seconds per measurement, default 3]

#include "tests/server/support/AdminClient.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Clients = 30;
constexpr int LookupsPerInsert = 3;

struct Timings {
    std::vector<double> all;     // milliseconds of every call
    std::vector<double> inserts; // of the inserts alone

    void add(const Timings &other)
    {
        all.insert(all.end(), other.all.begin(), other.all.end());
        inserts.insert(inserts.end(), other.inserts.begin(), other.inserts.end());
    }
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

double Maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Calls until the deadline: inserts a row of its own, then looks rows up.
Timings Work(AdminClient &client, int clientId, Clock::time_point deadline)
{
    Timings timings;
    const auto timed = [&](auto call) {
        const auto start = Clock::now();
        call();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (int row = 0; Clock::now() < deadline; ++row) {
        const int key = 100000 + clientId * 100000 + row;
        const double insert = timed([&] {
            if (!client.exec(QStringLiteral("INSERT INTO Orders_Status (Order_StatusId, name_a, name_e) "
                                            "VALUES (%1, 'load', 'load %1')")
                                 .arg(key)))
                throw AppError(client.errorMessage());
        });
        timings.all.push_back(insert);
        timings.inserts.push_back(insert);
        for (int i = 0; i < LookupsPerInsert; ++i) {
            timings.all.push_back(timed([&] {
                client.lookup(QStringLiteral("Orders_Status"), QStringLiteral("name_e"),
                              QStringLiteral("Order_StatusId = %1").arg(key - i));
            }));
        }
    }
    return timings;
}

Timings Measure(std::vector<std::unique_ptr<AdminClient>> &clients, int count, int firstId,
                std::chrono::milliseconds duration)
{
    std::vector<Timings> each(count);
    std::vector<std::thread> threads;
    const auto deadline = Clock::now() + duration;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            try {
                each[i] = Work(*clients[i], firstId + i, deadline);
            } catch (const std::exception &error) {
                std::fprintf(stderr, "client %d: %s\n", i, error.what());
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    Timings all;
    for (const Timings &timings : each)
        all.add(timings);
    return all;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 3.0;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 60000));

    try {
        ServerProcess server;
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QString::number(Clients));
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        // One after another: logins under way at once count against the failed-login throttle.
        std::vector<std::unique_ptr<AdminClient>> clients;
        for (int i = 0; i < Clients; ++i)
            clients.push_back(std::make_unique<AdminClient>(server, RemoteTransport::Tcp));

        const Timings alone = Measure(clients, 1, 0, duration);
        const Timings together = Measure(clients, Clients, 1, duration);
        const double aloneP99 = Percentile(alone.all, 0.99);
        const double togetherP99 = Percentile(together.all, 0.99);
        std::printf("one client: %zu calls, p50 %.2f ms, p99 %.2f ms; inserts p99 %.2f ms, max %.2f ms\n",
                    alone.all.size(), Percentile(alone.all, 0.5), aloneP99, Percentile(alone.inserts, 0.99),
                    Maximum(alone.inserts));
        std::printf("%d clients: %zu calls, p50 %.2f ms, p99 %.2f ms\n", Clients, together.all.size(),
                    Percentile(together.all, 0.5), togetherP99);
        std::printf("%d clients: inserts p99 %.2f ms, max %.2f ms\n", Clients, Percentile(together.inserts, 0.99),
                    Maximum(together.inserts));
        std::printf("| 30 clients reading and writing, TCP | p99 %.2f ms | p99 %.2f ms one client alone | %.2fx |\n",
                    togetherP99, aloneP99, togetherP99 / aloneP99);
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
