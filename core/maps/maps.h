#pragma once

// The maps of the suite as values: for each map a struct of its parameters and one step,
// written once and templated on the number type, so that the same definition runs with
// the checked number of the classic explorers (an overflow raises the runtime's error),
// with plain double, and with the dual numbers of dual.h (the step then also gives its
// derivative or Jacobian). Every expression keeps the classic program's order of
// operations, so that each number type rounds exactly as the classic map does.
//
// No state and no Qt: a step is a pure function of the parameters and the point.

#include <cmath>

namespace maps {

// A point of the plane in the number type T.
template <class T> struct Point {
    T x{}, y{};
};

// planix: the affine map of the plane, x' = a11 x + a12 y + b1, y' = a21 x + a22 y + b2.
struct Affine {
    static constexpr int dimension = 2;
    static constexpr bool affine = true; // its Jacobian is the same everywhere
    double a11 = 0.0, a12 = 0.0, b1 = 0.0;
    double a21 = 0.0, a22 = 0.0, b2 = 0.0;

    // Each parameter with its classic name, in the order the panel fills them.
    template <class Self, class F> static void parameters(Self& p, F&& f)
    {
        f("a11", p.a11);
        f("a12", p.a12);
        f("a21", p.a21);
        f("a22", p.a22);
        f("b1", p.b1);
        f("b2", p.b2);
    }
};

template <class T> T nextX(const Affine& p, const Point<T>& q)
{
    return (q.y * p.a12 + q.x * p.a11) + p.b1;
}
template <class T> T nextY(const Affine& p, const Point<T>& q)
{
    return (q.y * p.a22 + q.x * p.a21) + p.b2;
}

// pairex: two coupled logistic maps, x' = mu1 y (1 - y) + eps1 (x - y),
// y' = mu2 x (1 - x) + eps2 (y - x), each evaluated as ((y mu1)(1 - y)) + ((x - y) eps1).
struct CoupledLogistic {
    static constexpr int dimension = 2;
    static constexpr bool affine = false;
    double mu1 = 0.0, mu2 = 0.0, eps1 = 0.0, eps2 = 0.0;

    template <class Self, class F> static void parameters(Self& p, F&& f)
    {
        f("mu1", p.mu1);
        f("mu2", p.mu2);
        f("eps1", p.eps1);
        f("eps2", p.eps2);
    }
};

template <class T> T nextX(const CoupledLogistic& p, const Point<T>& q)
{
    return ((q.y * p.mu1) * (1.0 - q.y)) + ((q.x - q.y) * p.eps1);
}
template <class T> T nextY(const CoupledLogistic& p, const Point<T>& q)
{
    return ((q.x * p.mu2) * (1.0 - q.x)) + ((q.y - q.x) * p.eps2);
}

// The symmetries a map may declare, for the analyses that use them. The swap of x and
// y: whether f(y, x) is f(x, y) with its coordinates swapped, for every point and in
// every rounding. A map declares it by an overload of its own; none declares it by
// default.
template <class M> constexpr bool commutesWithSwap(const M&) { return false; }

// pairex's map commutes with the swap when both sides have the same parameters: x' at
// (y, x) is then y' at (x, y), operation for operation.
constexpr bool commutesWithSwap(const CoupledLogistic& p)
{
    return p.mu1 == p.mu2 && p.eps1 == p.eps2;
}

// varek: the quadratic map of the plane, x' = a x + y, y' = x x + b.
struct Quadratic {
    static constexpr int dimension = 2;
    static constexpr bool affine = false;
    double a = 0.0, b = 0.0;

    template <class Self, class F> static void parameters(Self& p, F&& f)
    {
        f("a", p.a);
        f("b", p.b);
    }
};

template <class T> T nextX(const Quadratic& p, const Point<T>& q) { return q.x * p.a + q.y; }
template <class T> T nextY(const Quadratic& p, const Point<T>& q) { return q.x * q.x + p.b; }

// voltaro: the rotation of the plane by teta, x' = x cos(teta) - y sin(teta),
// y' = x sin(teta) + y cos(teta). Cosine and sine are taken afresh in double at every
// step, as the classic lab takes them; only the products and sums are in T.
struct Rotation {
    static constexpr int dimension = 2;
    static constexpr bool affine = true;
    double teta = 0.0;

    template <class Self, class F> static void parameters(Self& p, F&& f) { f("teta", p.teta); }
};

template <class T> T nextX(const Rotation& p, const Point<T>& q)
{
    return q.x * std::cos(p.teta) - q.y * std::sin(p.teta);
}
template <class T> T nextY(const Rotation& p, const Point<T>& q)
{
    return q.x * std::sin(p.teta) + q.y * std::cos(p.teta);
}

// A step of a map of the plane: both coordinates at the same point, x' first. The
// classic explorers ask for each coordinate apart (nextX, nextY), as their maps' x' and
// y' are two procedures; an overflow in y' is then raised when y' is asked for.
template <class M, class T>
    requires requires(const M& m, const Point<T>& q) { nextX(m, q); }
Point<T> step(const M& p, const Point<T>& q)
{
    T x = nextX(p, q);
    return {x, nextY(p, q)};
}

// parvola: the logistic map of the line, x' = (x a)(1 - x).
struct Logistic {
    static constexpr int dimension = 1;
    static constexpr bool affine = false;
    double a = 0.0;

    template <class Self, class F> static void parameters(Self& p, F&& f) { f("a", p.a); }
};

template <class T> T step(const Logistic& p, const T& x) { return (x * p.a) * (1.0 - x); }

// slopex: the linear map of the line, x' = x a.
struct Linear {
    static constexpr int dimension = 1;
    static constexpr bool affine = true;
    double a = 0.0;

    template <class Self, class F> static void parameters(Self& p, F&& f) { f("a", p.a); }
};

template <class T> T step(const Linear& p, const T& x) { return x * p.a; }

// What a map of the plane or of the line is, for the analyses that take any map.
template <class M>
concept PlaneMap = M::dimension == 2 && requires(const M& m, Point<double> q)
{
    {step(m, q)};
};
template <class M>
concept LineMap = M::dimension == 1 && requires(const M& m, double x)
{
    {step(m, x)};
};

} // namespace maps
