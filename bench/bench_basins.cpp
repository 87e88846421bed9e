// The escape-time basin scan of the coupled logistic explorer, run whole through the
// program (marks, hand-over once per column, the window shown), against a bare loop of
// the same map over the same grid with no drawing and no hand-over, in one run.
// Run headless: build/bin/bench_basins

#include "pairex.h"

#include "display/runtime.h"
#include "plane/basins.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

using Clock = std::chrono::steady_clock;

namespace {

template <typename F> double bestSeconds(int runs, F&& f)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    display::Runtime runtime(pairex::title);
    pairex::Pairex program(runtime);
    runtime.start();
    plane::statopiano& s = program.explorer.stato;
    s.xmin = s.ymin = -0.5;
    s.xmax = s.ymax = 1.5;
    program.explorer.preparagrafici();

    long escaped = 0;
    const auto bareLoop = [&] {
        escaped = 0;
        const plane::BasinAxis columns(s.xmin, s.xmax), rows(s.ymin, s.ymax);
        for (double x = columns.first; columns.within(x); x += columns.step)
            for (double y = rows.first; rows.within(y); y += rows.step) {
                double xv = x, yv = y;
                for (int round = 0; round < 30; ++round) {
                    const double xn = program.mappax(xv, yv), yn = program.mappay(xv, yv);
                    if (std::fabs(xn) + std::fabs(yn) > 100.0) {
                        ++escaped;
                        break;
                    }
                    xv = xn;
                    yv = yn;
                }
            }
    };
    // Taken in turns, the best of several runs of each, so that a busy moment of the
    // machine weighs on neither side.
    double scan = 1e9, bare = 1e9;
    for (int i = 0; i < 15; ++i) {
        scan = std::min(scan, bestSeconds(1, [&] { program.tracciabacini(); }));
        bare = std::min(bare, bestSeconds(1, bareLoop));
    }

    std::printf("basin scan over [-0.5, 1.5] x [-0.5, 1.5], %ld of 992016 points escape\n",
                escaped);
    std::printf("  the scan (marks, hand-overs, window shown)  %7.1f ms\n", scan * 1e3);
    std::printf("  baseline: bare loop of the same map         %7.1f ms\n", bare * 1e3);
    std::printf("  ratio                                       %7.2f\n", scan / bare);
    return 0;
}
