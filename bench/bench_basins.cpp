// The escape-time basin scan of the coupled logistic explorer, run whole through the
// program (marks, hand-over once per column, the window shown), against the bare grid
// computation that the scan draws from, with no drawing and no hand-over, in one run.
// Run headless: build/bin/bench_basins

#include "pairex.h"

#include "display/runtime.h"
#include "plane/basins.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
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
        plane::BasinWork work;
        plane::scanGrid(program, s.xmin, s.xmax, s.ymin, s.ymax, false, work,
                        [&](double, double) { ++escaped; });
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
    std::printf("  baseline: the bare grid of the same map     %7.1f ms\n", bare * 1e3);
    std::printf("  ratio                                       %7.2f\n", scan / bare);
    return 0;
}
