// The escape-time basin scans of the coupled logistic explorer and of the quadratic
// explorer, each run whole through its program (marks, hand-over once per column, the
// window shown), against a bare loop of the same map and escape test over the same grid
// with no drawing and no hand-over, in one run.
// Run headless: build/bin/bench_basins

#include "pairex.h"
#include "varek.h"

#include "display/runtime.h"
#include "plane/basins.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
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
    long points = 0, escaped = 0;
};

// The bare loop: every grid point, up to 30 steps of `step`, the escape test on the
// point before the step or on the new one.
template <bool testBeforeStep, typename Step>
Count bareLoop(const plane::statopiano& s, Step&& step)
{
    const auto outside = [](double x, double y) { return std::fabs(x) + std::fabs(y) > 100.0; };
    Count count;
    const plane::BasinAxis columns(s.xmin, s.xmax), rows(s.ymin, s.ymax);
    for (double x = columns.first; columns.within(x); x += columns.step)
        for (double y = rows.first; rows.within(y); y += rows.step) {
            ++count.points;
            double xv = x, yv = y;
            for (int round = 0; round < 30; ++round) {
                double xn, yn;
                step(xv, yv, xn, yn);
                if (testBeforeStep ? outside(xv, yv) : outside(xn, yn)) {
                    ++count.escaped;
                    break;
                }
                xv = xn;
                yv = yn;
            }
        }
    return count;
}

// Taken in turns, the best of several runs of each, so that a busy moment of the
// machine weighs on neither side.
template <typename Scan, typename Bare> void compare(const char* what, Scan&& scan, Bare&& bare)
{
    Count count;
    double scanned = 1e9, bared = 1e9;
    for (int i = 0; i < 15; ++i) {
        scanned = std::min(scanned, seconds(scan));
        bared = std::min(bared, seconds([&] { count = bare(); }));
    }
    std::printf("%s, %ld of %ld points escape\n", what, count.escaped, count.points);
    std::printf("  the scan (marks, hand-overs, window shown)  %7.1f ms\n", scanned * 1e3);
    std::printf("  baseline: bare loop of the same map         %7.1f ms\n", bared * 1e3);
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
        "pairex: basin scan over [-0.5, 1.5] x [-0.5, 1.5]", [&] { pairex.tracciabacini(); },
        [&] {
            return bareLoop<false>(p, [&](double x, double y, double& xn, double& yn) {
                xn = pairex.mappax(x, y);
                yn = pairex.mappay(x, y);
            });
        });

    // The quadratic map's scan over its default ranges, the test before each step.
    display::Runtime varekRuntime(varek::builds[0].title);
    varek::Varek quadratic(varekRuntime, varek::builds[0]);
    varekRuntime.start();
    const plane::statopiano& q = quadratic.explorer.stato;
    compare(
        "varek: basin of infinity over [-2, 2] x [-2.2, 2]", [&] { quadratic.tracciabacini(); },
        [&] {
            return bareLoop<true>(q, [&](double x, double y, double& xn, double& yn) {
                xn = quadratic.mappax(x, y);
                yn = quadratic.mappay(x, y);
            });
        });
    return 0;
}
