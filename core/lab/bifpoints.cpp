#include "bifpoints.h"

#include "cycles.h"

#include "maps/dual.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <type_traits>

namespace lab {

using Pt = maps::Point<double>;

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

// The cycle lists the branches start from: at both ends of the range and evenly between.
constexpr int sampleCount = 9;

double distance(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool before(Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// A map family with its number type for the parameters exchanged: BasicX<double> to
// BasicX<P>, so that the swept parameter can carry a derivative.
template <class M> struct Family;
template <template <class> class B> struct Family<B<double>> {
    template <class P> using With = B<P>;
};

// The dual number of n variables (the state's coordinates, then the parameter).
template <int N> struct DualOf;
template <> struct DualOf<2> {
    using type = maps::Dual<double, double, double>;
    static type seeded(double v, int index)
    {
        return {v, {index == 0 ? 1.0 : 0.0, index == 1 ? 1.0 : 0.0}};
    }
};
template <> struct DualOf<3> {
    using type = maps::Dual<double, double, double, double>;
    static type seeded(double v, int index)
    {
        return {v, {index == 0 ? 1.0 : 0.0, index == 1 ? 1.0 : 0.0, index == 2 ? 1.0 : 0.0}};
    }
};

template <std::size_t N> std::array<double, N> toArray(const auto& tuple)
{
    return std::apply([](auto... d) { return std::array<double, N>{double(d)...}; }, tuple);
}

// Solves the n x n system m x = r by Gaussian elimination with partial pivoting; false
// when it is singular to the working precision.
template <std::size_t N>
bool solve(std::array<std::array<double, N>, N> m, std::array<double, N> r,
           std::array<double, N>& x)
{
    for (std::size_t c = 0; c < N; ++c) {
        std::size_t pivot = c;
        for (std::size_t i = c + 1; i < N; ++i)
            if (std::fabs(m[i][c]) > std::fabs(m[pivot][c]))
                pivot = i;
        if (!(std::fabs(m[pivot][c]) > 0) || !std::isfinite(m[pivot][c]))
            return false;
        std::swap(m[pivot], m[c]);
        std::swap(r[pivot], r[c]);
        for (std::size_t i = c + 1; i < N; ++i) {
            const double f = m[i][c] / m[c][c];
            for (std::size_t j = c; j < N; ++j)
                m[i][j] -= f * m[c][j];
            r[i] -= f * r[c];
        }
    }
    for (std::size_t c = N; c-- > 0;) {
        double s = r[c];
        for (std::size_t j = c + 1; j < N; ++j)
            s -= m[c][j] * x[j];
        x[c] = s / m[c][c];
        if (!std::isfinite(x[c]))
            return false;
    }
    return true;
}

template <std::size_t N> double dot(const std::array<double, N>& a, const std::array<double, N>& b)
{
    double s = 0;
    for (std::size_t i = 0; i < N; ++i)
        s += a[i] * b[i];
    return s;
}
template <std::size_t N> double length(const std::array<double, N>& a)
{
    return std::sqrt(dot(a, a));
}

// Whether a test function changed sign between two points (0 counts as positive).
bool changed(double a, double b) { return (a < 0) != (b < 0); }

struct Origin {
    bool known = false;
    int period = 0;       // the orbit whose doubling gave birth to the branch
    double parameter = 0; // where
    double tolerance = 0; // how well that is known
};

struct Event {
    BifurcationPoint row;
    Origin origin; // of the branch it was found on (doublings only)
};

// The continuation of the periodic orbits of one map of the line or the plane.
template <class M> class Continuation {
public:
    static constexpr int dim = M::dimension;
    static constexpr int n = dim + 1;
    using Z = std::array<double, n>; // the state's coordinates, then the parameter
    using Dual = DualOf<n>;

    // f^k(x) - x at a point, with its derivatives.
    struct Eval {
        std::array<double, dim> g{};
        std::array<Z, dim> jacobian{}; // of g in (state, parameter)
        maps::Matrix2 state{};         // of f^k in the state alone
    };
    // What is watched along a branch.
    struct Tests {
        double doubling = 0; // det(J + I): a real multiplier at -1
        double fold = 0;     // det(J - I): a real multiplier at +1
        double torus = 0;    // det J - 1: on a plane, a complex pair on the unit circle
        bool complexPair = false;
        bool stable = false;
    };
    // A point of a branch with its tangent, oriented along the way it is followed.
    struct Step {
        Z z{};
        Eval e;
        Z t{};
        Tests s;
        int iterations = 0;     // the corrector's
        double firstMove = 0.0; // its first correction's length
    };

    Continuation(const M& map, const QStringList& swept, const BifurcationPointsRequest& request,
                 Control& control)
        : map_(map), request_(request), control_(control)
    {
        M::parameters(map_, [&](const char* name, const double& v) {
            values_.push_back(v);
            swept_.push_back(swept.contains(QLatin1String(name)));
        });
        periods_ = std::clamp(request.maxPeriod, 1, largestBifurcationPeriod);
        width_ = request.pmax - request.pmin;
        hmax_ = width_ / 100;
        h0_ = width_ / 1000;
        hmin_ = 1e-12 * (width_ + 1);
        // The tolerances' scale: the parameter's range. The view only says where the
        // starting orbits are looked for; a view zoomed far out (a student's 1e222) must
        // neither blur the tolerances nor keep branches that run off to infinity.
        scale_ = 1 + std::max(std::fabs(request.pmin), std::fabs(request.pmax));
    }

    M mapAt(double p) const
    {
        M m = map_;
        std::size_t i = 0;
        M::parameters(m, [&](const char*, double& v) {
            if (swept_[i++])
                v = p;
        });
        return m;
    }

    std::optional<Eval> evaluate(const Z& z, int k) const
    {
        using D = typename Dual::type;
        typename Family<M>::template With<D> md;
        std::size_t i = 0;
        decltype(md)::parameters(md, [&](const char*, D& v) {
            v = swept_[i] ? Dual::seeded(z[dim], dim) : Dual::seeded(values_[i], -1);
            ++i;
        });
        Eval e;
        if constexpr (dim == 1) {
            D q = Dual::seeded(z[0], 0);
            for (int j = 0; j < k; ++j)
                q = maps::step(md, q);
            const auto d = toArray<n>(q.d);
            e.g[0] = q.v - z[0];
            e.jacobian[0] = {d[0] - 1, d[1]};
            e.state[0][0] = d[0];
        } else {
            maps::Point<D> q{Dual::seeded(z[0], 0), Dual::seeded(z[1], 1)};
            for (int j = 0; j < k; ++j)
                q = maps::step(md, q);
            const auto dx = toArray<n>(q.x.d), dy = toArray<n>(q.y.d);
            e.g = {q.x.v - z[0], q.y.v - z[1]};
            e.jacobian[0] = {dx[0] - 1, dx[1], dx[2]};
            e.jacobian[1] = {dy[0], dy[1] - 1, dy[2]};
            e.state = {{{dx[0], dx[1]}, {dy[0], dy[1]}}};
        }
        for (const Z& row : e.jacobian)
            for (double v : row)
                if (!std::isfinite(v))
                    return std::nullopt;
        for (double v : e.g)
            if (!std::isfinite(v))
                return std::nullopt;
        steps_ += k;
        return e;
    }

    static Tests tests(const Eval& e)
    {
        Tests t;
        if constexpr (dim == 1) {
            const double m = e.state[0][0];
            t.doubling = m + 1;
            t.fold = m - 1;
            t.stable = std::fabs(m) < 1;
        } else {
            const auto& j = e.state;
            const double tr = j[0][0] + j[1][1], det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
            t.doubling = 1 + tr + det;
            t.fold = 1 - tr + det;
            t.torus = det - 1;
            const double half = 0.5 * (j[0][0] - j[1][1]);
            t.complexPair = half * half + j[0][1] * j[1][0] < 0;
            const auto l = eigenvalues(j);
            t.stable = std::abs(l[0]) < 1 && std::abs(l[1]) < 1;
        }
        return t;
    }

    // The unit tangent of the branch (the null vector of the Jacobian), oriented along
    // `along` when given.
    static std::optional<Z> tangent(const Eval& e, const Z* along)
    {
        Z t;
        if constexpr (dim == 1) {
            t = {-e.jacobian[0][1], e.jacobian[0][0]};
        } else {
            const Z& a = e.jacobian[0];
            const Z& b = e.jacobian[1];
            t = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        }
        const double l = length(t);
        if (!(l > 0) || !std::isfinite(l))
            return std::nullopt;
        for (double& v : t)
            v /= l;
        if (along && dot(t, *along) < 0)
            for (double& v : t)
                v = -v;
        return t;
    }

    // The branch's point on the hyperplane across the tangent at `from`, at distance
    // `sigma` along it: Newton's method on (g, t . (z - z0) - sigma).
    std::optional<Step> corrector(const Step& from, double sigma, int k) const
    {
        Step s;
        for (int i = 0; i < n; ++i)
            s.z[i] = from.z[i] + sigma * from.t[i];
        for (int it = 0; it < 12; ++it) {
            const std::optional<Eval> e = evaluate(s.z, k);
            if (!e)
                return std::nullopt;
            std::array<Z, n> m;
            Z r;
            for (int i = 0; i < dim; ++i) {
                m[i] = e->jacobian[i];
                r[i] = -e->g[i];
            }
            m[dim] = from.t;
            double along = 0;
            for (int i = 0; i < n; ++i)
                along += from.t[i] * (s.z[i] - from.z[i]);
            r[dim] = -(along - sigma);
            Z delta;
            if (!solve<n>(m, r, delta))
                return std::nullopt;
            const double move = length(delta);
            if (it == 0)
                s.firstMove = move;
            for (int i = 0; i < n; ++i)
                s.z[i] += delta[i];
            s.iterations = it + 1;
            if (move <= 1e-14 * (1 + length(s.z))) {
                const std::optional<Eval> last = evaluate(s.z, k);
                if (!last)
                    return std::nullopt;
                s.e = *last;
                const std::optional<Z> t = tangent(s.e, &from.t);
                if (!t)
                    return std::nullopt;
                s.t = *t;
                s.s = tests(s.e);
                return s;
            }
        }
        return std::nullopt;
    }

    // The point between `a` and the step `h` from it where psi changes sign, by regula
    // falsi (Illinois) kept inside the bracket, to the last bits of the arclength: at a
    // fold the multiplier may change fast along it.
    template <class Psi>
    std::optional<Step> locate(const Step& a, double h, double fa, double fb, int k, Psi psi) const
    {
        double lo = 0, hi = h, flo = fa, fhi = fb;
        std::optional<Step> best;
        int side = 0;
        for (int it = 0; it < 100; ++it) {
            double s = (lo * fhi - hi * flo) / (fhi - flo);
            if (!(s > lo && s < hi) || it % 4 == 3)
                s = lo + 0.5 * (hi - lo);
            std::optional<Step> c = corrector(a, s, k);
            if (!c)
                break;
            const double f = psi(*c);
            best = c;
            if (f == 0)
                break;
            if ((f < 0) == (flo < 0)) {
                lo = s, flo = f;
                if (side == -1)
                    fhi /= 2;
                side = -1;
            } else {
                hi = s, fhi = f;
                if (side == 1)
                    flo /= 2;
                side = 1;
            }
            if (hi - lo <= 4 * eps * hi)
                break;
        }
        return best;
    }

    // The orbit from a point at parameter p: its k points.
    QList<Pt> orbit(const Z& z, int k) const
    {
        const M m = mapAt(z[dim]);
        QList<Pt> points;
        Pt q = point(z);
        for (int j = 0; j < k; ++j) {
            points.append(q);
            q = next(m, q);
        }
        return points;
    }

    // The least period of a point of a branch of period k: a proper divisor d of k where
    // f^d returns to it within rounding, or k.
    int leastPeriod(const Z& z, int k) const
    {
        const M m = mapAt(z[dim]);
        const Pt p = point(z);
        Pt q = p;
        for (int d = 1; d < k; ++d) {
            q = next(m, q);
            if (k % d == 0 && distance(p, q) <= 1e-9 * (1 + std::hypot(p.x, p.y)))
                return d;
        }
        return k;
    }

    static Pt point(const Z& z)
    {
        if constexpr (dim == 1)
            return {z[0], 0.0};
        else
            return {z[0], z[1]};
    }
    static Pt next(const M& m, Pt q)
    {
        if constexpr (dim == 1)
            return {maps::step(m, q.x), 0.0};
        else
            return maps::step(m, q);
    }

    bool inRange(double p) const
    {
        const double tiny = 1e-12 * scale_;
        return p >= request_.pmin - tiny && p <= request_.pmax + tiny;
    }

    void add(BifurcationKind kind, const Step& c, int k, int branch)
    {
        const double p = c.z[dim];
        if (!inRange(p))
            return;
        QList<Pt> o = orbit(c.z, k);
        BifurcationPoint row;
        row.kind = kind;
        row.parameter = std::clamp(p, request_.pmin, request_.pmax);
        row.period = k;
        const auto first = std::min_element(o.begin(), o.end(), before);
        // The canonical point, reached by iterating, is put back on f^k(x) = x.
        row.point = first == o.begin() ? *first : polished(*first, p, k);
        events_.push_back({row, {}});
        eventBranch_.push_back(branch);
        if (kind == BifurcationKind::Raddoppio && 2 * k <= periods_)
            doublings_.push_back({c, k, row});
    }

    // Newton's method on f^k(x) - x at a fixed parameter, while it gets closer.
    Pt polished(Pt q, double p, int k) const
    {
        Z z{};
        z[0] = q.x;
        if constexpr (dim == 2)
            z[1] = q.y;
        z[dim] = p;
        double residual = std::numeric_limits<double>::infinity();
        for (int it = 0; it < 4; ++it) {
            const std::optional<Eval> e = evaluate(z, k);
            if (!e)
                break;
            double r = 0;
            for (double g : e->g)
                r += g * g;
            if (!(r < residual))
                break;
            residual = r;
            q = point(z);
            std::array<std::array<double, dim>, dim> m;
            std::array<double, dim> rhs, delta;
            for (int i = 0; i < dim; ++i) {
                for (int j = 0; j < dim; ++j)
                    m[i][j] = e->jacobian[i][j];
                rhs[i] = -e->g[i];
            }
            if (!solve<dim>(m, rhs, delta))
                break;
            for (int i = 0; i < dim; ++i)
                z[i] += delta[i];
        }
        return q;
    }

    // Where the branch goes through a crossing of branches, the corrector loses half
    // its digits (its matrix is singular there) and so does the sign change of
    // det(J - I): the crossing is found again from points on either side, far enough
    // to be exact, by cubic interpolation of the test function and of the point.
    std::optional<Step> crossing(const Step& a, const Step& rough, int k) const
    {
        double sigma = 0;
        for (int i = 0; i < n; ++i)
            sigma += a.t[i] * (rough.z[i] - a.z[i]);
        const double d = 1e-4 * (1 + length(rough.z));
        std::array<double, 4> at{sigma - 2 * d, sigma - d, sigma + d, sigma + 2 * d};
        std::array<double, 4> f;
        std::array<Z, 4> z;
        for (int i = 0; i < 4; ++i) {
            const std::optional<Step> s = corrector(a, at[i], k);
            if (!s)
                return std::nullopt;
            f[i] = s->s.fold;
            z[i] = s->z;
        }
        // The root of the cubic through (at, f), by Newton from sigma.
        const auto lagrange = [&](const auto& values, double x) {
            double sum = 0;
            for (int i = 0; i < 4; ++i) {
                double w = 1;
                for (int j = 0; j < 4; ++j)
                    if (j != i)
                        w *= (x - at[j]) / (at[i] - at[j]);
                sum += w * values[i];
            }
            return sum;
        };
        double x = sigma;
        for (int it = 0; it < 50; ++it) {
            const double h = 1e-3 * d;
            const double slope = (lagrange(f, x + h) - lagrange(f, x - h)) / (2 * h);
            if (!(slope != 0) || !std::isfinite(slope))
                return std::nullopt;
            const double step = lagrange(f, x) / slope;
            x -= step;
            if (std::fabs(step) <= 1e-16 * (1 + std::fabs(x)))
                break;
        }
        if (!(std::fabs(x - sigma) <= d))
            return std::nullopt;
        Step out = rough;
        for (int i = 0; i < n; ++i) {
            std::array<double, 4> c{z[0][i], z[1][i], z[2][i], z[3][i]};
            out.z[i] = lagrange(c, x);
        }
        return out;
    }

    // The points where a step from a to b crosses a parameter of a cycle list: the
    // orbits there it passes through are followed already.
    void cover(const Step& a, const Step& b, double h, int k)
    {
        for (Sample& sample : samples_) {
            const double fa = a.z[dim] - sample.parameter, fb = b.z[dim] - sample.parameter;
            if (!changed(fa, fb) && fb != 0)
                continue;
            std::optional<Step> c =
                fb == 0 ? std::optional<Step>(b) : locate(a, h, fa, fb, k, [&](const Step& s) {
                    return s.z[dim] - sample.parameter;
                });
            if (!c)
                continue;
            coverAt(sample, c->z, k);
        }
    }

    struct Sample {
        double parameter = 0;
        QList<Cycle> cycles;
        std::vector<bool> covered;
    };

    void coverAt(Sample& sample, const Z& z, int k)
    {
        const Pt p = point(z);
        const double tolerance = 1e-7 * (1 + std::hypot(p.x, p.y));
        for (qsizetype i = 0; i < sample.cycles.size(); ++i) {
            const Cycle& c = sample.cycles[i];
            if (sample.covered[std::size_t(i)] || c.period != k)
                continue;
            if (std::any_of(c.points.begin(), c.points.end(),
                            [&](Pt q) { return distance(p, q) <= tolerance; }))
                sample.covered[std::size_t(i)] = true;
        }
    }

    // Follows the branch through `start` one way, adding its points and the orbits it
    // passes.
    void follow(Step start, int k, int direction, int branch, Origin& origin)
    {
        if ((start.t[dim] < 0) != (direction < 0))
            for (double& v : start.t)
                v = -v;
        Step a = start;
        double h = h0_;
        BifurcationBranch drawn;
        drawn.period = k;
        const auto record = [&](const Step& s) {
            if (!request_.keepBranches)
                return;
            drawn.parameter.push_back(s.z[dim]);
            drawn.point.push_back(point(s.z));
            drawn.stable.push_back(s.s.stable);
        };
        record(a);
        for (int count = 0; count < maxSteps; ++count) {
            if (count % 64 == 0 && control_.cancelled()) {
                cancelled_ = true;
                break;
            }
            std::optional<Step> b = corrector(a, h, k);
            if (!b || !smooth(a, *b, h, k)) {
                h /= 2;
                if (h < hmin_)
                    break;
                continue;
            }
            watch(a, *b, h, k, branch);
            cover(a, *b, h, k);
            record(*b);
            if (!inRange(b->z[dim]))
                break;
            const int d = leastPeriod(b->z, k);
            if (d < k) { // collapsed onto the orbit whose doubling the branch was born in
                if (!origin.known)
                    origin = {true, d, a.z[dim], std::fabs(b->z[dim] - a.z[dim]) + 1e-9 * scale_};
                break;
            }
            const Pt p = point(b->z);
            if (std::hypot(p.x, p.y) > 1e4 * scale_)
                break;
            if (count > 10 && length(diff(b->z, start.z)) <= h && dot(b->t, start.t) > 0.9)
                break; // a closed branch, back where it started
            a = *b;
            if (b->iterations <= 3)
                h = std::min(1.5 * h, hmax_);
        }
        if (request_.keepBranches && drawn.parameter.size() > 1)
            drawnBranches_.push_back(std::move(drawn));
    }

    // Whether a step stayed on its branch: the tangent turned little, the corrector
    // moved little, and the branch's point halfway lies near the middle of the chord (a
    // step that jumped to a nearby branch fails the last).
    bool smooth(const Step& a, const Step& b, double h, int k) const
    {
        if (dot(a.t, b.t) < 0.99 || b.firstMove > 0.1 * h)
            return false;
        const std::optional<Step> m = corrector(a, h / 2, k);
        if (!m)
            return false;
        Z middle;
        for (int i = 0; i < n; ++i)
            middle[i] = 0.5 * (a.z[i] + b.z[i]);
        return length(diff(m->z, middle)) <= 0.05 * h && dot(a.t, m->t) >= 0.99;
    }

    static Z diff(const Z& a, const Z& b)
    {
        Z d;
        for (int i = 0; i < n; ++i)
            d[i] = a[i] - b[i];
        return d;
    }

    // The test functions' sign changes over one step, each located and named.
    void watch(const Step& a, const Step& b, double h, int k, int branch)
    {
        const bool turned = changed(a.t[dim], b.t[dim]);
        if (changed(a.s.doubling, b.s.doubling))
            if (const auto c = locate(a, h, a.s.doubling, b.s.doubling, k,
                                      [](const Step& s) { return s.s.doubling; }))
                add(BifurcationKind::Raddoppio, *c, k, branch);
        const bool fold = changed(a.s.fold, b.s.fold);
        if (fold)
            if (const auto c =
                    locate(a, h, a.s.fold, b.s.fold, k, [](const Step& s) { return s.s.fold; })) {
                if (turned)
                    add(BifurcationKind::SellaNodo, *c, k, branch);
                else if (const auto exact = crossing(a, *c, k))
                    add(BifurcationKind::Diramazione, *exact, k, branch);
                else
                    add(BifurcationKind::Diramazione, *c, k, branch);
            }
        if constexpr (dim == 2)
            if (changed(a.s.torus, b.s.torus))
                if (const auto c = locate(a, h, a.s.torus, b.s.torus, k,
                                          [](const Step& s) { return s.s.torus; }))
                    if (c->s.complexPair)
                        add(BifurcationKind::NeimarkSacker, *c, k, branch);
    }

    // Follows the orbits born in the doublings found so far: from the doubling, a small
    // step along the eigenvector of -1 meets the branch of twice the period.
    void switchBranches(std::vector<Origin>& origins)
    {
        while (!doublings_.empty() && !cancelled_) {
            const Doubling d = doublings_.back();
            doublings_.pop_back();
            const bool seen =
                std::any_of(switched_.begin(), switched_.end(), [&](const BifurcationPoint& r) {
                    return r.period == d.row.period &&
                           std::fabs(r.parameter - d.row.parameter) <= 1e-8 * scale_ &&
                           distance(r.point, d.row.point) <= 1e-6 * scale_;
                });
            if (seen)
                continue;
            switched_.push_back(d.row);
            Step from = d.at;
            Z v{};
            if constexpr (dim == 1) {
                v[0] = 1;
            } else {
                const auto& j = d.at.e.state;
                const std::array<double, 2> r0{j[0][0] + 1, j[0][1]}, r1{j[1][0], j[1][1] + 1};
                const auto& r = std::hypot(r0[0], r0[1]) >= std::hypot(r1[0], r1[1]) ? r0 : r1;
                const double l = std::hypot(r[0], r[1]);
                if (!(l > 0))
                    continue;
                v = {-r[1] / l, r[0] / l, 0};
            }
            from.t = v;
            const Pt p = point(d.at.z);
            const std::optional<Step> start =
                corrector(from, 1e-6 * (1 + std::hypot(p.x, p.y)), 2 * d.period);
            if (!start || leastPeriod(start->z, 2 * d.period) != 2 * d.period)
                continue;
            const int branch = int(origins.size());
            Origin origin{true, d.period, d.at.z[dim], 1e-9 * scale_};
            origins.push_back(origin);
            follow(*start, 2 * d.period, +1, branch, origin);
            follow(*start, 2 * d.period, -1, branch, origin);
        }
    }

    BifurcationPointsReport run(const std::function<CycleReport(const M&, int)>& cycles)
    {
        BifurcationPointsReport report;
        report.dimension = dim;
        const int periods = periods_;
        // The lists: the ends first, then between.
        std::vector<double> at{request_.pmax, request_.pmin};
        for (int i = 1; i + 1 < sampleCount; ++i)
            at.push_back(request_.pmin + width_ * i / (sampleCount - 1));
        constexpr int total = 1000;
        const int listsShare = 300;
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (!control_.goOn(int(listsShare * i / at.size()), total)) {
                report.cancelled = true;
                return report;
            }
            const CycleReport r = cycles(mapAt(at[i]), periods);
            report.complete = report.complete && r.complete;
            Sample s;
            s.parameter = at[i];
            s.cycles = r.cycles;
            s.covered.assign(std::size_t(r.cycles.size()), false);
            samples_.push_back(std::move(s));
        }
        qsizetype seeds = 0, done = 0;
        for (const Sample& s : samples_)
            seeds += s.cycles.size();
        std::vector<Origin> origins;
        for (std::size_t si = 0; si < samples_.size() && !cancelled_; ++si) {
            for (qsizetype ci = 0; ci < samples_[si].cycles.size() && !cancelled_; ++ci, ++done) {
                if (!control_.goOn(listsShare + int((total - listsShare) * done /
                                                    std::max<qsizetype>(seeds, 1)),
                                   total)) {
                    cancelled_ = true;
                    break;
                }
                if (samples_[si].covered[std::size_t(ci)])
                    continue;
                const Cycle& c = samples_[si].cycles[ci];
                Step start;
                start.z[0] = c.points.front().x;
                if constexpr (dim == 2)
                    start.z[1] = c.points.front().y;
                start.z[dim] = samples_[si].parameter;
                const std::optional<Eval> e = evaluate(start.z, c.period);
                if (!e)
                    continue;
                const std::optional<Z> t = tangent(*e, nullptr);
                if (!t)
                    continue;
                start.e = *e;
                start.t = *t;
                start.s = tests(*e);
                coverAt(samples_[si], start.z, c.period);
                samples_[si].covered[std::size_t(ci)] = true;
                const int branch = int(origins.size());
                origins.emplace_back();
                Origin origin;
                follow(start, c.period, +1, branch, origin);
                follow(start, c.period, -1, branch, origin);
                origins[std::size_t(branch)] = origin;
                switchBranches(origins);
            }
        }
        report.cancelled = cancelled_;
        for (std::size_t i = 0; i < events_.size(); ++i)
            events_[i].origin = origins.size() > std::size_t(eventBranch_[i])
                                    ? origins[std::size_t(eventBranch_[i])]
                                    : Origin{};
        finish(report);
        if (request_.keepBranches)
            report.branches = imagesOf(drawnBranches_);
        if (!report.cancelled)
            control_.progress(total, total);
        return report;
    }

    // Every point of each orbit followed, as branches of their own.
    std::vector<BifurcationBranch> imagesOf(std::vector<BifurcationBranch> branches) const
    {
        std::vector<BifurcationBranch> all;
        for (BifurcationBranch& b : branches) {
            BifurcationBranch image = b;
            all.push_back(b);
            for (int j = 1; j < b.period; ++j) {
                for (std::size_t i = 0; i < image.point.size(); ++i)
                    image.point[i] = next(mapAt(image.parameter[i]), image.point[i]);
                all.push_back(image);
            }
        }
        return all;
    }

    // One row a point, in increasing parameter; the cascades.
    void finish(BifurcationPointsReport& report)
    {
        std::sort(events_.begin(), events_.end(),
                  [](const Event& a, const Event& b) { return a.row.parameter < b.row.parameter; });
        std::vector<Event> unique;
        for (const Event& e : events_) {
            bool twice = false;
            for (auto u = unique.rbegin(); u != unique.rend(); ++u) {
                const double p = e.row.parameter;
                if (p - u->row.parameter > 1e-8 * std::max(1.0, std::fabs(p)))
                    break;
                if (u->row.kind == e.row.kind && u->row.period == e.row.period &&
                    distance(u->row.point, e.row.point) <= 1e-6 * scale_) {
                    twice = true;
                    if (!u->origin.known)
                        u->origin = e.origin;
                    break;
                }
            }
            if (!twice)
                unique.push_back(e);
        }
        for (const Event& e : unique)
            report.points.append(e.row);
        // Each doubling's child: the doubling of the orbit born in it.
        const std::size_t count = unique.size();
        std::vector<int> child(count, -1);
        std::vector<bool> isChild(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            const Event& parent = unique[i];
            if (parent.row.kind != BifurcationKind::Raddoppio)
                continue;
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t j = 0; j < count; ++j) {
                const Event& e = unique[j];
                if (e.row.kind != BifurcationKind::Raddoppio ||
                    e.row.period != 2 * parent.row.period || !e.origin.known ||
                    e.origin.period != parent.row.period)
                    continue;
                const double gap = std::fabs(e.origin.parameter - parent.row.parameter);
                if (gap <= e.origin.tolerance + 1e-9 * scale_ && gap < best) {
                    best = gap;
                    child[i] = int(j);
                }
            }
            if (child[i] >= 0)
                isChild[std::size_t(child[i])] = true;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (unique[i].row.kind != BifurcationKind::Raddoppio || isChild[i])
                continue;
            Cascade c;
            for (int j = int(i); j >= 0 && c.periods.size() <= count; j = child[std::size_t(j)]) {
                c.periods.push_back(unique[std::size_t(j)].row.period);
                c.parameters.push_back(unique[std::size_t(j)].row.parameter);
            }
            if (c.periods.size() < 3)
                continue;
            for (std::size_t j = 0; j + 2 < c.parameters.size(); ++j)
                c.ratios.push_back((c.parameters[j + 1] - c.parameters[j]) /
                                   (c.parameters[j + 2] - c.parameters[j + 1]));
            report.cascades.append(c);
        }
    }

private:
    static constexpr int maxSteps = 100000;

    M map_;
    const BifurcationPointsRequest& request_;
    Control& control_;
    std::vector<double> values_;
    std::vector<bool> swept_;
    double width_ = 1, hmax_ = 0.01, h0_ = 0.001, hmin_ = 1e-12, scale_ = 1;
    std::vector<Sample> samples_;
    std::vector<Event> events_;
    std::vector<int> eventBranch_;
    std::vector<BifurcationBranch> drawnBranches_;
    struct Doubling {
        Step at;
        int period;
        BifurcationPoint row;
    };
    std::vector<Doubling> doublings_;        // whose doubled orbit is not yet followed
    std::vector<BifurcationPoint> switched_; // whose doubled orbit is
    int periods_ = 1;
    bool cancelled_ = false;
    mutable qint64 steps_ = 0;
};

// ---------------------------------------------------------------------------------------
// Affine maps: the trace and determinant of A, affine in the parameter.

template <class M>
BifurcationPointsReport affinePoints(const M& map, const QStringList& swept,
                                     const BifurcationPointsRequest& request)
{
    BifurcationPointsReport report;
    report.dimension = M::dimension;
    const auto at = [&](double p) {
        M m = map;
        M::parameters(m, [&](const char* name, double& v) {
            if (swept.contains(QLatin1String(name)))
                v = p;
        });
        return m;
    };
    // Trace and determinant of A (a line map: its slope and 0), and the offset b.
    struct Linear {
        maps::Matrix2 a;
        Pt b;
        double trace, det;
    };
    const auto linearPart = [&](double p) {
        Linear l{};
        if constexpr (M::dimension == 1) {
            const maps::LineStep s = maps::iterateWithDerivative(at(p), 0.0, 1);
            l.a = {{{s.derivative, 0.0}, {0.0, 0.0}}};
            l.b = {s.x, 0.0};
            l.trace = s.derivative;
            l.det = 0;
        } else {
            const maps::PlaneStep s = maps::iterateWithJacobian(at(p), Pt{0, 0}, 1);
            l.a = s.jacobian;
            l.b = s.point;
            l.trace = s.jacobian[0][0] + s.jacobian[1][1];
            l.det = s.jacobian[0][0] * s.jacobian[1][1] - s.jacobian[0][1] * s.jacobian[1][0];
        }
        return l;
    };
    const Linear l0 = linearPart(0.0), l1 = linearPart(1.0);
    const double dt = l1.trace - l0.trace, dd = l1.det - l0.det;
    // The parameter where c0 + c1 p = 0, if it is in the range.
    const auto root = [&](double c0, double c1) -> std::optional<double> {
        if (c1 == 0 || !std::isfinite(c0) || !std::isfinite(c1))
            return std::nullopt;
        const double p = -c0 / c1;
        if (!(p >= request.pmin && p <= request.pmax))
            return std::nullopt;
        return p;
    };
    // The fixed point at p, where I - A is invertible.
    const auto fixedPoint = [&](double p) {
        const Linear l = linearPart(p);
        if constexpr (M::dimension == 1)
            return Pt{l.b.x / (1 - l.a[0][0]), 0.0};
        const double m00 = 1 - l.a[0][0], m01 = -l.a[0][1], m10 = -l.a[1][0], m11 = 1 - l.a[1][1];
        const double det = m00 * m11 - m01 * m10;
        return Pt{(m11 * l.b.x - m01 * l.b.y) / det, (m00 * l.b.y - m10 * l.b.x) / det};
    };
    // A line map: the multiplier is the trace; on the plane det(I -+ A) = 1 -+ tr + det.
    const bool line = M::dimension == 1;
    if (const auto p = line ? root(l0.trace + 1, dt) : root(1 + l0.trace + l0.det, dt + dd)) {
        BifurcationPoint row;
        row.kind = BifurcationKind::Raddoppio;
        row.parameter = *p;
        row.point = fixedPoint(*p);
        report.points.append(row);
    }
    if (const auto p = line ? root(l0.trace - 1, dt) : root(1 - l0.trace + l0.det, dd - dt)) {
        BifurcationPoint row;
        row.kind = BifurcationKind::Diramazione;
        row.parameter = *p;
        // I - A is singular: its fixed points make a line where b lies along its columns.
        const Linear l = linearPart(*p);
        const Pt c0{1 - l.a[0][0], -l.a[1][0]}, c1{-l.a[0][1], 1 - l.a[1][1]};
        const Pt u = std::hypot(c0.x, c0.y) >= std::hypot(c1.x, c1.y) ? c0 : c1;
        const double nu = std::hypot(u.x, u.y), nb = std::hypot(l.b.x, l.b.y);
        const bool along =
            nu == 0 ? nb == 0 : std::fabs(u.x * l.b.y - u.y * l.b.x) / nu <= 1e-9 * (1 + nb);
        row.shape = along ? BifurcationPoint::LineOfFixedPoints : BifurcationPoint::NoFixedPoint;
        report.points.append(row);
    }
    if (!line)
        if (const auto p = root(l0.det - 1, dd)) {
            const Linear l = linearPart(*p);
            if (l.trace * l.trace < 4 * l.det) {
                BifurcationPoint row;
                row.kind = BifurcationKind::NeimarkSacker;
                row.parameter = *p;
                row.point = fixedPoint(*p);
                report.points.append(row);
            }
        }
    std::sort(report.points.begin(), report.points.end(),
              [](const BifurcationPoint& a, const BifurcationPoint& b) {
                  return a.parameter < b.parameter;
              });
    return report;
}

template <class M>
BifurcationPointsReport continued(const M& map, const QStringList& swept,
                                  const BifurcationPointsRequest& request, Control& control)
{
    Continuation<M> c(map, swept, request, control);
    return c.run(
        [&](const M& m, int periods) { return findCycles(m, request.view, periods, control); });
}

} // namespace

QString bifurcationKindText(BifurcationKind kind)
{
    switch (kind) {
    case BifurcationKind::Raddoppio:
        return QStringLiteral("raddoppio di periodo");
    case BifurcationKind::SellaNodo:
        return QStringLiteral("sella-nodo");
    case BifurcationKind::Diramazione:
        return QStringLiteral("diramazione");
    case BifurcationKind::NeimarkSacker:
        break;
    }
    return QStringLiteral("Neimark-Sacker");
}

QStringList bifurcationParameters(const AnyMap& map)
{
    if (std::holds_alternative<maps::Rotation>(map))
        return {};
    QStringList names = parameterNames(map);
    if (std::holds_alternative<maps::CoupledLogistic>(map))
        names << QStringLiteral("mu") << QStringLiteral("eps");
    return names;
}

QStringList parameterMembers(const AnyMap& map, const QString& name)
{
    if (std::holds_alternative<maps::CoupledLogistic>(map)) {
        if (name == QLatin1String("mu"))
            return {QStringLiteral("mu1"), QStringLiteral("mu2")};
        if (name == QLatin1String("eps"))
            return {QStringLiteral("eps1"), QStringLiteral("eps2")};
    }
    if (bifurcationParameters(map).contains(name))
        return {name};
    return {};
}

AnyMap withParameterValue(AnyMap map, const QString& name, double value)
{
    const QStringList members = parameterMembers(map, name);
    std::visit(
        [&](auto& m) {
            std::decay_t<decltype(m)>::parameters(m, [&](const char* n, double& v) {
                if (members.contains(QLatin1String(n)))
                    v = value;
            });
        },
        map);
    return map;
}

BifurcationPointsReport bifurcationPoints(const BifurcationPointsRequest& request, Control& control)
{
    BifurcationPointsReport report;
    report.dimension = dimension(request.map);
    const QStringList swept = parameterMembers(request.map, request.parameter);
    if (std::holds_alternative<maps::Rotation>(request.map)) {
        report.error = QStringLiteral("la rotazione non ha biforcazioni: i suoi autovalori "
                                      "stanno sempre sul cerchio unitario");
        return report;
    }
    if (swept.isEmpty()) {
        report.error = QStringLiteral("parametro sconosciuto «%1»").arg(request.parameter);
        return report;
    }
    if (!(std::isfinite(request.pmin) && std::isfinite(request.pmax) &&
          request.pmax > request.pmin && std::isfinite(request.pmax - request.pmin))) {
        report.error = QStringLiteral("l'intervallo del parametro è vuoto");
        return report;
    }
    return std::visit(
        [&](const auto& m) -> BifurcationPointsReport {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, maps::Rotation>)
                return report;
            else if constexpr (M::affine)
                return affinePoints(m, swept, request);
            else
                return continued(m, swept, request, control);
        },
        request.map);
}

} // namespace lab
