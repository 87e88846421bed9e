// How fast `planix` runs its Loop, against an earlier build of it in the same run, and
// where a step's time goes.
//
// 1. The Loop as the student runs it: `planix` started as a process, headless, on a
//    script that clicks "Loop", lets N hand-overs pass and clicks "Stop", and on an empty
//    script (the start-up alone, taken away). This build's planix and the baseline's are
//    run in turns; the medians give steps a second by the processor time of the process
//    and by the elapsed time.
// 2. Where a step's time goes, in this build, measured in this process on planix's own
//    explorer (its panel and windows loaded and shown, headless): each part of a step run
//    alone as often as the Loop runs it, over the same orbit: the map, the boxes' texts,
//    the drawing, the hand-over and the record, beside the whole step (Itera, with what
//    it keeps to undo a step that fails).
//
// Run:  build/bin/bench_loop [--steps N] [--runs R] [--baseline OLD_PLANIX]
//       (bench/baseline builds the earlier programs and prints their folder)

#include "measure.h"
#include "process.h"

#include "planix.h"

#include "display/conversions.h"
#include "display/runtime.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string writeScript(const std::string& text)
{
    char name[] = "/tmp/bench_loop_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    close(fd);
    std::ofstream(name) << text;
    return name;
}

struct Runs {
    std::vector<double> processor, elapsed;
    int failed = 0;
};

void add(Runs& runs, const bench::ProcessCost& c)
{
    if (!c.ok) {
        ++runs.failed;
        return;
    }
    runs.processor.push_back(c.processor);
    runs.elapsed.push_back(c.elapsed);
}

void printRate(const char* what, const Runs& loop, const Runs& start, int steps)
{
    const double byProcessor =
        steps / (bench::median(loop.processor) - bench::median(start.processor));
    const double byElapsed = steps / (bench::median(loop.elapsed) - bench::median(start.elapsed));
    std::printf("  %-28s %10.0f steps/s processor %10.0f steps/s elapsed   (Loop %.3f s, "
                "start-up %.3f s)%s\n",
                what, byProcessor, byElapsed, bench::median(loop.elapsed),
                bench::median(start.elapsed),
                loop.failed + start.failed ? "   SOME RUNS FAILED" : "");
}

// Nanoseconds of this thread's processor time per call of `f(i)`, for i in [0, n).
template <typename F> double each(int n, F&& f)
{
    const double start = bench::threadSeconds();
    for (int i = 0; i < n; ++i)
        f(i);
    return (bench::threadSeconds() - start) * 1e9 / n;
}

void whereTheTimeGoes(int argc, char** argv, int steps)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    display::Runtime runtime(QString::fromUtf8(planix::title));
    planix::Planix program(runtime);
    runtime.start();
    plane::Explorer& e = program.explorer;

    // The orbit the Loop runs from the defaults, and the texts its boxes show.
    std::vector<explorers::Point> orbit{{e.stato.xvecchia, e.stato.yvecchia}};
    for (int i = 0; i < steps; ++i)
        orbit.push_back({program.mappax(orbit.back().x, orbit.back().y),
                         program.mappay(orbit.back().x, orbit.back().y)});

    runtime.raise([&] {
        const double map = each(steps, [&](int i) {
            const explorers::Point p = orbit[std::size_t(i)];
            volatile double x = program.mappax(p.x, p.y), y = program.mappay(p.x, p.y);
            (void)x;
            (void)y;
        });
        const plane::PanelControls& c = e.controls;
        const double texts = each(steps, [&](int i) {
            const explorers::Point a = orbit[std::size_t(i)], b = orbit[std::size_t(i) + 1];
            c.iterazioni.setText(display::numberText(double(i + 1)));
            plane::Explorer::write(c.xold, a.x);
            plane::Explorer::write(c.yold, a.y);
            plane::Explorer::write(c.xnew, b.x);
            plane::Explorer::write(c.ynew, b.y);
        });
        const double period = e.stato.tmax;
        const double drawing = each(steps, [&](int i) {
            const explorers::Point a = orbit[std::size_t(i)], b = orbit[std::size_t(i) + 1];
            const double t = double((i + 1) % int(period));
            e.xvst.line(t - 1, a.x, t, b.x);
            e.yvst.line(t - 1, a.y, t, b.y);
            e.pianoxy.line(a.x, a.y, b.x, b.y);
        });
        const double handOver = each(steps, [&](int) { runtime.doEvents(); });
        explorers::OrbitRecord record;
        record.restart(0, orbit[0].x, orbit[0].y);
        const double recorded = each(steps, [&](int i) {
            const explorers::Point b = orbit[std::size_t(i) + 1];
            record.add(i + 1, b.x, b.y);
        });
        e.reset();
        const double whole = each(steps, [&](int) { e.itera(); });

        std::printf("where a step's time goes (this build, in process, %d steps, processor "
                    "time):\n",
                    steps);
        std::printf("  the map                     %9.0f ns\n", map);
        std::printf("  the boxes' texts            %9.0f ns\n", texts);
        std::printf("  the drawing                 %9.0f ns\n", drawing);
        std::printf("  the hand-over               %9.0f ns\n", handOver);
        std::printf("  the record                  %9.0f ns\n", recorded);
        std::printf("  sum of the parts            %9.0f ns\n",
                    map + texts + drawing + handOver + recorded);
        std::printf("  the whole step (Itera), without its hand-over %9.0f ns\n", whole);
    });
}

} // namespace

int main(int argc, char** argv)
{
    int steps = 300000, runs = 5;
    std::string baseline;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc)
            steps = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--baseline") == 0 && i + 1 < argc)
            baseline = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: bench_loop [--steps N] [--runs R] [--baseline OLD_PLANIX]\n");
            return 2;
        }
    }
    if (steps < 2 || runs < 1) {
        std::fprintf(stderr, "bench_loop: steps >= 2 and runs >= 1\n");
        return 2;
    }
    const std::string planixNow = bench::ownFolder() + "/planix";
    // A Loop's click makes one step before its first hand-over.
    const std::string loop =
        writeScript("click loop\nidle " + std::to_string(steps - 1) + "\nclick stop\n");
    const std::string empty = writeScript("");
    const std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8"};

    std::printf("planix Loop, %d steps, median of %d runs taken in turns; load average "
                "before: %s\n",
                steps, runs, bench::loadAverage().c_str());
    Runs nowLoop, nowStart, oldLoop, oldStart;
    for (int r = 0; r < runs; ++r) {
        add(nowStart, bench::runProcess({planixNow, "--script", empty}, environment));
        add(nowLoop, bench::runProcess({planixNow, "--script", loop}, environment));
        if (!baseline.empty()) {
            add(oldStart, bench::runProcess({baseline, "--script", empty}, environment));
            add(oldLoop, bench::runProcess({baseline, "--script", loop}, environment));
        }
    }
    unlink(loop.c_str());
    unlink(empty.c_str());
    printRate("this build", nowLoop, nowStart, steps);
    if (!baseline.empty())
        printRate("baseline", oldLoop, oldStart, steps);
    std::printf("load average after: %s\n\n", bench::loadAverage().c_str());

    whereTheTimeGoes(argc, argv, steps);
    return 0;
}
