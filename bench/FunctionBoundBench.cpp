// Statements whose one call of a text function would run for minutes, through DravenorSvr over
// TCP, beside a user who saves a new order every 50 ms: how long each took to be answered, against
// the bound that should stop it, what it answered, and the saves' figures meanwhile (refused,
// slowest, p99). A user without rights sends the reads, a user with the units' right the write:
//   - Exec of SELECT like() at the longest pattern (50,000 bytes) and value (1 MiB) a client
//     statement may make: the statement's bound, 5000 ms;
//   - DLookup whose criteria call like() over a value of 100,000 characters, and eight such
//     lookups at once over 200,000: each at 5000 ms;
//   - Exec of UPDATE Units ... WHERE like(...), again and again for 5 s: the write turn's bound,
//     200 ms;
//   - Exec of SELECT glob(), trim() by a set that is not UTF-8, and instr() of a text that is not
//     UTF-8, the engine's own functions whose work grows as like()'s does: 5000 ms each;
//   - Exec of SELECT printf() of a character repeated 2^31 times, which the engine's own repeats
//     one by one past the bound on a value's length: 5000 ms; and of a row, and an UPDATE of units,
//     of 5,000 calls of printf() of 1 MB each, which the engine makes in one step: 5000 ms, and
//     200 ms again and again for 5 s;
//   - Exec of a SELECT that sorts 100 texts of 480,000 bytes outside the collation's fold table by
//     the collation, which the engine does in one step: 5000 ms; and of an INSERT of units that so
//     sorts 80 of them, again and again for 5 s: 200 ms.
//
//   function_bound_bench

#include "bench/support/BenchFigures.h"
#include "platform/core/BothLanguages.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "server/security/PasswordHash.h"
#include "tests/server/support/AdminClient.h"
#include "tests/server/support/QuickPasswordHashes.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const QString Password = QStringLiteral("bench user's pass");
constexpr int Clerk = 3;
constexpr int UnitsClerk = 4;

// A user in the administrators' group without any right, and one who may change units.
void AddUsers(const ServerProcess &server)
{
    const QuickPasswordHashes quick;
    db::Connection database(server.databasePath());
    database.execute(QStringLiteral("INSERT INTO Centers (Center_id, Name_a, Name_e) VALUES (1, 'c', 'c')"));
    database.execute(QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) VALUES (1, 'u', 'u')"));
    for (const auto &[user, name] : {std::pair{Clerk, "Clerk"}, std::pair{UnitsClerk, "UnitsClerk"}})
        database.execute(QStringLiteral("INSERT INTO secUsers (User_id, Parent_id, User_name, User_pass, Features) "
                                        "VALUES (?1, 1, ?2, ?3, 0)"),
                         {user, QString::fromLatin1(name), HashPassword(Password)});
    database.execute(QStringLiteral("INSERT INTO secUsersList (User_id, Sec_ID, Sec_name, Features) "
                                    "VALUES (?1, 1, 'Units_List', 15)"),
                     {UnitsClerk});
}

// The texts of 480,000 bytes of Korean, alike but for their last characters, sorted by the collation.
QString SortedTexts(int rows)
{
    return QStringLiteral("SELECT v FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT replace(printf('%.*c', 160000, 'x'), 'x', char(44032)) || i AS v FROM n) ORDER BY v COLLATE "
                          "ARABIC_CI_AI")
        .arg(rows);
}

// One value made of 5,000 calls of printf() that each repeat the unit's name's first character
// 1,000,000 times: 25 sums of 200, so that no expression is deeper than the engine allows.
QString RowOfPrintfs()
{
    QStringList sums;
    for (int one = 0; one < 200; ++one)
        sums << QStringLiteral("length(printf('%.*c', 1000000, Name_e))");
    QStringList columns;
    for (int column = 0; column < 25; ++column)
        columns << sums.join(QStringLiteral(" + "));
    return QStringLiteral("max(%1)").arg(columns.join(QStringLiteral(", ")));
}

QString Like(int patternBytes, int valueBytes)
{
    return QStringLiteral("like('%' || printf('%.*c', %1, 'a') || 'b', printf('%.*c', %2, 'a'))")
        .arg(patternBytes - 2)
        .arg(valueBytes);
}

// A new order every 50 ms until stopped, each save timed.
class Saves
{
public:
    explicit Saves(const ServerProcess &server) : m_client(server, RemoteTransport::Tcp)
    {
        m_thread = std::thread([this] {
            while (!m_stopping) {
                const auto start = Clock::now();
                bool stored = false;
                try {
                    stored =
                        m_client.saveReception(0, 1, 0, QStringLiteral("order"), QStringLiteral("1:930:20261214"), 2)
                        != 0;
                } catch (const AppError &error) {
                    const std::lock_guard lock(m_mutex);
                    m_lastRefusal = error.message();
                }
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                {
                    const std::lock_guard lock(m_mutex);
                    m_times.push_back(ms);
                    m_starts.push_back(start);
                    if (!stored)
                        ++m_refused;
                }
                std::this_thread::sleep_until(start + 50ms);
            }
        });
    }
    ~Saves() { stop(); }

    void stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // The longest of the saves that started from the moment on, and how many of them there were.
    std::pair<double, int> slowestSince(Clock::time_point moment) const
    {
        const std::lock_guard lock(m_mutex);
        double slowest = 0;
        int count = 0;
        for (size_t i = 0; i < m_times.size(); ++i) {
            if (m_starts[i] >= moment) {
                slowest = std::max(slowest, m_times[i]);
                ++count;
            }
        }
        return {slowest, count};
    }

    void print() const
    {
        std::vector<double> times = m_times;
        std::sort(times.begin(), times.end());
        const auto at = [&](double fraction) {
            return times.empty() ? 0.0 : times[std::min(times.size() - 1, size_t(fraction * double(times.size())))];
        };
        std::printf("the saves beside them: %zu, %d refused, p50 %.1f ms, p99 %.1f ms, slowest %.1f ms%s%s\n",
                    times.size(), m_refused, at(0.5), at(0.99), times.empty() ? 0.0 : times.back(),
                    m_lastRefusal.isEmpty() ? "" : "; the last refusal: ", qPrintable(m_lastRefusal));
    }

private:
    AdminClient m_client;
    std::thread m_thread;
    std::atomic<bool> m_stopping = false;
    mutable std::mutex m_mutex;
    std::vector<double> m_times;
    std::vector<Clock::time_point> m_starts;
    int m_refused = 0;
    QString m_lastRefusal;
};

struct Shape {
    const char *name;
    int user;
    std::chrono::milliseconds bound;
    int atOnce;
    std::function<QString(AdminClient &)> call;
    // Sent again and again for so long; once when zero.
    std::chrono::milliseconds repeatedFor{0};
};

// Its refusal's English line; empty when it answered.
QString RefusalOf(AdminClient &client, const std::function<bool()> &call)
{
    try {
        return call() ? QString() : EnglishLineOf(client.errorMessage());
    } catch (const AppError &error) {
        return EnglishLineOf(error.message());
    }
}

void Run(const ServerProcess &server, const Shape &shape, const Saves &saves)
{
    const auto begun = Clock::now();
    std::vector<std::unique_ptr<AdminClient>> clients;
    for (int i = 0; i < shape.atOnce; ++i)
        clients.push_back(
            std::make_unique<AdminClient>(server, RemoteTransport::Tcp,
                                          shape.user == Clerk ? QStringLiteral("Clerk") : QStringLiteral("UnitsClerk"),
                                          Password));
    std::vector<double> times(size_t(shape.atOnce));
    std::vector<double> firsts(size_t(shape.atOnce));
    std::vector<QString> answers(size_t(shape.atOnce));
    std::vector<int> calls(size_t(shape.atOnce));
    std::vector<std::thread> threads;
    for (int i = 0; i < shape.atOnce; ++i) {
        threads.emplace_back([&, i] {
            do {
                const auto start = Clock::now();
                answers[size_t(i)] = shape.call(*clients[size_t(i)]);
                const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                times[size_t(i)] = std::max(times[size_t(i)], took);
                if (calls[size_t(i)] == 0)
                    firsts[size_t(i)] = took;
                ++calls[size_t(i)];
            } while (Clock::now() < begun + shape.repeatedFor);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double longest = *std::max_element(times.begin(), times.end());
    const double bound = double(shape.bound.count());
    const auto [slowestSave, saveCount] = saves.slowestSince(begun);
    std::printf("%s: answered after %.0f ms%s (bound %.0f ms: %s); %s; the slowest of the %d saves meanwhile "
                "%.0f ms\n",
                shape.name, longest,
                shape.atOnce > 1 ? " the last"
                : calls.front() > 1
                    ? qPrintable(QStringLiteral(" the longest of %1 calls, the first after %2 ms; each later one waits "
                                                "first for the user's pause after a stopped call")
                                     .arg(calls.front())
                                     .arg(firsts.front(), 0, 'f', 0))
                    : "",
                bound,
                (calls.front() > 1 ? firsts.front() : longest) <= bound + 500 ? "within it and 0.5 s"
                                                                               : "PAST it and 0.5 s",
                answers.front().isEmpty() ? "not refused"
                                          : qPrintable(QLatin1Char('"') + answers.front() + QLatin1Char('"')),
                saveCount, slowestSave);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        ServerProcess server;
        server.setIni(QStringLiteral("Limits"), QStringLiteral("ConnectionsPerAddress"), QStringLiteral("16"));
        AddUsers(server);
        if (!server.start()) {
            std::fprintf(stderr, "DravenorSvr did not start:\n%s\n", server.errorOutput().toLocal8Bit().constData());
            return 1;
        }
        const auto exec = [](const QString &sql) {
            return [sql](AdminClient &client) { return RefusalOf(client, [&] { return client.exec(sql); }); };
        };
        const auto lookup = [](const QString &criteria) {
            return [criteria](AdminClient &client) {
                return RefusalOf(client, [&] {
                    return !client.lookup(QStringLiteral("Units"), QStringLiteral("count(*)"), criteria).isNull();
                });
            };
        };
        const QString longValue = QStringLiteral("printf('%.*c', 1048575, 'a')");
        std::vector<Shape> shapes = {
            {"Exec of SELECT like(), pattern 50,000 bytes, value 1 MiB less a byte", Clerk, 5000ms, 1,
             exec(QStringLiteral("SELECT ") + Like(50000, 1048575))},
            {"DLookup of like(), value 100,000", Clerk, 5000ms, 1, lookup(Like(50000, 100000))},
            {"8 DLookups at once of like(), value 200,000", Clerk, 5000ms, 8, lookup(Like(50000, 200000))},
            {"Exec of UPDATE Units ... WHERE like(), with the units' right, again and again for 5 s", UnitsClerk,
             200ms, 1, exec(QStringLiteral("UPDATE Units SET Name_e = 'v' WHERE ") + Like(50000, 1048575)), 5000ms},
            {"Exec of SELECT glob(), pattern 50,000 bytes, value 1 MiB less a byte", Clerk, 5000ms, 1,
             exec(QStringLiteral("SELECT glob('*' || printf('%.*c', 49998, 'a') || 'b', %1)").arg(longValue))},
            {"Exec of SELECT trim() of 1 MiB by a set that is not UTF-8", Clerk, 5000ms, 1,
             exec(QStringLiteral("SELECT trim(%1, (SELECT group_concat(CAST(x'C3' AS TEXT) || "
                                 "replace(printf('%.*c', n, 'x'), 'x', CAST(x'80' AS TEXT)), '') FROM (WITH "
                                 "RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < 1000) "
                                 "SELECT n FROM c)) || 'a')")
                      .arg(longValue))},
            {"Exec of SELECT instr() of a text that is not UTF-8 over 1 MB", Clerk, 5000ms, 1,
             exec(QStringLiteral("SELECT instr(replace(printf('%.*c', 500000, 'x'), 'x', 'é'), CAST(x'A9' AS TEXT) "
                                 "|| replace(printf('%.*c', 200000, 'x'), 'x', 'é'))"))},
            {"Exec of SELECT of 100 texts of 480,000 bytes sorted by the collation", Clerk, 5000ms, 1,
             exec(QStringLiteral("SELECT length(v) FROM (%1)").arg(SortedTexts(100)))},
            {"Exec of INSERT INTO Units of 80 such texts sorted, with the units' right, again and again for 5 s",
             UnitsClerk, 200ms, 1,
             exec(QStringLiteral("INSERT INTO Units (Unit_id, Name_a, Name_e) SELECT 1000 + length(v), v, v FROM (%1)")
                      .arg(SortedTexts(80))),
             5000ms},
        };
        shapes.push_back({"Exec of SELECT printf() of a character repeated 2^31 times", Clerk, 5000ms, 1,
                          exec(QStringLiteral("SELECT printf('%.*c', 2147483647, 'x')"))});
        shapes.push_back({"Exec of SELECT a row of 5,000 calls of printf() of 1 MB each", Clerk, 5000ms, 1,
                          exec(QStringLiteral("SELECT %1 FROM Units").arg(RowOfPrintfs()))});
        shapes.push_back({"Exec of UPDATE Units ... WHERE 5,000 calls of printf() of 1 MB, with the units' right, "
                          "again and again for 5 s",
                          UnitsClerk, 200ms, 1,
                          exec(QStringLiteral("UPDATE Units SET Name_e = Name_e WHERE %1 > 0").arg(RowOfPrintfs())),
                          5000ms});
        Saves saves(server);
        std::this_thread::sleep_for(500ms);
        for (const Shape &shape : shapes)
            Run(server, shape, saves);
        std::this_thread::sleep_for(500ms);
        saves.stop();
        saves.print();
        server.stop();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
