// The maps' definitions, without an include guard: maps.h includes them once, in the
// namespace maps, for every program and analysis; the vector kernels (lab/explorekernels.cpp)
// include them again inside the namespace of each vector unit they are compiled for, so
// that the one text of each map is compiled there for that unit and inlined into the
// kernel (a function compiled for no unit in particular could not inline the unit's
// vector arithmetic). Whoever includes this file has included <cmath> and opened a
// namespace; nothing here names the namespace it is in.

// A point of the plane in the number type T. The coordinates may have types of their own:
// seeded as variables of the dual numbers, x and y differ in which derivative is 1.
template <class X, class Y = X> struct Point {
    X x{};
    Y y{};
};

// planix: the affine map of the plane, x' = a11 x + a12 y + b1, y' = a21 x + a22 y + b2.
template <class P> struct BasicAffine {
    static constexpr int dimension = 2;
    static constexpr bool affine = true; // its Jacobian is the same everywhere
    P a11{}, a12{}, b1{};
    P a21{}, a22{}, b2{};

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

using Affine = BasicAffine<double>;

template <class P, class X, class Y> auto nextX(const BasicAffine<P>& p, const Point<X, Y>& q)
{
    return (q.y * p.a12 + q.x * p.a11) + p.b1;
}
template <class P, class X, class Y> auto nextY(const BasicAffine<P>& p, const Point<X, Y>& q)
{
    return (q.y * p.a22 + q.x * p.a21) + p.b2;
}

// pairex: two coupled logistic maps, x' = mu1 y (1 - y) + eps1 (x - y),
// y' = mu2 x (1 - x) + eps2 (y - x), each evaluated as ((y mu1)(1 - y)) + ((x - y) eps1).
template <class P> struct BasicCoupledLogistic {
    static constexpr int dimension = 2;
    static constexpr bool affine = false;
    P mu1{}, mu2{}, eps1{}, eps2{};

    template <class Self, class F> static void parameters(Self& p, F&& f)
    {
        f("mu1", p.mu1);
        f("mu2", p.mu2);
        f("eps1", p.eps1);
        f("eps2", p.eps2);
    }
};

using CoupledLogistic = BasicCoupledLogistic<double>;

template <class P, class X, class Y>
auto nextX(const BasicCoupledLogistic<P>& p, const Point<X, Y>& q)
{
    return ((q.y * p.mu1) * (1.0 - q.y)) + ((q.x - q.y) * p.eps1);
}
template <class P, class X, class Y>
auto nextY(const BasicCoupledLogistic<P>& p, const Point<X, Y>& q)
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
template <class P> struct BasicQuadratic {
    static constexpr int dimension = 2;
    static constexpr bool affine = false;
    P a{}, b{};

    template <class Self, class F> static void parameters(Self& p, F&& f)
    {
        f("a", p.a);
        f("b", p.b);
    }
};

using Quadratic = BasicQuadratic<double>;

template <class P, class X, class Y> auto nextX(const BasicQuadratic<P>& p, const Point<X, Y>& q)
{
    return q.x * p.a + q.y;
}
template <class P, class X, class Y> auto nextY(const BasicQuadratic<P>& p, const Point<X, Y>& q)
{
    return q.x * q.x + p.b;
}

// voltaro: the rotation of the plane by teta, x' = x cos(teta) - y sin(teta),
// y' = x sin(teta) + y cos(teta). Cosine and sine are taken afresh in double at every
// step, as the classic lab takes them; only the products and sums are in T. Its angle is
// a double only: no vector kernel runs the rotation, whose pictures take its scalar step.
struct Rotation {
    static constexpr int dimension = 2;
    static constexpr bool affine = true;
    double teta = 0.0;

    template <class Self, class F> static void parameters(Self& p, F&& f) { f("teta", p.teta); }
};

template <class X, class Y> auto nextX(const Rotation& p, const Point<X, Y>& q)
{
    return q.x * std::cos(p.teta) - q.y * std::sin(p.teta);
}
template <class X, class Y> auto nextY(const Rotation& p, const Point<X, Y>& q)
{
    return q.x * std::sin(p.teta) + q.y * std::cos(p.teta);
}

// A step of a map of the plane: both coordinates at the same point, x' first. The
// classic explorers ask for each coordinate apart (nextX, nextY), as their maps' x' and
// y' are two procedures; an overflow in y' is then raised when y' is asked for.
template <class M, class X, class Y>
requires requires(const M& m, const Point<X, Y>& q) { nextX(m, q); }
auto step(const M& p, const Point<X, Y>& q)
{
    auto x = nextX(p, q);
    auto y = nextY(p, q);
    return Point<decltype(x), decltype(y)>{x, y};
}

// parvola: the logistic map of the line, x' = (x a)(1 - x).
template <class P> struct BasicLogistic {
    static constexpr int dimension = 1;
    static constexpr bool affine = false;
    P a{};

    template <class Self, class F> static void parameters(Self& p, F&& f) { f("a", p.a); }
};

using Logistic = BasicLogistic<double>;

template <class P, class T> auto step(const BasicLogistic<P>& p, const T& x)
{
    return (x * p.a) * (1.0 - x);
}

// slopex: the linear map of the line, x' = x a.
template <class P> struct BasicLinear {
    static constexpr int dimension = 1;
    static constexpr bool affine = true;
    P a{};

    template <class Self, class F> static void parameters(Self& p, F&& f) { f("a", p.a); }
};

using Linear = BasicLinear<double>;

template <class P, class T> auto step(const BasicLinear<P>& p, const T& x) { return x * p.a; }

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
