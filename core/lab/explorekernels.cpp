// The vector kernels of the exploring computations, compiled once for each vector unit
// Highway knows on this processor family (foreach_target.h includes this file again for
// each), the widest one present chosen when the program runs. Each lane runs one column
// of a bifurcation diagram or one start point of an escape-time picture, by the same
// operations in the same order as the scalar definition (explore.cpp), each map's step and
// tangent being the one definition of maps/maps.h and maps/dual.h run on vectors, and the
// file is compiled without contraction into fused multiply-adds, so that every lane rounds
// as the scalar code does.

// SSSE3 adds nothing for doubles over the baseline; a processor with it and without
// SSE4 takes the plain-code fallback.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS HWY_SSSE3
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "lab/explorekernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "lab/explorekernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

HWY_BEFORE_NAMESPACE();
namespace lab::kernels {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using Mk = hn::Mask<D>;
using DI = hn::Rebind<std::int32_t, D>;

constexpr int lanes = int(HWY_LANES(double));
// The escape-time kernel runs vectors side by side: enough to hide the latency of a
// step's multiplications.
constexpr int side = 4;
constexpr int width = side * lanes;

// How many steps run between two looks at the stop flag.
constexpr qint64 stopEvery = 4096;

// The maps and the dual numbers, their one text compiled here for this unit (maps-inl.h
// says why), so that a kernel inlines a map's step with the unit's vector arithmetic.
// Inside this namespace `maps` names this copy.
namespace maps {
#include "maps/maps-inl.h"

#include "maps/dual-inl.h"
} // namespace maps

// A vector of doubles with the arithmetic the maps and the dual numbers use, so that
// the kernels run each map's one definition, a lane for each orbit. A double on either
// side stands for a vector of it in every lane. Each function is marked for this unit
// itself: GCC does not give a class's own functions the unit of the region around it,
// and a Lanes passed or returned between functions compiled for different units would
// travel by different conventions.
struct Lanes {
    V v;
    Lanes() = default; // zero when value-initialized (Lanes{}), as a point's coordinates are
    HWY_ATTR Lanes(V lanes) : v(lanes) {}
    HWY_ATTR explicit Lanes(double c) : v(hn::Set(D(), c)) {}
    HWY_ATTR V get() const { return v; }

    friend HWY_INLINE HWY_ATTR Lanes operator+(Lanes a, Lanes b) { return hn::Add(a.v, b.v); }
    friend HWY_INLINE HWY_ATTR Lanes operator-(Lanes a, Lanes b) { return hn::Sub(a.v, b.v); }
    friend HWY_INLINE HWY_ATTR Lanes operator*(Lanes a, Lanes b) { return hn::Mul(a.v, b.v); }
    friend HWY_INLINE HWY_ATTR Lanes operator-(Lanes a) { return hn::Neg(a.v); }
    friend HWY_INLINE HWY_ATTR Lanes operator+(Lanes a, double c) { return a + Lanes(c); }
    friend HWY_INLINE HWY_ATTR Lanes operator+(double c, Lanes a) { return Lanes(c) + a; }
    friend HWY_INLINE HWY_ATTR Lanes operator-(Lanes a, double c) { return a - Lanes(c); }
    friend HWY_INLINE HWY_ATTR Lanes operator-(double c, Lanes a) { return Lanes(c) - a; }
    friend HWY_INLINE HWY_ATTR Lanes operator*(Lanes a, double c) { return a * Lanes(c); }
    friend HWY_INLINE HWY_ATTR Lanes operator*(double c, Lanes a) { return Lanes(c) * a; }
};

// The maps with a vector kernel, by their parameters' number type.
template <MapKind K> struct MapOf;
template <> struct MapOf<MapKind::Logistic> {
    template <class P> using Map = maps::BasicLogistic<P>;
};
template <> struct MapOf<MapKind::Linear> {
    template <class P> using Map = maps::BasicLinear<P>;
};
template <> struct MapOf<MapKind::Quadratic> {
    template <class P> using Map = maps::BasicQuadratic<P>;
};
template <> struct MapOf<MapKind::CoupledLogistic> {
    template <class P> using Map = maps::BasicCoupledLogistic<P>;
};
template <> struct MapOf<MapKind::Affine> {
    template <class P> using Map = maps::BasicAffine<P>;
};

// The map of kind K with a vector for each parameter, in the order of its `parameters`.
template <MapKind K> auto mapOnLanes(const Lanes (&p)[maxParameters])
{
    using M = typename MapOf<K>::template Map<Lanes>;
    M map;
    int i = 0;
    M::parameters(map, [&](const char*, Lanes& v) HWY_ATTR { v = p[i++]; });
    return map;
}

// One step of the map, and one carrying the tangent (vx, vy) (vx alone on the line).
template <class M> HWY_INLINE void advance(const M& map, Lanes& x, Lanes& y)
{
    if constexpr (M::dimension == 2) {
        const maps::Point<Lanes> q = maps::step(map, maps::Point<Lanes>{x, y});
        x = q.x;
        y = q.y;
    } else {
        x = maps::step(map, x);
    }
}
template <class M>
HWY_INLINE void advanceWithTangent(const M& map, Lanes& x, Lanes& y, Lanes& vx, Lanes& vy)
{
    if constexpr (M::dimension == 2) {
        maps::Point<Lanes> q{x, y}, v{vx, vy};
        maps::stepWithTangent(map, q, v);
        x = q.x;
        y = q.y;
        vx = v.x;
        vy = v.y;
    } else {
        maps::stepWithTangent(map, x, vx);
    }
}

// Lanes whose tangent strays (explorekernels.h's `strays` and `straysPlane`, lane by
// lane): its modulus beyond 2^±256, the tangent finite and not zero.
HWY_INLINE Mk Strays(const V m)
{
    const D d;
    const V a = hn::Abs(m);
    return hn::Or(hn::And(hn::Gt(a, hn::Set(d, 0x1p256)), hn::Le(a, hn::Set(d, DBL_MAX))),
                  hn::And(hn::Lt(a, hn::Set(d, 0x1p-256)), hn::Gt(a, hn::Zero(d))));
}
HWY_INLINE Mk StraysPlane(const V vx, const V vy)
{
    const D d;
    const V ax = hn::Abs(vx), ay = hn::Abs(vy);
    const V big = hn::Set(d, 0x1p256), most = hn::Set(d, DBL_MAX);
    const V small = hn::Set(d, 0x1p-256), zero = hn::Zero(d);
    const Mk finite = hn::And(hn::Le(ax, most), hn::Le(ay, most));
    const Mk large = hn::Or(hn::Gt(ax, big), hn::Gt(ay, big));
    const Mk tiny = hn::And(hn::And(hn::Lt(ax, small), hn::Lt(ay, small)),
                            hn::Or(hn::Gt(ax, zero), hn::Gt(ay, zero)));
    return hn::And(finite, hn::Or(large, tiny));
}

// A block of bifurcation columns, one to a lane. One vector only: the drawn steps are
// bound by counting each lane's dot in its row, and the counters of one vector's columns
// (rows + 1 of them, a few tens of kilobytes) stay in the nearest cache, where those of
// several vectors side by side would not.
template <MapKind K, bool withTangent> bool ColumnsOf(const ColumnBlock& b)
{
    const D d;
    const DI di;
    HWY_ALIGN double values[lanes];
    for (int k = 0; k < lanes; ++k)
        values[k] = k < b.count ? b.values[k] : std::numeric_limits<double>::quiet_NaN();
    Lanes p[maxParameters];
    for (int i = 0; i < maxParameters; ++i)
        p[i] = Lanes(b.parameters[i]);
    p[b.swept] = hn::Load(d, values);
    const auto map = mapOnLanes<K>(p);
    constexpr bool plane = decltype(map)::dimension == 2;

    Lanes x(b.x0), y(b.y0);
    for (qint64 left = b.transient; left > 0;) {
        const qint64 n = std::min(left, stopEvery);
        for (qint64 s = 0; s < n; ++s)
            advance(map, x, y);
        left -= n;
        if (left > 0 && b.stop->load(std::memory_order_relaxed))
            return false;
    }

    // The drawn steps: each new point's row, or the extra row when it is not drawn, as
    // an index into the block's counters, counted lane by lane.
    const V top = hn::Set(d, b.ymax), scale = hn::Set(d, b.scale), zero = hn::Zero(d);
    const V rows = hn::Set(d, double(b.rows));
    const auto stride = hn::Set(di, lanes);
    const auto column = hn::Iota(di, 0);
    Lanes vx(plane ? tangentX0 : 1.0), vy(tangentY0);
    std::int64_t growth[lanes] = {};
    HWY_ALIGN std::int32_t index[lanes];
    HWY_ALIGN double tx[lanes], ty[lanes];
    const bool plotY = plane && b.coordinate == 1;
    std::uint32_t* const hits = b.hits;

    // The counters back to zero however the block ends; when it ran to its end, the
    // counts of the rows with dots first go to the picture.
    const auto flush = [&](bool ended) {
        const auto none = hn::Zero(di);
        for (int j = 0; j <= b.rows; ++j) {
            std::uint32_t* const counters = hits + std::size_t(j) * lanes;
            const auto c = hn::LoadU(di, reinterpret_cast<const std::int32_t*>(counters));
            if (hn::AllTrue(di, hn::Eq(c, none)))
                continue;
            if (ended && j < b.rows) {
                std::uint32_t* const out = b.picture + std::size_t(j) * b.stride;
                if (b.count == lanes)
                    hn::StoreU(c, di, reinterpret_cast<std::int32_t*>(out));
                else
                    for (int k = 0; k < b.count; ++k)
                        out[k] = counters[k];
            }
            hn::StoreU(none, di, reinterpret_cast<std::int32_t*>(counters));
        }
    };

    for (qint64 left = b.dots; left > 0;) {
        const qint64 n = std::min(left, stopEvery);
        for (qint64 s = 0; s < n; ++s) {
            if constexpr (withTangent) {
                advanceWithTangent(map, x, y, vx, vy);
                const Mk strays = plane ? StraysPlane(vx.get(), vy.get()) : Strays(vx.get());
                if (HWY_UNLIKELY(!hn::AllFalse(d, strays))) {
                    hn::Store(vx.get(), d, tx);
                    hn::Store(vy.get(), d, ty);
                    for (int k = 0; k < lanes; ++k) {
                        if constexpr (plane)
                            bringBackPlane(tx[k], ty[k], growth[k]);
                        else
                            bringBack(tx[k], growth[k]);
                    }
                    vx = hn::Load(d, tx);
                    vy = hn::Load(d, ty);
                }
            } else {
                advance(map, x, y);
            }
            const V v = plotY ? y.get() : x.get();
            const V t = hn::Mul(hn::Sub(top, v), scale);
            Mk in = hn::And(hn::Ge(t, zero), hn::Lt(t, rows));
            if constexpr (plane)
                in = hn::And(in, hn::IsFinite(plotY ? x.get() : y.get()));
            const auto row = hn::DemoteTo(di, hn::IfThenElse(in, t, rows));
            hn::Store(hn::Add(hn::Mul(row, stride), column), di, index);
            for (int k = 0; k < lanes; ++k)
                ++hits[index[k]];
        }
        left -= n;
        if (left > 0 && b.stop->load(std::memory_order_relaxed)) {
            flush(false);
            return false;
        }
    }
    flush(true);

    if (b.exponents) {
        HWY_ALIGN double px[lanes], py[lanes];
        hn::Store(x.get(), d, px);
        hn::Store(y.get(), d, py);
        hn::Store(vx.get(), d, tx);
        hn::Store(vy.get(), d, ty);
        for (int k = 0; k < b.count; ++k) {
            // An orbit that left the numbers stays out of them: its last point tells.
            const bool finite = std::isfinite(px[k]) && (!plane || std::isfinite(py[k]));
            b.exponents[k] = !finite ? std::nan("")
                             : plane ? exponentOfPlane(tx[k], ty[k], growth[k], b.dots)
                                     : exponentOf(tx[k], growth[k], b.dots);
        }
    }
    return true;
}

template <MapKind K> bool ColumnsOf(const ColumnBlock& b)
{
    return b.exponents ? ColumnsOf<K, true>(b) : ColumnsOf<K, false>(b);
}

bool Columns(const ColumnBlock& b)
{
    switch (b.kind) {
    case MapKind::Logistic:
        return ColumnsOf<MapKind::Logistic>(b);
    case MapKind::Linear:
        return ColumnsOf<MapKind::Linear>(b);
    case MapKind::Quadratic:
        return ColumnsOf<MapKind::Quadratic>(b);
    case MapKind::CoupledLogistic:
        return ColumnsOf<MapKind::CoupledLogistic>(b);
    case MapKind::Affine:
        return ColumnsOf<MapKind::Affine>(b);
    }
    return true;
}

HWY_INLINE Mk Outside(const V x, const V y, const V limit)
{
    return hn::Gt(hn::Add(hn::Abs(x), hn::Abs(y)), limit);
}

// A row of start points, a block of them at a time; a lane is masked off once its orbit
// was seen outside, and the block ends when every lane is.
template <MapKind K, bool testBeforeStep> bool EscapeRowOf(const EscapeRow& r)
{
    const D d;
    Lanes p[maxParameters];
    for (int i = 0; i < maxParameters; ++i)
        p[i] = Lanes(r.parameters[i]);
    const auto map = mapOnLanes<K>(p);
    static_assert(decltype(map)::dimension == 2);
    const V limit = hn::Set(d, r.limit);
    HWY_ALIGN double xs[width];
    HWY_ALIGN double at[width];
    for (int i0 = 0; i0 < r.count; i0 += width) {
        const int n = std::min(width, r.count - i0);
        for (int k = 0; k < width; ++k)
            xs[k] = k < n ? r.xs[i0 + k] : 0.0;
        Lanes x[side], y[side];
        V escaped[side];
        Mk active[side];
        for (int u = 0; u < side; ++u) {
            x[u] = hn::Load(d, xs + u * lanes);
            y[u] = Lanes(r.y);
            escaped[u] = hn::Zero(d);
            active[u] = hn::FirstN(d, size_t(std::clamp(n - u * lanes, 0, lanes)));
        }
        for (int round = 0; round < r.maxSteps; ++round) {
            const V step = hn::Set(d, double(round + 1));
            bool any = false;
            for (int u = 0; u < side; ++u) {
                Lanes nx = x[u], ny = y[u];
                advance(map, nx, ny);
                const Mk out = testBeforeStep ? Outside(x[u].get(), y[u].get(), limit)
                                              : Outside(nx.get(), ny.get(), limit);
                const Mk seen = hn::And(out, active[u]);
                escaped[u] = hn::IfThenElse(seen, step, escaped[u]);
                active[u] = hn::AndNot(seen, active[u]);
                any = any || !hn::AllFalse(d, active[u]);
                x[u] = nx;
                y[u] = ny;
            }
            if (!any)
                break;
        }
        for (int u = 0; u < side; ++u)
            hn::Store(escaped[u], d, at + u * lanes);
        for (int k = 0; k < n; ++k)
            r.steps[i0 + k] = std::uint16_t(at[k]);
        if (r.stop->load(std::memory_order_relaxed))
            return false;
    }
    return true;
}

template <MapKind K> bool EscapeRowOf(const EscapeRow& r)
{
    return r.testBeforeStep ? EscapeRowOf<K, true>(r) : EscapeRowOf<K, false>(r);
}

bool EscapeRowAny(const EscapeRow& r)
{
    switch (r.kind) {
    case MapKind::Quadratic:
        return EscapeRowOf<MapKind::Quadratic>(r);
    case MapKind::CoupledLogistic:
        return EscapeRowOf<MapKind::CoupledLogistic>(r);
    case MapKind::Affine:
        return EscapeRowOf<MapKind::Affine>(r);
    case MapKind::Logistic:
    case MapKind::Linear:
        break; // maps of the line have no escape-time picture
    }
    return true;
}

const Kernels* TargetKernels()
{
    static const Kernels kernels = [] {
        Kernels k;
        k.name = HWY_TARGET == HWY_AVX3 ? "AVX-512" : hwy::TargetName(HWY_TARGET);
        k.lanes = lanes;
        k.width = lanes;
        k.columns = &Columns;
        k.escapeRow = &EscapeRowAny;
        return k;
    }();
    return &kernels;
}

} // namespace HWY_NAMESPACE
} // namespace lab::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace lab::kernels {

HWY_EXPORT(TargetKernels);

const Kernels& best()
{
    static const Kernels* const chosen = HWY_DYNAMIC_DISPATCH(TargetKernels)();
    return *chosen;
}

std::vector<const Kernels*> available()
{
    using Get = const Kernels* (*)();
    struct Compiled {
        std::int64_t target;
        Get get;
    };
    const Compiled compiled[] = {
        {HWY_AVX3, HWY_CHOOSE_AVX3(TargetKernels)},
        {HWY_AVX2, HWY_CHOOSE_AVX2(TargetKernels)},
        {HWY_SSE4, HWY_CHOOSE_SSE4(TargetKernels)},
    };
    std::vector<const Kernels*> out;
    const std::vector<std::int64_t> present = hwy::SupportedAndGeneratedTargets();
    for (const Compiled& c : compiled)
        if (c.get && std::find(present.begin(), present.end(), c.target) != present.end())
            out.push_back(c.get());
    // Highway's fallback is plain code and runs anywhere.
    out.push_back((HWY_CHOOSE_FALLBACK(TargetKernels))());
    return out;
}

} // namespace lab::kernels
#endif
