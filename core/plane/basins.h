#pragma once

// The escape-time basin scan `tracciabacini`: from every point of a fine grid over the
// phase plane the map runs up to 30 steps, and the start point is marked where its orbit
// leaves the diamond |x| + |y| <= 100. What stays unmarked approximates the basin of
// the bounded orbits. The scan hands over once per column and leaves the current point
// as it found it.

#include "explorer.h"

#include "display/checked.h"
#include "display/palette.h"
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
// either would never reach its limit.
struct BasinAxis {
    BasinAxis(double low, double high)
        : step((display::Real(high) - low).value() / 1000.0),
          first((display::Real(low) + 2.0 * step).value()),
          limit((display::Real(high) - 2.0 * step).value())
    {}
    bool empty() const { return !rules::sumMoves(first, limit, step); }
    bool within(double v) const { return step > 0.0 ? v <= limit : v >= limit; }

    double step, first, limit;
};

// Runs the map from (x, y) for up to 30 steps; true when the orbit leaves the diamond.
// The working point is left in (xv, yv, xn, yn).
template <bool testBeforeStep, typename Map>
inline bool escapes(Map& map, double x, double y, double& xv, double& yv, double& xn, double& yn)
{
    const auto outside = [](double a, double b) { return std::fabs(a) + std::fabs(b) > 100.0; };
    double px = x, py = y, nx = xn, ny = yn;
    bool escaped = false;
    for (int round = 0; round < 30; ++round) {
        map(px, py, nx, ny);
        if (testBeforeStep ? outside(px, py) : outside(nx, ny)) {
            escaped = true;
            break;
        }
        px = nx;
        py = ny;
    }
    xv = px;
    yv = py;
    xn = nx;
    yn = ny;
    return escaped;
}

// `map(x, y, xnuova, ynuova)` computes one step of the program's map.
template <typename Map>
void tracciabacini(Explorer& explorer, Map&& map, const BasinRules& basinRules = {})
{
    statopiano& s = explorer.stato;
    display::Form& pianoxy = explorer.pianoxy;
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

    const BasinAxis columns(s.xmin, s.xmax), rows(s.ymin, s.ymax);
    if (columns.empty() || rows.empty())
        return;
    const display::Color colour = display::qbColor(basinRules.markColour);
    // Called through a pointer, not inlined: the column loop then keeps its values in
    // registers, which makes the whole scan markedly faster.
    const auto test = basinRules.testBeforeStep ? &escapes<true, Map> : &escapes<false, Map>;

    // The working point lives in locals while a column runs and is stored in the state
    // before each hand-over, where other handlers can see it.
    double xv = s.xvecchia, yv = s.yvecchia, xn = s.xnuova, yn = s.ynuova;
    for (double x = columns.first; columns.within(x); x += columns.step) {
        {
            display::Surface::Marker marks = pianoxy.marker(colour);
            for (double y = rows.first; rows.within(y); y += rows.step)
                if (test(map, x, y, xv, yv, xn, yn))
                    marks.mark(x, y);
        }
        s.xvecchia = xv;
        s.yvecchia = yv;
        s.xnuova = xn;
        s.ynuova = yn;
        explorer.runtime.doEvents();
        // An Itera run meanwhile moved the working point; the next grid point resets it.
        xn = s.xnuova;
        yn = s.ynuova;
    }
}

} // namespace plane
