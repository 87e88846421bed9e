#pragma once

// The escape-time basin scan `tracciabacini`: from every point of a fine grid over the
// phase plane the map runs up to 30 steps, and the start point is marked where its orbit
// leaves the diamond |x| + |y| <= 100. What stays unmarked approximates the basin of
// the bounded orbits. The grid and the escape test are pure functions of the map, which
// the explorer's scan, the tests and the benchmarks share; the scan adds the marks, a
// hand-over once per column, and leaves the current point as it found it.

#include "explorer.h"
#include "orbit.h"

#include "display/checked.h"
#include "display/palette.h"
#include "display/sweep.h"
#include "explorer/rules.h"

#include <cmath>
#include <cstdint>

namespace plane {

// How a program's scan differs from the common one.
struct BasinRules {
    bool widthOne = true;        // put pianoxy at width 1 first
    bool testBeforeStep = false; // test the point before each step, not the new one
    int markColour = 8;          // palette index of the marks
};

// The grid of the scan over one range: two steps inside each end, the coordinates
// running sums compared with the far limit after every addition. Equal ends make no
// grid at all, nor does a step too small to move the sum at the range's magnitude:
// either would never reach its limit. A range whose sum moves by so little that the
// grid would take too long is refused with the runtime's error, by the sweeps' one rule.
struct BasinAxis {
    BasinAxis(double low, double high)
        : step((display::Real(high) - low).value() / 1000.0),
          first((display::Real(low) + 2.0 * step).value()),
          limit((display::Real(high) - 2.0 * step).value()),
          positions(display::checkedSweep(first, limit, step))
    {}
    bool empty() const { return positions == 0; }
    bool within(double v) const { return step > 0.0 ? v <= limit : v >= limit; }

    double step, first, limit;
    std::int64_t positions;
};

// The scan's working point: the point before the last step and the point it gave.
struct BasinWork {
    double xv = 0.0, yv = 0.0, xn = 0.0, yn = 0.0;
};

// Runs the map from (x, y) for up to 30 steps; true when the orbit leaves the diamond.
// The working point is left in `work`.
template <bool testBeforeStep, Map M>
inline bool escapes(const M& map, double x, double y, BasinWork& work)
{
    const auto outside = [](double a, double b) { return std::fabs(a) + std::fabs(b) > 100.0; };
    explorers::Point p{x, y}, n{work.xn, work.yn};
    bool escaped = false;
    for (int round = 0; round < 30; ++round) {
        n = step(map, p);
        if (testBeforeStep ? outside(p.x, p.y) : outside(n.x, n.y)) {
            escaped = true;
            break;
        }
        p = n;
    }
    work = {p.x, p.y, n.x, n.y};
    return escaped;
}

// One column of the grid at x: the escape test from every row, `mark(y)` for each start
// point that escapes.
template <Map M, typename Mark>
void scanColumn(const M& map, double x, const BasinAxis& rows, bool testBeforeStep, BasinWork& work,
                Mark&& mark)
{
    // Called through a pointer, not inlined: the column loop then keeps its values in
    // registers, which makes the whole scan markedly faster.
    const auto test = testBeforeStep ? &escapes<true, M> : &escapes<false, M>;
    for (double y = rows.first; rows.within(y); y += rows.step)
        if (test(map, x, y, work))
            mark(y);
}

// The whole grid over the ranges, column by column: `mark(x, y)` for each start point
// that escapes. No grid where either range has none.
template <Map M, typename Mark>
void scanGrid(const M& map, double xmin, double xmax, double ymin, double ymax, bool testBeforeStep,
              BasinWork& work, Mark&& mark)
{
    const BasinAxis columns(xmin, xmax), rows(ymin, ymax);
    if (columns.empty() || rows.empty())
        return;
    for (double x = columns.first; columns.within(x); x += columns.step)
        scanColumn(map, x, rows, testBeforeStep, work, [&](double y) { mark(x, y); });
}

// The scan on the explorer's phase plane, over its ranges as they stand: a one-pixel
// mark in the rules' colour at each escaping start point, over what is drawn already.
template <Map M>
void tracciabacini(Explorer& explorer, const M& map, const BasinRules& basinRules = {})
{
    statopiano& s = explorer.stato;
    display::Form& pianoxy = explorer.pianoxy;
    // A grid refused as too long changes nothing, not even the width.
    const BasinAxis columns(s.xmin, s.xmax), rows(s.ymin, s.ymax);
    if (basinRules.widthOne)
        pianoxy.setDrawWidth(1);

    // The current point comes back however the scan ends.
    struct Keep {
        statopiano& s;
        double x, y;
        ~Keep()
        {
            s.xvecchia = x;
            s.yvecchia = y;
        }
    } keep{s, s.xvecchia, s.yvecchia};

    if (columns.empty() || rows.empty())
        return;
    const display::Color colour = display::qbColor(basinRules.markColour);

    // The working point lives in locals while a column runs and is stored in the state
    // before each hand-over, where other handlers can see it.
    BasinWork work{s.xvecchia, s.yvecchia, s.xnuova, s.ynuova};
    for (double x = columns.first; columns.within(x); x += columns.step) {
        {
            display::Surface::Marker marks = pianoxy.marker(colour);
            scanColumn(map, x, rows, basinRules.testBeforeStep, work,
                       [&](double y) { marks.mark(x, y); });
        }
        s.xvecchia = work.xv;
        s.yvecchia = work.yv;
        s.xnuova = work.xn;
        s.ynuova = work.yn;
        explorer.runtime.doEvents();
        // An Itera run meanwhile moved the working point; the next grid point resets it.
        work.xn = s.xnuova;
        work.yn = s.ynuova;
    }
}

} // namespace plane
