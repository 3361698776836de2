#pragma once

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

// How the benches take and print their figures. The things compared run in turns, one run of
// each, then the next run, after one warm-up run whose figures are dropped. A burst of load on
// the machine then falls on all of them alike within a run, so each ratio is taken run by run
// (ours over the baseline of the same run) and the table shows the median of those ratios with
// the lowest and highest, beside the median of each figure.
namespace BenchFigures {

// One value of a figure per run.
using Series = std::vector<double>;

// A figure over the runs: its median, its lowest and its highest run.
struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline Spread SpreadOf(const Series &values)
{
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {Median(values), *low, *high};
}

// Our value over the baseline's, run by run, over the runs both have.
inline Spread RatioOf(const Series &ours, const Series &baseline)
{
    Series ratios;
    for (size_t run = 0; run < std::min(ours.size(), baseline.size()); ++run)
        ratios.push_back(ours[run] / baseline[run]);
    return SpreadOf(ratios);
}

inline double Milliseconds(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The pages the kernel has handed this process anew so far (its minor page faults): what a
// heap given back to the system and taken again costs.
inline double PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt);
}

// How the steps of a run follow each other.
enum class Turns {
    // Each run starts one step further on, so that no step always runs right after the same
    // other one and inherits the caches and memory that one left behind.
    Rotate,
    // Always in the order given, where a step works on what the one before it made.
    InOrder,
};

constexpr int WarmUpRuns = 1;

// Runs each step once per run, in turns, after the warm-up runs. A step records its figures
// only when told to (false during the warm-up).
inline void RunInTurns(int runs, const std::vector<std::function<void(bool record)>> &steps,
                       Turns turns = Turns::Rotate)
{
    for (int run = -WarmUpRuns; run < runs; ++run) {
        const size_t shift = turns == Turns::Rotate && run > 0 ? size_t(run) : 0;
        for (size_t turn = 0; turn < steps.size(); ++turn)
            steps[(turn + shift) % steps.size()](run >= 0);
    }
}

// Each action's milliseconds in each run, taken in turns.
inline std::vector<Series> TimeInTurns(const std::vector<std::function<void()>> &actions, int runs,
                                       Turns turns = Turns::Rotate)
{
    std::vector<Series> times(actions.size());
    std::vector<std::function<void(bool)>> steps;
    for (size_t i = 0; i < actions.size(); ++i)
        steps.push_back([&, i](bool record) {
            const double ms = Milliseconds(actions[i]);
            if (record)
                times[i].push_back(ms);
        });
    RunInTurns(runs, steps, turns);
    return times;
}

// "1.19x (1.15-1.23)": the median ratio, then the lowest and highest run's.
inline QString RatioText(const Spread &ratio)
{
    return QStringLiteral("%1x (%2-%3)")
        .arg(ratio.median, 0, 'f', 2)
        .arg(ratio.low, 0, 'f', 2)
        .arg(ratio.high, 0, 'f', 2);
}

// "1.19x": a ratio of figures taken in one run, which has no spread to show.
inline QString RatioOfOneRun(double ratio)
{
    return QStringLiteral("%1x").arg(ratio, 0, 'f', 2);
}

// A row of the README's table: the measure, our figure, the baseline taken in the same runs and
// our figure over it, then PostgreSQL's figure for the same work and our figure over that ("-"
// where there is none), and the number of runs the figures are the medians of.
struct Row {
    QString measure;
    QString ours;
    QString baseline;
    QString ratio = QStringLiteral("-");
    QString peer = QStringLiteral("-");
    QString peerRatio = QStringLiteral("-");
    int runs = 1;
};

inline void PrintRow(const Row &row)
{
    std::printf("| %s | %s | %s | %s | %s | %s | %d |\n", qPrintable(row.measure), qPrintable(row.ours),
                qPrintable(row.baseline), qPrintable(row.ratio), qPrintable(row.peer), qPrintable(row.peerRatio),
                row.runs);
    std::fflush(stdout);
}

} // namespace BenchFigures
