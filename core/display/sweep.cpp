#include "sweep.h"

#include "errors.h"

#include <algorithm>
#include <cmath>

namespace display {

std::int64_t sweepPositions(double from, double to, double step, std::int64_t limit)
{
    const bool upward = step >= 0.0;
    const auto within = [&](double s) { return upward ? s <= to : s >= to; };
    if (!within(from))
        return 0;
    const std::int64_t beyond = limit + 1;
    if (step == 0.0 || !std::isfinite(step) || !std::isfinite(from))
        return beyond;
    // Where a step moves the sum at all, rounding makes each move at least half the step
    // and at most twice it: a sweep of more than 2.5 times the limit by plain division
    // is past the limit whatever the rounding, and needs no counting.
    const double nominal = std::fabs((to - from) / step);
    if (!(nominal <= 2.5 * double(limit)))
        return beyond;
    std::int64_t count = 1;
    for (double s = from;;) {
        const double next = s + step;
        if (next == s)
            return beyond; // stuck short of `to`: it would never end
        if (!within(next))
            return count;
        if (++count > limit)
            return beyond;
        s = next;
    }
}

std::int64_t checkedSweep(double from, double to, double step)
{
    if (!sumMoves(from, to, step))
        return 0;
    const std::int64_t positions = sweepPositions(from, to, step);
    checkSweepPositions(positions);
    return positions;
}

void checkSweepPositions(std::int64_t positions)
{
    if (positions > maxSweepPositions)
        throw RuntimeError(RuntimeError::SweepTooLong,
                           QStringLiteral("più di %1 punti da calcolare").arg(maxSweepPositions));
}

void checkDrawingSteps(std::int64_t positions, std::int64_t k)
{
    // Two factors held to just past 10^9 multiply to about 10^18, within 64 bits.
    const std::int64_t steps = std::clamp<std::int64_t>(positions, 0, maxDrawingSteps + 1) *
                               std::clamp<std::int64_t>(k, 1, maxDrawingSteps + 1);
    if (steps > maxDrawingSteps)
        throw RuntimeError(
            RuntimeError::SweepTooLong,
            QStringLiteral("più di %1 passi della mappa da calcolare").arg(maxDrawingSteps));
}

} // namespace display
