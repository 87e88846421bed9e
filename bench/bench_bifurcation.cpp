// The bifurcation sweep of the logistic explorer with its default settings, run whole
// through the program (dots, a hand-over after every column, the window shown), against
// a bare loop of the same map over the same columns with no drawing and no hand-over,
// in one run.
// Run headless: build/bin/bench_bifurcation

#include "parvola.h"

#include "display/runtime.h"
#include "line/iterates.h"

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
        const line::Colonne sweep(program.amin, program.amax);
        const double limit = program.soglia;
        double a = sweep.primo;
        do {
            ++columns;
            double x = program.bx0;
            int i = 1;
            for (; i <= program.btransitorio; ++i) {
                x = parvola::logistica(a, x);
                if (std::fabs(x) > limit)
                    break;
            }
            if (i < program.btransitorio)
                continue;
            for (int j = 1; j <= program.bpunti; ++j) {
                x = parvola::logistica(a, x);
                if (std::fabs(x) > limit)
                    break;
                ++dots;
            }
        } while (sweep.avanza(a));
    };
    // Taken in turns, the best of several runs of each, so that a busy moment of the
    // machine weighs on neither side.
    double sweep = 1e9, bare = 1e9;
    for (int i = 0; i < 15; ++i) {
        sweep = std::min(sweep, seconds([&] { program.genera(); }));
        bare = std::min(bare, seconds(bareLoop));
    }

    std::printf("bifurcation sweep, a from 2.75 to 4, %ld columns, %ld dots\n", columns, dots);
    std::printf("  the sweep (dots, hand-overs, window shown)  %7.1f ms\n", sweep * 1e3);
    std::printf("  baseline: bare loop of the same map         %7.1f ms\n", bare * 1e3);
    std::printf("  ratio                                       %7.2f\n", sweep / bare);
    return 0;
}
