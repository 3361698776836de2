// What the laboratory's writers get while other users send, without end, statements that write
// for as long as the server lets them (an insert fed by an endless recursive query). Ten
// administrator's sessions insert orders through DravenorSvr over TCP, each call durable when
// answered: first alone, then beside three users with a session each, then beside ten sessions of
// one user. The figures are their calls' p50 and p99, their calls a second and their failed
// calls; every one of their calls should be stored. A user's writes take one place in the write
// line whatever his sessions, so ten sessions of one user should cost the others no more than one.
//
//   write_turn_attack_bench [seconds per measurement, default 5]

#include "bench/support/BenchFigures.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/QuickPasswordHashes.h"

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
// Users 3 to 5 send one session each; user 3 sends ten.
constexpr int AttackingUsers = 3;
constexpr int SessionsOfOneUser = 10;
const QString AttackerPassword = QStringLiteral("attacker's pass");

const QString Endless = QStringLiteral(
    "INSERT INTO Units (Unit_id, Name_a, Name_e) SELECT n + 900000, 'never', 'never' FROM "
    "(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT n FROM c) WHERE n < 0");

QString AttackerName(int user)
{
    return QStringLiteral("Attacker%1").arg(user);
}

// Centre 1, which the writers' orders name, and accounts without administration rights that may
// add units.
void AddAttackers(const ServerProcess &server)
{
    const QuickPasswordHashes quick;
    db::Connection database(server.databasePath());
    database.execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'c', 'c')"));
    for (int user = 3; user < 3 + AttackingUsers; ++user) {
        database.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                        "VALUES (?1, 1, ?2, ?3, 0)"),
                         {user, AttackerName(user), HashPassword(AttackerPassword)});
        database.execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) "
                                        "VALUES (?1, 1, 'Units_List', 3)"),
                         {user});
    }
}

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
                        // A new order, registered by the reception as the administrator (2).
                        stored = writers[i]->saveReception(0, 1, 0, QStringLiteral("order"),
                                                           QStringLiteral("1:930:20261214"), 2)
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

// One after another: logins under way at once count against the failed-login throttle.
std::vector<std::unique_ptr<AdminClient>> LogIn(const ServerProcess &server, int count)
{
    std::vector<std::unique_ptr<AdminClient>> clients;
    for (int i = 0; i < count; ++i)
        clients.push_back(std::make_unique<AdminClient>(server, RemoteTransport::Tcp));
    return clients;
}

std::vector<std::unique_ptr<AdminClient>> LogInAttackers(const ServerProcess &server, const std::vector<int> &users)
{
    std::vector<std::unique_ptr<AdminClient>> clients;
    for (int user : users)
        clients.push_back(
            std::make_unique<AdminClient>(server, RemoteTransport::Tcp, AttackerName(user), AttackerPassword));
    return clients;
}

struct Attack {
    long calls = 0;
    long stored = 0;
    std::vector<double> times;
    QString refusal;
};

// The writers' figures while the attackers send the endless statement over and over.
Figures WriteUnderAttack(std::vector<std::unique_ptr<AdminClient>> &writers,
                         std::vector<std::unique_ptr<AdminClient>> &attackers, std::chrono::milliseconds duration,
                         Attack &attack)
{
    std::atomic<bool> attacking = true;
    std::vector<Attack> each(attackers.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < attackers.size(); ++i) {
        threads.emplace_back([&, i] {
            while (attacking) {
                bool stored = false;
                each[i].times.push_back(BenchFigures::Milliseconds([&] {
                    try {
                        stored = attackers[i]->exec(Endless);
                    } catch (const AppError &error) {
                        each[i].refusal = error.message();
                    }
                }));
                ++each[i].calls;
                if (stored)
                    ++each[i].stored;
            }
        });
    }
    const Figures figures = Write(writers, duration);
    attacking = false;
    for (std::thread &thread : threads)
        thread.join();
    for (const Attack &one : each) {
        attack.calls += one.calls;
        attack.stored += one.stored;
        attack.times.insert(attack.times.end(), one.times.begin(), one.times.end());
        if (!one.refusal.isEmpty())
            attack.refusal = one.refusal;
    }
    return figures;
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
                      QString::number(Writers + AttackingUsers + SessionsOfOneUser + 1));
        AddAttackers(server);
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        std::vector<std::unique_ptr<AdminClient>> writers = LogIn(server, Writers);
        std::vector<int> users;
        for (int user = 3; user < 3 + AttackingUsers; ++user)
            users.push_back(user);
        std::vector<std::unique_ptr<AdminClient>> threeUsers = LogInAttackers(server, users);
        std::vector<std::unique_ptr<AdminClient>> oneUser = LogInAttackers(server, std::vector<int>(SessionsOfOneUser, 3));

        const Figures quiet = Write(writers, duration);
        Attack byThree;
        const Figures besideThree = WriteUnderAttack(writers, threeUsers, duration, byThree);
        Attack byOne;
        const Figures besideOne = WriteUnderAttack(writers, oneUser, duration, byOne);

        Print("10 writers alone", quiet);
        Print("10 writers beside 3 users' endless statements", besideThree);
        Print("10 writers beside 10 sessions of one user's endless statements", besideOne);
        for (const auto &[name, attack] : {std::pair<const char *, const Attack &>{"3 users", byThree},
                                           std::pair<const char *, const Attack &>{"10 sessions of one user", byOne}})
            std::printf("the endless statements of %s: %ld calls, p50 %.1f ms, %ld stored; the last refusal: %s\n",
                        name, attack.calls, Percentile(attack.times, 0.5), attack.stored,
                        qPrintable(attack.refusal));
        const double quietP99 = Percentile(quiet.times, 0.99);
        for (const auto &[name, figures] :
             {std::pair<QString, const Figures &>{QStringLiteral("3 users' statements (a session each)"), besideThree},
              std::pair<QString, const Figures &>{QStringLiteral("10 sessions of one user's statements"), besideOne}}) {
            const double p99 = Percentile(figures.times, 0.99);
            BenchFigures::PrintRow({QStringLiteral("10 writers' p99 while %1 run to their bound (%2 of their calls "
                                                   "failed)")
                                        .arg(name)
                                        .arg(figures.failures),
                                    QStringLiteral("%1 ms").arg(p99, 0, 'f', 1),
                                    QStringLiteral("%1 ms without them").arg(quietP99, 0, 'f', 1),
                                    BenchFigures::RatioOfOneRun(p99 / quietP99)});
        }
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
