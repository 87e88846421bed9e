#pragma once

// The computations of a map of the line, apart from any drawing: one step, the run of
// a transient and the samples of the map's graph. The explorer, the tests and the
// benchmarks all go through these.

#include "display/checked.h"
#include "display/sweep.h"
#include "explorer/rules.h"

#include <concepts>
#include <cstdint>

namespace line {

// A map of the line: x' of x.
template <typename M>
concept Map = requires(const M& map, double x)
{
    {
        map.mappa(x)
        } -> std::convertible_to<double>;
};

template <Map M> double step(const M& map, double x) { return map.mappa(x); }

// An orbit on its way: the point it stands at and the steps it has taken.
struct Orbit {
    double x = 0.0;
    std::int32_t steps = 0;
};

// The transient: k steps of the orbit (none when k <= 0), on a 16-bit loop counter that
// overflows after the last step when k is 32767. A step that fails leaves the orbit at
// the steps done.
template <Map M> void advance(const M& map, Orbit& orbit, std::int16_t k)
{
    rules::repeatSteps(k, [&] {
        orbit.x = step(map, orbit.x);
        ++orbit.steps;
    });
}

// The graph of the map sampled at 1500 equal steps from xmin towards xmax: `sample(x,
// f(x))` for xmin and then for each x carried by repeated addition of the step, never
// recomputed as xmin + i h, while it has not passed xmax. A range whose step is zero,
// or too small to move x, has no samples. Returns whether there were any.
template <Map M, typename Sample>
bool sampleGraph(const M& map, double xmin, double xmax, Sample&& sample)
{
    const double h = (display::Real(xmax) - xmin).value() / 1500.0;
    if (!display::sumMoves(xmin, xmax, h))
        return false;
    sample(xmin, step(map, xmin));
    for (double x = xmin + h; h > 0.0 ? x <= xmax : x >= xmax; x += h)
        sample(x, step(map, x));
    return true;
}

} // namespace line
