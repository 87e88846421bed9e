// The search for periodic orbits ("Cicli e stabilità"): every orbit up to period 12 of
// the logistic map at a = 4 in [0, 1] (4096 periodic points), and the default period 8
// on each program's default map and view, each against a bare chain of the same map in
// double, evaluated as many times as the search evaluated it (with its derivatives).
// One thread; the best of several runs of each, by the thread's processor time.
// Run: build/bin/bench_cycles

#include "measure.h"

#include "lab/cycles.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <ctime>

using bench::best;
using bench::threadSeconds;

namespace {

volatile double sink; // keeps the bare chain from being optimised away

template <class M> void bare(const M& map, qint64 steps, maps::Point<double> from)
{
    if constexpr (M::dimension == 1) {
        double x = from.x;
        for (qint64 i = 0; i < steps; ++i)
            x = maps::step(map, x);
        sink = x;
    } else {
        maps::Point<double> p = from;
        for (qint64 i = 0; i < steps; ++i)
            p = maps::step(map, p);
        sink = p.x + p.y;
    }
}

template <class M>
void row(const char* name, const M& map, const geometry::View& view, int period,
         maps::Point<double> start, int runs)
{
    lab::CycleReport report;
    const double search = best(runs, [&] { report = lab::findCycles(map, view, period); });
    // The bare chain from the program's start point; a start whose orbit would run off
    // to infinity would time overflowing arithmetic instead.
    const double chain = best(runs, [&] { bare(map, report.steps, start); });
    int points = 0;
    for (const lab::Cycle& c : report.cycles)
        points += c.period;
    std::printf("  %-9s %2d %5lld orbits %5d points %10lld steps %8.2f ms %8.2f ms %6.1f\n", name,
                period, static_cast<long long>(report.cycles.size()), points,
                static_cast<long long>(report.steps), search * 1e3, chain * 1e3, search / chain);
}

} // namespace

int main()
{
    std::printf("periodic orbits with a point in the view, one thread, best of several runs\n");
    std::printf("  %-9s %2s %12s %12s %16s %11s %11s %6s\n", "map", "n", "", "", "", "search",
                "bare chain", "ratio");
    row("logistic", maps::Logistic{4}, {0, 1, 0, 1}, 12, {0.1, 0}, 20);
    row("parvola", maps::Logistic{3.678574}, {0, 1, 0, 1}, 8, {0.1, 0}, 20);
    row("slopex", maps::Linear{1.2}, {-10, 10, -10, 10}, 8, {0.2, 0}, 20);
    row("planix", maps::Affine{0.5, -0.5, 0, 1, 0.6, 0}, {-10, 10, -10, 10}, 8, {4, 9}, 20);
    row("voltaro", maps::Rotation{0.78539}, {-2, 2, -2, 2}, 8, {0.4, 1}, 20);
    row("pairex", maps::CoupledLogistic{2.929, 2.929, 0.357, 0.357}, {0, 0.9, 0, 0.9}, 8,
        {0.5, 0.2}, 3);
    row("varek", maps::Quadratic{.a = -0.1, .b = -1.7}, {-2, 2, -2.2, 2}, 8, {0, 0}, 3);
    row("varek1", maps::Quadratic{.a = -0.3, .b = -1.5}, {-2, 2, -2.5, 2.6}, 8, {0, 0}, 3);
    row("varek2", maps::Quadratic{.a = -1.2, .b = -1.475}, {-2.1, 1.8, -2.3, 2.6}, 8, {0, 0}, 3);
    row("varek3", maps::Quadratic{.a = 1, .b = -0.59}, {-1.8, 1.2, -1, 1.6}, 8, {0, 0}, 3);
    return 0;
}
