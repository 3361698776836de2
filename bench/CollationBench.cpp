// Compares names through the collation ARABIC_CI_AI's fold table and through ICU alone, then times
// PRAGMA integrity_check on a table of names with an index on its collated column, both ways.
// Usage: collation_bench [names]   (200000 by default)
#include "platform/db/ArabicCollator.h"
#include "platform/db/ArabicText.h"
#include "platform/db/Connection.h"

#include "tests/platform/db/NameCorpus.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

constexpr int DefaultNameCount = 200000;
constexpr int ComparisonRounds = 3;

double secondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

using Compare = int (db::ArabicCollator::*)(std::string_view, std::string_view) const;

// Comparisons per second over each neighbouring pair of names.
double comparisonsPerSecond(const db::ArabicCollator &collator, Compare compare, const std::vector<std::string> &names)
{
    long checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < ComparisonRounds; ++round) {
        for (size_t i = 1; i < names.size(); ++i)
            checksum += (collator.*compare)(names[i - 1], names[i]);
    }
    const double seconds = secondsSince(timer);
    // The sum keeps the compiler from dropping the loop.
    if (checksum == std::numeric_limits<long>::min())
        std::puts("");
    return double(ComparisonRounds) * double(names.size() - 1) / seconds;
}

void printComparisons(const char *pairs, const db::ArabicCollator &collator, const std::vector<std::string> &names)
{
    const double fast = comparisonsPerSecond(collator, &db::ArabicCollator::compare, names);
    const double icu = comparisonsPerSecond(collator, &db::ArabicCollator::compareWithIcu, names);
    std::printf("comparisons, %s: fold table %.2f M/s, ICU %.2f M/s (%.1fx)\n", pairs, fast / 1e6, icu / 1e6,
                fast / icu);
}

double timedIntegrityCheck(db::Connection &connection)
{
    QElapsedTimer timer;
    timer.start();
    const QString answer = connection.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (answer != QStringLiteral("ok"))
        throw std::runtime_error("integrity_check: " + answer.toStdString());
    return secondsSince(timer);
}

} // namespace

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : DefaultNameCount;
    std::vector<std::string> names = namecorpus::fullNames(count, 2026);
    const db::ArabicCollator collator;

    printComparisons("random pairs", collator, names);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [&](const std::string &a, const std::string &b) { return collator.compare(a, b) < 0; });
    // Copied so that neighbours lie side by side in memory, as keys do in an index page.
    printComparisons("neighbours in index order", collator, std::vector<std::string>(sorted.begin(), sorted.end()));

    QTemporaryDir folder;
    db::Connection connection(folder.filePath(QStringLiteral("names.db")), {.create = true});
    connection.executeScript(QStringLiteral("CREATE TABLE Names (Id INTEGER PRIMARY KEY, Name VarChar(100) COLLATE "
                                            "ARABIC_CI_AI); CREATE INDEX NamesByName ON Names (Name); BEGIN;"));
    for (const std::string &name : names)
        connection.execute(QStringLiteral("INSERT INTO Names (Name) VALUES (?1)"), {QString::fromStdString(name)});
    connection.execute(QStringLiteral("COMMIT"));

    const double fast = timedIntegrityCheck(connection);
    db::registerIcuArabicCollation(connection.handle());
    const double icu = timedIntegrityCheck(connection);
    std::printf("PRAGMA integrity_check, %d names with an index on the collated column: fold table %.3f s, "
                "ICU %.3f s (%.1fx)\n",
                count, fast, icu, icu / fast);
    return 0;
}
