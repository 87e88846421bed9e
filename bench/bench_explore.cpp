// The exploring windows' kernels against the scalar bare loop of the same work, in one
// run: the bifurcation diagram of the logistic map (1000 columns over parvola's classic
// sweep, each 500 steps of transient and 1000 drawn, counted into 1000 rows), alone and
// with its strip of Lyapunov exponents, and the escape-time picture of varek's quadratic
// map over its classic view (1000 x 1000 pixel centres, at most 30 steps, tested before
// each step). Each is timed as
//   (a) the scalar bare loop on one core, by the process's processor time (and elapsed),
//   (b) the kernels on one thread with the vector unit (the calling thread itself, whose
//       processor time the process's counts exactly), by the processor time,
//   (c) the kernels on every thread, by the elapsed time,
// each the best of several runs taken in turns, so that a busy moment of the machine
// weighs on no side more than another. The targets: (b)/(a) <= 0.4 and
// (c)/(a elapsed) <= 0.3 on an idle 2-core machine, and, for the threads themselves,
// (c)/(b) <= 0.6 by the elapsed time. Also what a pass of no work costs on every thread,
// the scaling with threads, the vector unit and its lanes, and the load average before
// and after.
// Run: build/bin/bench_explore [runs]

#include "measure.h"

#include "lab/explore.h"
#include "lab/explorekernels.h"
#include "lab/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using bench::loadAverage;
using bench::processSeconds;

namespace {

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Time {
    double cpu = 1e9, wall = 1e9;
    void take(const std::function<void()>& f)
    {
        const double c0 = processSeconds(), w0 = wallSeconds();
        f();
        cpu = std::min(cpu, processSeconds() - c0);
        wall = std::min(wall, wallSeconds() - w0);
    }
};

// ---- The bare loops ---------------------------------------------------------------------

// The diagram by the plainest loop: each column's orbit from 0.3, the transient, then
// each drawn value's row found and counted (and the tangent's growth carried, when the
// exponents are asked for), one column after another.
std::vector<std::uint32_t> bareBifurcation(const lab::BifurcationRequest& q,
                                           std::vector<double>& exponents)
{
    const int columns = q.columns, rows = q.rows;
    std::vector<std::uint32_t> hits(std::size_t(columns) * std::size_t(rows), 0);
    const double scale = double(rows) / (q.view.ymax - q.view.ymin);
    for (int i = 0; i < columns; ++i) {
        const maps::Logistic map{lab::columnCentre(q.view, columns, i)};
        double x = q.start.x;
        for (qint64 s = 0; s < q.transient; ++s)
            x = maps::step(map, x);
        double m = 1.0;
        std::int64_t growth = 0;
        for (int s = 0; s < q.dots; ++s) {
            if (q.exponents) {
                maps::stepWithTangent(map, x, m);
                lab::kernels::bringBack(m, growth);
            } else {
                x = maps::step(map, x);
            }
            const double t = (q.view.ymax - x) * scale;
            if (t >= 0.0 && t < double(rows))
                ++hits[std::size_t(int(t)) * std::size_t(columns) + std::size_t(i)];
        }
        if (q.exponents)
            exponents[std::size_t(i)] = lab::kernels::exponentOf(m, growth, q.dots);
    }
    return hits;
}

// The escape-time picture by the plainest loop: every pixel centre, at most 30 steps.
std::vector<std::uint16_t> bareEscape(const lab::EscapeRequest& q, const maps::Quadratic& map)
{
    std::vector<std::uint16_t> steps(std::size_t(q.columns) * std::size_t(q.rows), 0);
    for (int j = 0; j < q.rows; ++j) {
        const double y0 = lab::rowCentre(q.view, q.rows, j);
        for (int i = 0; i < q.columns; ++i) {
            double x = lab::columnCentre(q.view, q.columns, i), y = y0;
            for (int r = 0; r < q.maxSteps; ++r) {
                const double nx = x * map.a + y, ny = x * x + map.b;
                if (std::fabs(x) + std::fabs(y) > q.limit) {
                    steps[std::size_t(j) * std::size_t(q.columns) + std::size_t(i)] =
                        std::uint16_t(r + 1);
                    break;
                }
                x = nx;
                y = ny;
            }
        }
    }
    return steps;
}

void report(const char* what, const Time& bare, const Time& one, const Time& all, bool same)
{
    std::printf("%s%s\n", what, same ? "" : "   (PICTURES DIFFER)");
    std::printf("  (a) scalar bare loop, one core       %8.2f ms cpu %8.2f ms elapsed\n",
                bare.cpu * 1e3, bare.wall * 1e3);
    std::printf("  (b) one thread, vector unit          %8.2f ms cpu   (b)/(a) = %.3f\n",
                one.cpu * 1e3, one.cpu / bare.cpu);
    std::printf("  (c) %d threads, vector unit           %8.2f ms elapsed (c)/(a) = %.3f\n",
                lab::exploreThreads(), all.wall * 1e3, all.wall / bare.wall);
    // The threads' own figure: (c) against (b), both elapsed. The processor time of (c)
    // against (b)'s tells what the threads cost beyond the work itself (a ratio near 1:
    // none), whatever else the machine is doing.
    std::printf("  one thread %8.2f ms elapsed, all %d threads %8.2f ms elapsed: "
                "all/one = %.3f (target <= 0.6); processor time all/one = %.3f\n",
                one.wall * 1e3, lab::exploreThreads(), all.wall * 1e3, all.wall / one.wall,
                all.cpu / one.cpu);
}

template <class Picture, class Run> void scaling(const char* what, Run&& run, int runs)
{
    std::printf("  threads:");
    double first = 0;
    for (int t = 1; t <= std::max(2, lab::exploreThreads()); ++t) {
        Time time;
        for (int i = 0; i < runs; ++i)
            time.take([&] { (void)run(t); });
        if (t == 1)
            first = time.wall;
        std::printf("  %d: %.2f ms (x%.2f)", t, time.wall * 1e3, first / time.wall);
    }
    std::printf("   [%s]\n", what);
}

// The pictures measured: the logistic map's bifurcation diagram over parvola's classic
// sweep, and the escape-time picture of varek's map over its classic view.
lab::BifurcationRequest measuredDiagram(bool exponents)
{
    lab::BifurcationRequest q;
    q.map = maps::Logistic{3.5};
    q.parameter = QStringLiteral("a");
    q.start = {0.3, 0};
    q.transient = 500;
    q.dots = 1000;
    q.view = {2.75, 4, 0, 1};
    q.columns = q.rows = 1000;
    q.exponents = exponents;
    return q;
}

lab::EscapeRequest measuredEscape()
{
    lab::EscapeRequest q;
    q.map = maps::Quadratic{-0.1, -1.7};
    q.view = {-2, 2, -2.2, 2};
    q.columns = q.rows = 1000;
    q.maxSteps = 30;
    q.testBeforeStep = true;
    return q;
}

// The diagram of each map with a vector kernel, with its exponents: each parameter swept
// over a range where the orbits stay bounded, 1000 columns of 500 + 1000 steps.
std::vector<std::pair<const char*, lab::BifurcationRequest>> everyMapWithExponents()
{
    const auto request = [](lab::AnyMap map, const char* parameter, geometry::View view,
                            maps::Point<double> start) {
        lab::BifurcationRequest q;
        q.map = map;
        q.parameter = QString::fromLatin1(parameter);
        q.start = start;
        q.transient = 500;
        q.dots = 1000;
        q.view = view;
        q.columns = q.rows = 1000;
        q.exponents = true;
        return q;
    };
    return {
        {"parvola, logistic, a", request(maps::Logistic{3.5}, "a", {2.75, 4, 0, 1}, {0.3, 0})},
        {"slopex, linear, a", request(maps::Linear{0.5}, "a", {-1, 1, -1, 1}, {0.7, 0})},
        {"varek, quadratic, a",
         request(maps::Quadratic{0.2, -1.2}, "a", {-0.3, 0.3, -2, 2}, {0.1, 0.1})},
        {"pairex, coupled logistic, mu1", request(maps::CoupledLogistic{2.9, 3.1, 0.357, -0.2},
                                                  "mu1", {2.5, 3.5, -0.5, 1.5}, {0.2, 0.3})},
        {"planix, affine, a11",
         request(maps::Affine{0.5, -0.5, 0, 1, 0.6, 0}, "a11", {-1.5, 1.5, -20, 20}, {4, 9})},
    };
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const lab::kernels::Kernels& best = lab::kernels::best();
    const int threads = lab::exploreThreads();
    std::printf("vector unit %s, %d lanes of double, %d columns a block; %d threads\n", best.name,
                best.lanes, best.width, threads);
    std::printf("load average before: %s\n", loadAverage().c_str());
    {
        // What a pass costs beyond its work: handing a unit of nothing to each thread of
        // the pool and seeing them all end.
        Time pass;
        for (int i = 0; i < 20 * runs; ++i)
            pass.take([&] {
                (void)lab::runParallel(threads, threads, lab::unwatched(),
                                       [](int, int, const std::atomic<bool>&) { return true; });
            });
        std::printf("a pass of no work on %d threads: %.1f us elapsed\n", threads, pass.wall * 1e6);
    }

    // ---- Bifurcation ------------------------------------------------------------------
    for (bool exponents : {false, true}) {
        const lab::BifurcationRequest q = measuredDiagram(exponents);
        Time bare, one, all;
        std::vector<std::uint32_t> bareHits;
        std::vector<double> bareExponents(std::size_t(q.columns));
        lab::BifurcationPicture onePicture, allPicture;
        for (int i = 0; i < runs; ++i) {
            bare.take([&] { bareHits = bareBifurcation(q, bareExponents); });
            one.take(
                [&] { onePicture = lab::kernels::bifurcation(q, lab::unwatched(), &best, 0); });
            all.take([&] {
                allPicture = lab::kernels::bifurcation(q, lab::unwatched(), &best, threads);
            });
        }
        bool same = onePicture.hits == bareHits && allPicture.hits == bareHits;
        if (exponents)
            for (int i = 0; i < q.columns; ++i)
                same =
                    same && onePicture.exponents[std::size_t(i)] == bareExponents[std::size_t(i)];
        report(exponents ? "bifurcation, logistic map, 1000 x (500 + 1000) steps, with exponents"
                         : "bifurcation, logistic map, 1000 x (500 + 1000) steps",
               bare, one, all, same);
        scaling<lab::BifurcationPicture>(
            "bifurcation",
            [&](int t) { return lab::kernels::bifurcation(q, lab::unwatched(), &best, t); }, runs);
    }

    // ---- Escape-time picture ----------------------------------------------------------
    {
        const lab::EscapeRequest q = measuredEscape();
        const maps::Quadratic varek = std::get<maps::Quadratic>(q.map);
        Time bare, one, all;
        std::vector<std::uint16_t> bareSteps;
        lab::EscapePicture onePicture, allPicture;
        for (int i = 0; i < runs; ++i) {
            bare.take([&] { bareSteps = bareEscape(q, varek); });
            one.take([&] { onePicture = lab::kernels::escape(q, lab::unwatched(), &best, 0); });
            all.take(
                [&] { allPicture = lab::kernels::escape(q, lab::unwatched(), &best, threads); });
        }
        const long escaped = long(std::count_if(bareSteps.begin(), bareSteps.end(),
                                                [](std::uint16_t s) { return s > 0; }));
        std::printf("escape-time picture, varek over [-2, 2] x [-2.2, 2], 1000 x 1000 points, "
                    "at most 30 steps (%.0f%% escaping)\n",
                    100.0 * double(escaped) / 1e6);
        report("", bare, one, all, onePicture.steps == bareSteps && allPicture.steps == bareSteps);
        scaling<lab::EscapePicture>(
            "escape", [&](int t) { return lab::kernels::escape(q, lab::unwatched(), &best, t); },
            runs);
    }

    // ---- Every vector unit, one thread --------------------------------------------------
    {
        const lab::BifurcationRequest q = measuredDiagram(false);
        const lab::EscapeRequest e = measuredEscape();
        std::printf("each vector unit on one thread (processor time):\n");
        for (const lab::kernels::Kernels* k : lab::kernels::available()) {
            Time b, s;
            for (int i = 0; i < runs; ++i) {
                b.take([&] { (void)lab::kernels::bifurcation(q, lab::unwatched(), k, 0); });
                s.take([&] { (void)lab::kernels::escape(e, lab::unwatched(), k, 0); });
            }
            std::printf("  %-8s %d lanes  bifurcation %7.2f ms  escape %7.2f ms\n", k->name,
                        k->lanes, b.cpu * 1e3, s.cpu * 1e3);
        }
    }
    // ---- Every map with its exponents, every vector unit, one thread --------------------
    {
        std::printf("each map's diagram with its exponents, 1000 x (500 + 1000) steps, "
                    "each vector unit on one thread (processor time):\n");
        for (const auto& [name, q] : everyMapWithExponents()) {
            std::printf("  %-34s", name);
            for (const lab::kernels::Kernels* k : lab::kernels::available()) {
                Time t;
                for (int i = 0; i < runs; ++i)
                    t.take([&] { (void)lab::kernels::bifurcation(q, lab::unwatched(), k, 0); });
                std::printf("  %s %7.2f ms", k->name, t.cpu * 1e3);
            }
            std::printf("\n");
        }
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    return 0;
}
