#pragma once

// The computations of an orbit of a plane map, apart from any drawing: one step and the
// run of a transient. The explorer, the basin scan, the tests and the benchmarks all
// step a map through these.

#include "explorer/point.h"
#include "explorer/rules.h"

#include <concepts>
#include <cstdint>

namespace plane {

// A map of the plane: x' and y' of the point (x, y).
template <typename M>
concept Map = requires(const M& map, double x, double y)
{
    {
        map.mappax(x, y)
        } -> std::convertible_to<double>;
    {
        map.mappay(x, y)
        } -> std::convertible_to<double>;
};

// One step: both coordinates at the same old point, x' first.
template <Map M> explorers::Point step(const M& map, explorers::Point p)
{
    const double x = map.mappax(p.x, p.y);
    return {x, map.mappay(p.x, p.y)};
}

// An orbit on its way: the point it stands at and the steps it has taken.
struct Orbit {
    explorers::Point point;
    std::int32_t steps = 0;
};

// The transient: k steps of the orbit (none when k <= 0), on a 16-bit loop counter that
// overflows after the last step when k is 32767. Each step moves the orbit only once it
// has all of the new point, so a step that fails leaves the orbit at the steps done.
template <Map M> void advance(const M& map, Orbit& orbit, std::int16_t k)
{
    rules::repeatSteps(k, [&] {
        orbit.point = step(map, orbit.point);
        ++orbit.steps;
    });
}

} // namespace plane
