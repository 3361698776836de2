// What the laboratory's writers get while three clients send, without end, statements that
// write for as long as the server lets them (an insert fed by an endless recursive query). Ten
// clients insert orders through DravenorSvr over TCP, each call durable when answered: first
// alone, then beside the three. The figures are their calls' p50 and p99, their calls a second
// and their failed calls; every one of their calls should be stored, and none should wait much
// longer than the three statements' bounds together.
//
//   write_turn_attack_bench [seconds per measurement, default 5]

#include "bench/support/BenchFigures.h"
#include "platform/core/Errors.h"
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

constexpr int Writers = 10;
constexpr int Attackers = 3;

const QString Endless = QStringLiteral(
    "INSERT INTO Orders (Order_id, Order_StatusId, Patient_name_e) SELECT n + 900000000, 1, 'never' FROM "
    "(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT n FROM c) WHERE n < 0");

struct Figures {
    std::vector<double> times;
    long failures = 0;
    double seconds = 0;
};

double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

Figures Write(std::vector<std::unique_ptr<AdminClient>> &writers, std::chrono::milliseconds duration)
{
    std::vector<Figures> each(writers.size());
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (size_t i = 0; i < writers.size(); ++i) {
        threads.emplace_back([&, i] {
            while (Clock::now() < start + duration) {
                bool stored = false;
                each[i].times.push_back(BenchFigures::Milliseconds([&] {
                    try {
                        // A new order, numbered by the server as the reception's are.
                        stored = writers[i]->insertWithNextId(QStringLiteral("Orders"), QStringLiteral("Order_id"),
                                                              QString(),
                                                              QStringLiteral("INSERT INTO Orders (Order_id, "
                                                                             "Order_StatusId, Patient_name_e) "
                                                                             "VALUES (?1, 1, 'order')"))
                                 != 0;
                    } catch (const AppError &error) {
                        std::fprintf(stderr, "writer %zu: %s\n", i, qPrintable(error.message()));
                    }
                }));
                if (!stored)
                    ++each[i].failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    Figures all;
    all.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const Figures &figures : each) {
        all.times.insert(all.times.end(), figures.times.begin(), figures.times.end());
        all.failures += figures.failures;
    }
    return all;
}

std::vector<std::unique_ptr<AdminClient>> LogIn(const ServerProcess &server, int count)
{
    // One after another: logins under way at once count against the failed-login throttle.
    std::vector<std::unique_ptr<AdminClient>> clients;
    for (int i = 0; i < count; ++i)
        clients.push_back(std::make_unique<AdminClient>(server, RemoteTransport::Tcp));
    return clients;
}

void Print(const char *name, const Figures &figures)
{
    std::printf("%s: %zu calls, p50 %.2f ms, p99 %.2f ms, longest %.1f ms, %.0f calls/s, %ld failed\n", name,
                figures.times.size(), Percentile(figures.times, 0.5), Percentile(figures.times, 0.99),
                Percentile(figures.times, 1.0), double(figures.times.size()) / figures.seconds, figures.failures);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 5.0;
    const auto duration = std::chrono::milliseconds(qBound(100, int(seconds * 1000), 120000));

    try {
        ServerProcess server;
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"),
                      QString::number(Writers + Attackers + 1));
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        std::vector<std::unique_ptr<AdminClient>> writers = LogIn(server, Writers);
        std::vector<std::unique_ptr<AdminClient>> attackers = LogIn(server, Attackers);

        const Figures quiet = Write(writers, duration);
        std::atomic<bool> attacking = true;
        std::atomic<long> attacks = 0;
        std::atomic<long> attacksStored = 0;
        std::vector<std::thread> attackerThreads;
        std::vector<double> attackTimes[Attackers];
        QString refusal;
        for (int i = 0; i < Attackers; ++i) {
            attackerThreads.emplace_back([&, i] {
                while (attacking) {
                    bool stored = false;
                    attackTimes[i].push_back(BenchFigures::Milliseconds([&] {
                        try {
                            stored = attackers[i]->exec(Endless);
                        } catch (const AppError &error) {
                            if (i == 0)
                                refusal = error.message();
                        }
                    }));
                    ++attacks;
                    if (stored)
                        ++attacksStored;
                }
            });
        }
        const Figures attacked = Write(writers, duration);
        attacking = false;
        for (std::thread &thread : attackerThreads)
            thread.join();
        std::vector<double> attackAll;
        for (const auto &times : attackTimes)
            attackAll.insert(attackAll.end(), times.begin(), times.end());

        Print("10 writers alone", quiet);
        Print("10 writers beside 3 endless statements", attacked);
        std::printf("the 3 endless statements: %ld calls, p50 %.1f ms, %ld stored; the last refusal: %s\n",
                    attacks.load(), Percentile(attackAll, 0.5), attacksStored.load(), qPrintable(refusal));
        const double quietP99 = Percentile(quiet.times, 0.99);
        const double attackedP99 = Percentile(attacked.times, 0.99);
        BenchFigures::PrintRow({QStringLiteral("10 writers' p99 while 3 clients' statements run to their bound (%1 of "
                                               "their calls failed)")
                                    .arg(attacked.failures),
                                QStringLiteral("%1 ms").arg(attackedP99, 0, 'f', 1),
                                QStringLiteral("%1 ms without them").arg(quietP99, 0, 'f', 1),
                                BenchFigures::RatioOfOneRun(attackedP99 / quietP99)});
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
