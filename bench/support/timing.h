#pragma once
// Timing of the benchmarks: the best time of a piece of work, the ways of one
// measurement run in alternating rounds so that a busy moment of the machine
// falls on all of them, and the median of the times.

#include <QElapsedTimer>
#include <QList>
#include <QPair>

#include <algorithm>
#include <functional>
#include <limits>

namespace bench {

// The best time of `runs` runs of work, in milliseconds.
inline double bestMs(int runs, const std::function<void()> &work)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The best time of each way over `runs` rounds, each round running every way
// once.
inline QList<double> bestInTurn(int runs, const QList<std::function<void()>> &ways)
{
    QList<double> best(ways.size(), std::numeric_limits<double>::infinity());
    for (int i = 0; i < runs; ++i)
        for (qsizetype k = 0; k < ways.size(); ++k)
            best[k] = std::min(best[k], bestMs(1, ways[k]));
    return best;
}

// The middle value (the upper one of an even count); -1 when there is none.
inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v[v.size() / 2];
}

// Median and minimum of each way over `runs` alternating rounds (-1 for a
// way that never ran).
inline QList<QPair<double, double>> medianAndMinInTurn(int runs, const QList<std::function<void()>> &ways)
{
    QList<QList<double>> times(ways.size());
    for (int i = 0; i < runs; ++i)
        for (qsizetype k = 0; k < ways.size(); ++k)
            times[k].append(bestMs(1, ways[k]));
    QList<QPair<double, double>> result;
    for (const QList<double> &t : std::as_const(times))
        result.append({median(t), t.isEmpty() ? -1 : *std::min_element(t.begin(), t.end())});
    return result;
}

} // namespace bench
