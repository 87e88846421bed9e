#pragma once

// Forward-mode dual numbers: a value with its derivatives with respect to N variables.
// A map's step instantiated on them gives, beside the new point, the derivative of a
// line map (N = 1) or the Jacobian of a plane map (N = 2), exactly by the chain rule;
// stepping a dual point k times gives the derivative of the k-th iterate. The value
// part is computed by the same operations in the same order as in its own number type,
// so it rounds exactly as the map does there.
//
// The value and the derivatives take any number type with the arithmetic the maps use:
// double, or the vectors of the exploring kernels (one orbit to a lane). A derivative
// may also be an exact constant that its type alone tells, Zero, One or MinusOne: the
// variables of one step are seeded so (x has the derivatives 1 and 0, y 0 and 1), and
// the arithmetic with these constants is done when compiling (0 a is 0, 1 a is a,
// a + 0 is a), so that the Jacobian of a step costs only the operations of its entries
// that depend on the point, in the order the chain rule gives them. These constants
// differ from the doubles 0 and 1 only where a double would round to a zero of the
// other sign or make a NaN (0 times an infinity); the iterates, whose derivatives are
// all numbers after one step, seed the variables with doubles.

#include "maps.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

namespace maps {

#include "dual-inl.h" // IWYU pragma: export

// A 2 x 2 matrix, row by row: m[i][j] is the derivative of component i by variable j.
using Matrix2 = std::array<std::array<double, 2>, 2>;

// The new point of a plane map with the Jacobian of the step there.
struct PlaneStep {
    Point<double> point;
    Matrix2 jacobian;
};

template <PlaneMap M> PlaneStep stepWithJacobian(const M& map, Point<double> p)
{
    using derivative::as;
    const auto r = step(map, variables(p));
    const auto& [j00, j01] = r.x.d;
    const auto& [j10, j11] = r.y.d;
    return {{r.x.v, r.y.v},
            {{{as<double>(j00), as<double>(j01)}, {as<double>(j10), as<double>(j11)}}}};
}

// The new value of a line map with the derivative of the step there.
struct LineStep {
    double x;
    double derivative;
};

template <LineMap M> LineStep stepWithDerivative(const M& map, double x)
{
    const auto r = step(map, variable(x));
    return {r.v, derivative::as<double>(std::get<0>(r.d))};
}

// The k-th iterate from p with its Jacobian (the identity for k = 0): the point
// f^k(p) and the Jacobian of f^k at p, the product of the steps' Jacobians.
template <PlaneMap M> PlaneStep iterateWithJacobian(const M& map, Point<double> p, int k)
{
    using D = Dual<double, double, double>;
    Point<D> q{{p.x, {1.0, 0.0}}, {p.y, {0.0, 1.0}}};
    for (int i = 0; i < k; ++i)
        q = step(map, q);
    const auto& [j00, j01] = q.x.d;
    const auto& [j10, j11] = q.y.d;
    return {{q.x.v, q.y.v}, {{{j00, j01}, {j10, j11}}}};
}

template <LineMap M> LineStep iterateWithDerivative(const M& map, double x, int k)
{
    Dual<double, double> q{x, {1.0}};
    for (int i = 0; i < k; ++i)
        q = step(map, q);
    return {q.v, std::get<0>(q.d)};
}

} // namespace maps
