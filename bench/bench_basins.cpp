// The escape-time basin scans of the coupled logistic explorer and of the quadratic
// explorer, each run whole through its program (marks, hand-over once per column, the
// window shown), against the bare grid computation that the scan draws from (the same
// map, escape test and grid) with no drawing and no hand-over, in one run.
// Run headless: build/bin/bench_basins

#include "pairex.h"
#include "varek.h"

#include "display/runtime.h"
#include "plane/basins.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

using Clock = std::chrono::steady_clock;

namespace {

template <typename F> double seconds(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Count {
    long escaped = 0;
};

// How many grid points the scan visits over the state's ranges.
long gridPoints(const plane::statopiano& s)
{
    const plane::BasinAxis columns(s.xmin, s.xmax), rows(s.ymin, s.ymax);
    if (columns.empty() || rows.empty())
        return 0;
    long n = 0, m = 0;
    for (double x = columns.first; columns.within(x); x += columns.step)
        ++n;
    for (double y = rows.first; rows.within(y); y += rows.step)
        ++m;
    return n * m;
}

// The bare grid: the scan's own computation over the state's ranges, counting the
// escaping points instead of marking them.
template <plane::Map M>
Count bareGrid(const plane::statopiano& s, const M& map, bool testBeforeStep)
{
    Count count;
    plane::BasinWork work;
    plane::scanGrid(map, s.xmin, s.xmax, s.ymin, s.ymax, testBeforeStep, work,
                    [&](double, double) { ++count.escaped; });
    return count;
}

// Taken in turns, the best of several runs of each, so that a busy moment of the
// machine weighs on neither side.
template <typename Scan, typename Bare>
void compare(const char* what, long points, Scan&& scan, Bare&& bare)
{
    Count count;
    double scanned = 1e9, bared = 1e9;
    for (int i = 0; i < 15; ++i) {
        scanned = std::min(scanned, seconds(scan));
        bared = std::min(bared, seconds([&] { count = bare(); }));
    }
    std::printf("%s, %ld of %ld points escape\n", what, count.escaped, points);
    std::printf("  the scan (marks, hand-overs, window shown)  %7.1f ms\n", scanned * 1e3);
    std::printf("  baseline: the bare grid of the same map     %7.1f ms\n", bared * 1e3);
    std::printf("  ratio                                       %7.2f\n", scanned / bared);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    display::Runtime pairexRuntime(pairex::title);
    pairex::Pairex pairex(pairexRuntime);
    pairexRuntime.start();
    plane::statopiano& p = pairex.explorer.stato;
    p.xmin = p.ymin = -0.5;
    p.xmax = p.ymax = 1.5;
    pairex.explorer.preparagrafici();
    compare(
        "pairex: basin scan over [-0.5, 1.5] x [-0.5, 1.5]", gridPoints(p),
        [&] { pairex.tracciabacini(); }, [&] { return bareGrid(p, pairex, false); });

    // The quadratic map's scan over its default ranges, the test before each step.
    display::Runtime varekRuntime(varek::builds[0].title);
    varek::Varek quadratic(varekRuntime, varek::builds[0]);
    varekRuntime.start();
    const plane::statopiano& q = quadratic.explorer.stato;
    compare(
        "varek: basin of infinity over [-2, 2] x [-2.2, 2]", gridPoints(q),
        [&] { quadratic.tracciabacini(); },
        [&] { return bareGrid(q, quadratic, quadratic.basinRules().testBeforeStep); });
    return 0;
}
