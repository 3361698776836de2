#pragma once

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

// Timing and printing shared by the benches. Figures that are compared are measured in turns
// (one run of each, then the next round), so that a burst of load on the machine falls on all of
// them alike, and each figure is the median of its rounds.
namespace BenchFigures {

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double Milliseconds(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs each action once per round, in turns, and answers the median milliseconds of each. Each
// round starts one action further on, so that no action always runs right after the same other
// one and inherits the caches and memory that one left behind.
inline std::vector<double> InterleavedMedians(const std::vector<std::function<void()>> &actions, int rounds)
{
    std::vector<std::vector<double>> times(actions.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t turn = 0; turn < actions.size(); ++turn) {
            const size_t i = (turn + size_t(round)) % actions.size();
            times[i].push_back(Milliseconds(actions[i]));
        }
    std::vector<double> medians;
    for (const auto &each : times)
        medians.push_back(Median(each));
    return medians;
}

inline QString Ratio(double value)
{
    return QStringLiteral("%1x").arg(value, 0, 'f', 2);
}

// A row of the README's table: the measure, our figure, the baseline taken in the same run and
// our figure over it, then PostgreSQL's figure for the same work and our figure over that ("-"
// where there is no peer).
inline void PrintRow(const QString &measure, const QString &ours, const QString &baseline, const QString &ratio,
                     const QString &peer = QStringLiteral("-"), const QString &peerRatio = QStringLiteral("-"))
{
    std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(measure), qPrintable(ours), qPrintable(baseline),
                qPrintable(ratio), qPrintable(peer), qPrintable(peerRatio));
    std::fflush(stdout);
}

} // namespace BenchFigures
