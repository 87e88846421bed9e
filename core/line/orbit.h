#pragma once

// The computations of a map of the line, apart from any drawing: one step, the run of
// a transient and the samples of a graph. The explorer and the tests go through these;
// `parvola` samples its graph of f^k through them too.

#include "display/checked.h"
#include "display/errors.h"
#include "display/sweep.h"
#include "explorer/point.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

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

// The transient: k steps of the orbit (none when k <= 0). Every count a 16-bit number
// holds runs whole, 32767 included. A step that fails leaves the orbit at the steps done.
template <Map M> void advance(const M& map, Orbit& orbit, std::int16_t k)
{
    for (int i = 1; i <= k; ++i) {
        orbit.x = step(map, orbit.x);
        ++orbit.steps;
    }
}

// The samples of a graph in order: the point (x, y), or none where it cannot be drawn.
using Curve = std::vector<std::optional<explorers::Point>>;

// The sample of a graph at x: none where f(x) cannot be drawn, beyond the double range
// (the map's checked arithmetic raises Overflow) or beyond single precision, in which
// drawing coordinates are passed. A plotted curve is clipped there, as at any edge. Any
// other error of f stays the error it is.
template <typename F> std::optional<explorers::Point> graphSample(F&& f, double x)
{
    constexpr double single = std::numeric_limits<float>::max();
    try {
        const double y = f(x);
        if (std::fabs(x) <= single && std::fabs(y) <= single)
            return explorers::Point{x, y};
    } catch (const display::RuntimeError& error) {
        if (error.code() != display::RuntimeError::Overflow)
            throw;
    }
    return std::nullopt;
}

// The graph of f sampled at 1500 equal steps from xmin towards xmax: xmin, then each x
// carried by repeated addition of h = (xmax - xmin) / 1500, never recomputed as
// xmin + i h, while it has not passed xmax. The sweep's rule comes first: a range whose
// step cannot move x has no samples, and one of more positions than a student can wait
// for raises the runtime's error before the first sample.
template <typename F> Curve sampleGraph(F&& f, double xmin, double xmax)
{
    const double h = (display::Real(xmax) - xmin).value() / 1500.0;
    const std::int64_t positions = display::checkedSweep(xmin, xmax, h);
    Curve curve;
    if (positions == 0)
        return curve;
    curve.reserve(std::size_t(positions));
    for (double x = xmin; h > 0.0 ? x <= xmax : x >= xmax; x += h)
        curve.push_back(graphSample(f, x));
    return curve;
}

} // namespace line
