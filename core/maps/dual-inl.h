// The dual numbers' definitions, without an include guard: dual.h includes them once, in
// the namespace maps, and the vector kernels (lab/explorekernels.cpp) again beside the
// maps' own (maps-inl.h) for each vector unit, as they do those. Whoever includes this
// file has included maps-inl.h in the same namespace and <tuple>, <type_traits> and
// <utility>; nothing here names the namespace it is in.

// The exact constants a derivative may be known to be from its type.
struct Zero {};
struct One {};
struct MinusOne {};

// The arithmetic of the derivatives: with numbers, the number type's own; with the
// exact constants, done here when compiling.
namespace derivative {

template <class A>
inline constexpr bool constant =
    std::is_same_v<A, Zero> || std::is_same_v<A, One> || std::is_same_v<A, MinusOne>;

template <class A> constexpr auto valueOf(const A& a)
{
    if constexpr (std::is_same_v<A, Zero>)
        return 0.0;
    else if constexpr (std::is_same_v<A, One>)
        return 1.0;
    else if constexpr (std::is_same_v<A, MinusOne>)
        return -1.0;
    else
        return a;
}

template <class A> constexpr auto negated(const A& a)
{
    if constexpr (std::is_same_v<A, Zero>)
        return Zero{};
    else if constexpr (std::is_same_v<A, One>)
        return MinusOne{};
    else if constexpr (std::is_same_v<A, MinusOne>)
        return One{};
    else
        return -a;
}

template <class A, class B> constexpr auto times(const A& a, const B& b)
{
    if constexpr (std::is_same_v<A, Zero> || std::is_same_v<B, Zero>)
        return Zero{};
    else if constexpr (std::is_same_v<A, One>)
        return b;
    else if constexpr (std::is_same_v<B, One>)
        return a;
    else if constexpr (std::is_same_v<A, MinusOne>)
        return negated(b);
    else if constexpr (std::is_same_v<B, MinusOne>)
        return negated(a);
    else
        return a * b;
}

template <class A, class B> constexpr auto plus(const A& a, const B& b)
{
    if constexpr (std::is_same_v<A, Zero>)
        return b;
    else if constexpr (std::is_same_v<B, Zero>)
        return a;
    else
        return valueOf(a) + valueOf(b);
}

template <class A, class B> constexpr auto minus(const A& a, const B& b)
{
    if constexpr (std::is_same_v<B, Zero>)
        return a;
    else if constexpr (std::is_same_v<A, Zero>)
        return negated(b);
    else
        return valueOf(a) - valueOf(b);
}

// A derivative as a number of type T.
template <class T, class A> constexpr T as(const A& a)
{
    if constexpr (constant<A>)
        return T(valueOf(a));
    else
        return a;
}

// The derivatives of a sum, a difference, a product and a negation, variable by
// variable (written out, not as lambdas: a lambda would not be compiled for the vector
// unit these definitions are compiled for, and could not inline its arithmetic).
template <class... A, class... B, std::size_t... I>
constexpr auto sums(const std::tuple<A...>& a, const std::tuple<B...>& b, std::index_sequence<I...>)
{
    return std::make_tuple(plus(std::get<I>(a), std::get<I>(b))...);
}
template <class... A, class... B, std::size_t... I>
constexpr auto differences(const std::tuple<A...>& a, const std::tuple<B...>& b,
                           std::index_sequence<I...>)
{
    return std::make_tuple(minus(std::get<I>(a), std::get<I>(b))...);
}
// Of (a, da) (b, db): da b + a db.
template <class T, class... A, class U, class... B, std::size_t... I>
constexpr auto products(const T& a, const std::tuple<A...>& da, const U& b,
                        const std::tuple<B...>& db, std::index_sequence<I...>)
{
    return std::make_tuple(plus(times(std::get<I>(da), b), times(a, std::get<I>(db)))...);
}
// Of (a, da) c, and of c (a, da).
template <class... A, class C, std::size_t... I>
constexpr auto timesConstant(const std::tuple<A...>& da, const C& c, std::index_sequence<I...>)
{
    return std::make_tuple(times(std::get<I>(da), c)...);
}
template <class C, class... A, std::size_t... I>
constexpr auto constantTimes(const C& c, const std::tuple<A...>& da, std::index_sequence<I...>)
{
    return std::make_tuple(times(c, std::get<I>(da))...);
}
template <class... A, std::size_t... I>
constexpr auto negations(const std::tuple<A...>& da, std::index_sequence<I...>)
{
    return std::make_tuple(negated(std::get<I>(da))...);
}

} // namespace derivative

// A value of type T with its derivatives, one per variable, each of its own type.
template <class T, class... D> struct Dual {
    T v{};                // the value
    std::tuple<D...> d{}; // its partial derivatives
};

template <class A> inline constexpr bool isDual = false;
template <class T, class... D> inline constexpr bool isDual<Dual<T, D...>> = true;

template <class T, class... D> constexpr Dual<T, D...> makeDual(const T& v, std::tuple<D...> d)
{
    return {v, d};
}

template <class T, class... A, class U, class... B>
constexpr auto operator+(const Dual<T, A...>& a, const Dual<U, B...>& b)
{
    return makeDual(a.v + b.v, derivative::sums(a.d, b.d, std::index_sequence_for<A...>{}));
}
template <class T, class... A, class U, class... B>
constexpr auto operator-(const Dual<T, A...>& a, const Dual<U, B...>& b)
{
    return makeDual(a.v - b.v, derivative::differences(a.d, b.d, std::index_sequence_for<A...>{}));
}
template <class T, class... A, class U, class... B>
constexpr auto operator*(const Dual<T, A...>& a, const Dual<U, B...>& b)
{
    return makeDual(a.v * b.v,
                    derivative::products(a.v, a.d, b.v, b.d, std::index_sequence_for<A...>{}));
}
template <class T, class... A> constexpr auto operator-(const Dual<T, A...>& a)
{
    return makeDual(-a.v, derivative::negations(a.d, std::index_sequence_for<A...>{}));
}

// With a constant on either side, no derivative of the constant is carried.
template <class T, class... A, class C>
requires(!isDual<C>) constexpr auto operator+(const Dual<T, A...>& a, const C& c)
{
    return makeDual(a.v + c, a.d);
}
template <class T, class... A, class C>
requires(!isDual<C>) constexpr auto operator+(const C& c, const Dual<T, A...>& a)
{
    return makeDual(c + a.v, a.d);
}
template <class T, class... A, class C>
requires(!isDual<C>) constexpr auto operator-(const Dual<T, A...>& a, const C& c)
{
    return makeDual(a.v - c, a.d);
}
template <class T, class... A, class C>
requires(!isDual<C>) constexpr auto operator-(const C& c, const Dual<T, A...>& a)
{
    return makeDual(c - a.v, derivative::negations(a.d, std::index_sequence_for<A...>{}));
}
template <class T, class... A, class C>
requires(!isDual<C>) constexpr auto operator*(const Dual<T, A...>& a, const C& c)
{
    return makeDual(a.v * c, derivative::timesConstant(a.d, c, std::index_sequence_for<A...>{}));
}
template <class T, class... A, class C>
requires(!isDual<C>) constexpr auto operator*(const C& c, const Dual<T, A...>& a)
{
    return makeDual(c * a.v, derivative::constantTimes(c, a.d, std::index_sequence_for<A...>{}));
}

// The variables of one step, seeded with the exact constants: x of a line map, x and y
// of a plane map.
template <class T> constexpr Dual<T, One> variable(const T& x) { return {x, {}}; }
template <class X, class Y>
constexpr Point<Dual<X, One, Zero>, Dual<Y, Zero, One>> variables(const Point<X, Y>& p)
{
    return {{p.x, {}}, {p.y, {}}};
}

// One step of a map of the line from x carrying a tangent t (the derivative of the steps
// before, or a multiple of it): t becomes t f'(x), then x becomes f(x).
template <class M, class T, class U>
requires(M::dimension == 1) constexpr void stepWithTangent(const M& map, T& x, U& t)
{
    const auto r = step(map, variable(x));
    t = derivative::as<U>(derivative::times(t, std::get<0>(r.d)));
    x = r.v;
}

// One step of a map of the plane from q carrying a tangent vector t: t becomes J t, J
// the Jacobian at q, each row taken as J_i0 t.x + J_i1 t.y; then q becomes f(q).
template <class M, class X, class Y, class U>
requires(M::dimension == 2) constexpr void stepWithTangent(const M& map, Point<X, Y>& q,
                                                           Point<U>& t)
{
    using derivative::plus, derivative::times;
    const auto r = step(map, variables(q));
    const auto& [j00, j01] = r.x.d;
    const auto& [j10, j11] = r.y.d;
    t = {derivative::as<U>(plus(times(j00, t.x), times(j01, t.y))),
         derivative::as<U>(plus(times(j10, t.x), times(j11, t.y)))};
    q = {r.x.v, r.y.v};
}
