#pragma once

// Forward-mode dual numbers: a value with its gradient with respect to N variables.
// A map's step instantiated on them gives, beside the new point, the derivative of a
// line map (N = 1) or the Jacobian of a plane map (N = 2), exactly by the chain rule;
// stepping a dual point k times gives the derivative of the k-th iterate. The value
// part is computed by the same operations in the same order as in double, so it rounds
// exactly as the map in double does.

#include "maps.h"

#include <array>

namespace maps {

template <int N> struct Dual {
    double v = 0.0;            // the value
    std::array<double, N> d{}; // its partial derivatives

    constexpr Dual() = default;
    // A constant: every derivative 0.
    constexpr Dual(double value) : v(value) {}

    // The i-th variable at `value`: its own derivative 1, the others 0.
    static constexpr Dual variable(double value, int i)
    {
        Dual r(value);
        r.d[i] = 1.0;
        return r;
    }

    friend constexpr Dual operator+(const Dual& a, const Dual& b)
    {
        Dual r(a.v + b.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] + b.d[i];
        return r;
    }
    friend constexpr Dual operator-(const Dual& a, const Dual& b)
    {
        Dual r(a.v - b.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] - b.d[i];
        return r;
    }
    friend constexpr Dual operator*(const Dual& a, const Dual& b)
    {
        Dual r(a.v * b.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] * b.v + a.v * b.d[i];
        return r;
    }
    friend constexpr Dual operator-(const Dual& a)
    {
        Dual r(-a.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = -a.d[i];
        return r;
    }

    // With a constant on either side, no derivative of the constant is carried.
    friend constexpr Dual operator+(const Dual& a, double c)
    {
        Dual r = a;
        r.v = a.v + c;
        return r;
    }
    friend constexpr Dual operator+(double c, const Dual& a)
    {
        Dual r = a;
        r.v = c + a.v;
        return r;
    }
    friend constexpr Dual operator-(const Dual& a, double c)
    {
        Dual r = a;
        r.v = a.v - c;
        return r;
    }
    friend constexpr Dual operator-(double c, const Dual& a)
    {
        Dual r(c - a.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = -a.d[i];
        return r;
    }
    friend constexpr Dual operator*(const Dual& a, double c)
    {
        Dual r(a.v * c);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] * c;
        return r;
    }
    friend constexpr Dual operator*(double c, const Dual& a)
    {
        Dual r(c * a.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = c * a.d[i];
        return r;
    }
};

// A 2 x 2 matrix, row by row: m[i][j] is the derivative of component i by variable j.
using Matrix2 = std::array<std::array<double, 2>, 2>;

// The new point of a plane map with the Jacobian of the step there.
struct PlaneStep {
    Point<double> point;
    Matrix2 jacobian;
};

template <PlaneMap M> PlaneStep stepWithJacobian(const M& map, Point<double> p)
{
    const Point<Dual<2>> r =
        step(map, Point<Dual<2>>{Dual<2>::variable(p.x, 0), Dual<2>::variable(p.y, 1)});
    return {{r.x.v, r.y.v}, {{{r.x.d[0], r.x.d[1]}, {r.y.d[0], r.y.d[1]}}}};
}

// The new value of a line map with the derivative of the step there.
struct LineStep {
    double x;
    double derivative;
};

template <LineMap M> LineStep stepWithDerivative(const M& map, double x)
{
    const Dual<1> r = step(map, Dual<1>::variable(x, 0));
    return {r.v, r.d[0]};
}

// The k-th iterate from p with its Jacobian (the identity for k = 0): the point
// f^k(p) and the Jacobian of f^k at p, the product of the steps' Jacobians.
template <PlaneMap M> PlaneStep iterateWithJacobian(const M& map, Point<double> p, int k)
{
    Point<Dual<2>> q{Dual<2>::variable(p.x, 0), Dual<2>::variable(p.y, 1)};
    for (int i = 0; i < k; ++i)
        q = step(map, q);
    return {{q.x.v, q.y.v}, {{{q.x.d[0], q.x.d[1]}, {q.y.d[0], q.y.d[1]}}}};
}

template <LineMap M> LineStep iterateWithDerivative(const M& map, double x, int k)
{
    Dual<1> q = Dual<1>::variable(x, 0);
    for (int i = 0; i < k; ++i)
        q = step(map, q);
    return {q.v, q.d[0]};
}

} // namespace maps
