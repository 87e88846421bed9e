// The bifurcation points ("Punti di biforcazione"): the logistic map over a from 2.75 to
// 4, periods up to 8 (70 points), and up to 12, on one thread, against the time of the
// cycle lists they start from (the lap method at the nine parameters across the range,
// each up to the same period). The best of several runs of each, by the thread's
// processor time.
// Run: build/bin/bench_bifpoints

#include "measure.h"

#include "lab/bifpoints.h"
#include "lab/cycles.h"

#include <algorithm>
#include <cstdio>

using bench::best;
using bench::threadSeconds;

namespace {

void row(int period, int runs)
{
    lab::BifurcationPointsRequest r;
    r.map = maps::Logistic{3.0};
    r.parameter = QStringLiteral("a");
    r.pmin = 2.75;
    r.pmax = 4.0;
    r.maxPeriod = period;
    r.view = {0, 1, 0, 1};
    lab::BifurcationPointsReport report;
    const double points = best(runs, [&] { report = lab::bifurcationPoints(r); });
    // The nine lists the branches start from, as the continuation takes them.
    const double lists = best(runs, [&] {
        for (int i = 0; i < 9; ++i)
            lab::findCycles(maps::Logistic{r.pmin + (r.pmax - r.pmin) * i / 8}, r.view, period);
    });
    std::printf("logistic [2.75, 4], periods up to %2d: %4lld points in %8.2f ms; "
                "the cycle lists %7.2f ms (%.1f times)\n",
                period, static_cast<long long>(report.points.size()), points * 1e3, lists * 1e3,
                points / lists);
}

} // namespace

int main()
{
    row(8, 5);
    row(12, 2);
    return 0;
}
