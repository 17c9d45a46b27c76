#ifndef KVR_BENCH_ROUNDS_H
#define KVR_BENCH_ROUNDS_H

#include "quantile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Seconds that one call of run takes.
template <typename F>
double SecondsOf(F run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// Runs the two pieces of work of a round, ours first or the other first, so
// that rounds can alternate which one runs on a warm machine.
template <typename Ours, typename Other>
void RunInTurn(bool oursFirst, Ours ours, Other other)
{
    if (oursFirst) {
        ours();
        other();
    } else {
        other();
        ours();
    }
}

// The time of one piece of work, round by round.
struct Rounds {
    std::vector<double> seconds;

    void Add(double s) { seconds.push_back(s); }
    double Median() const { return Quantile(seconds, 0.5); }
};

// The largest of the values over the smallest: 1 when they are all equal.
inline double Spread(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high / *low;
}

// A label in a column of the width given, then the median of the values with
// their unit, their quartiles and their range.
inline void PrintSpread(const char* label, int labelWidth, const std::vector<double>& values, const char* unit = "")
{
    std::printf("%-*s %8.3f%s median, %.3f .. %.3f between quartiles, %.3f .. %.3f overall\n", labelWidth, label,
                Quantile(values, 0.5), unit, Quantile(values, 0.25), Quantile(values, 0.75), Quantile(values, 0.0),
                Quantile(values, 1.0));
}

// One line per goal: "goal met" or "goal missed", what was measured, the
// figure and its bound (figure <= bound meets it).
inline void PrintGoal(const char* what, double figure, double bound)
{
    std::printf("%s: %s %.2f (bound %.2f)\n", figure <= bound ? "goal met" : "goal missed", what, figure, bound);
}

#endif
