// The bifurcation sweep of the logistic explorer with its default settings, run whole
// through the program (dots, a hand-over after every column, the window shown), against
// a bare loop of the same map over the same columns with no drawing and no hand-over,
// in one run.
// Run headless: build/bin/bench_bifurcation

#include "measure.h"

#include "parvola.h"

#include "display/runtime.h"
#include "line/iterates.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

using Clock = std::chrono::steady_clock;

using bench::threadSeconds;

namespace {

struct Times {
    double elapsed = 1e9, processor = 1e9; // the best of the runs of each
};

template <typename F> void timeRun(Times& best, F&& f)
{
    const auto start = Clock::now();
    const double startCpu = threadSeconds();
    f();
    const double cpu = threadSeconds() - startCpu;
    best.elapsed =
        std::min(best.elapsed, std::chrono::duration<double>(Clock::now() - start).count());
    best.processor = std::min(best.processor, cpu);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    display::Runtime runtime(parvola::title);
    parvola::Parvola program(runtime);
    runtime.start();

    long columns = 0, dots = 0;
    const auto bareLoop = [&] {
        columns = dots = 0;
        const line::SweepColumns sweep(program.amin, program.amax);
        const double limit = program.soglia;
        double a = sweep.first();
        do {
            ++columns;
            double x = program.bx0;
            int i = 1;
            for (; i <= program.btransitorio; ++i) {
                x = parvola::logistic(a, x);
                if (std::fabs(x) > limit)
                    break;
            }
            if (i < program.btransitorio)
                continue;
            for (int j = 1; j <= program.bpunti; ++j) {
                x = parvola::logistic(a, x);
                if (std::fabs(x) > limit)
                    break;
                ++dots;
            }
        } while (sweep.next(a, program.amax));
    };
    // Taken in turns after a first run of each, the best of many runs of each, so that
    // a busy moment of the machine weighs on neither side.
    Times sweep, bare, ignored;
    timeRun(ignored, [&] { program.genera(); });
    timeRun(ignored, bareLoop);
    for (int i = 0; i < 40; ++i) {
        timeRun(sweep, [&] { program.genera(); });
        timeRun(bare, bareLoop);
    }

    std::printf("bifurcation sweep, a from 2.75 to 4, %ld columns, %ld dots\n", columns, dots);
    std::printf("                                               elapsed   processor\n");
    std::printf("  the sweep (dots, hand-overs, window shown)  %7.1f ms %7.1f ms\n",
                sweep.elapsed * 1e3, sweep.processor * 1e3);
    std::printf("  baseline: bare loop of the same map         %7.1f ms %7.1f ms\n",
                bare.elapsed * 1e3, bare.processor * 1e3);
    std::printf("  ratio                                       %7.2f    %7.2f\n",
                sweep.elapsed / bare.elapsed, sweep.processor / bare.processor);
    return 0;
}
