#include "cycles.h"

#include "maps/dual.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace lab {

using geometry::View;

using maps::Matrix2;
using Pt = maps::Point<double>;

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();

// A view widened by what rounding may move a point across its edges.
struct Box {
    double xlo, xhi, ylo, yhi;

    explicit Box(const View& v)
    {
        const double x0 = std::min(v.xmin, v.xmax), x1 = std::max(v.xmin, v.xmax);
        const double y0 = std::min(v.ymin, v.ymax), y1 = std::max(v.ymin, v.ymax);
        const double tx = 1e-9 * (x1 - x0) + 64 * eps * std::max(std::fabs(x0), std::fabs(x1));
        const double ty = 1e-9 * (y1 - y0) + 64 * eps * std::max(std::fabs(y0), std::fabs(y1));
        xlo = x0 - tx, xhi = x1 + tx, ylo = y0 - ty, yhi = y1 + ty;
    }
    bool holdsX(double x) const { return x >= xlo && x <= xhi; }
    bool holds(Pt p) const { return holdsX(p.x) && p.y >= ylo && p.y <= yhi; }
};

double norm(Pt p) { return std::hypot(p.x, p.y); }
bool finite(Pt p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const Matrix2& m)
{
    return std::isfinite(m[0][0]) && std::isfinite(m[0][1]) && std::isfinite(m[1][0]) &&
           std::isfinite(m[1][1]);
}

// The points from the canonical one: the smallest x, then the smallest y.
template <class P> void rotateToCanonical(QList<P>& points)
{
    const auto less = [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    const auto first = std::min_element(points.begin(), points.end(), less);
    std::rotate(points.begin(), first, points.end());
}

void sortCycles(QList<Cycle>& cycles)
{
    std::stable_sort(cycles.begin(), cycles.end(), [](const Cycle& a, const Cycle& b) {
        if (a.period != b.period)
            return a.period < b.period;
        const Pt p = a.points.front(), q = b.points.front();
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    });
}

int clampPeriod(int n) { return std::clamp(n, 1, largestPeriod); }

// Records a continuum at period k unless a divisor of k already showed one as large.
void noteDegenerate(CycleReport& report, int k, Degenerate::Shape shape)
{
    if (shape == Degenerate::NoPoint) {
        if (k == 1)
            report.degenerate.append({k, shape});
        return;
    }
    const auto size = [](Degenerate::Shape s) { return s == Degenerate::EveryPoint ? 2 : 1; };
    for (const Degenerate& d : report.degenerate)
        if (d.shape != Degenerate::NoPoint && k % d.period == 0 && size(d.shape) >= size(shape))
            return;
    report.degenerate.append({k, shape});
}

// ---------------------------------------------------------------------------------------
// Affine maps: f^k(x) = A^k x + f^k(0), both read off the map itself by dual numbers.

CycleReport affinePlaneCycles(const auto& map, const View& view, int n, Control& control)
{
    CycleReport report;
    report.dimension = 2;
    report.maxPeriod = n;
    const Box box(view);
    for (int k = 1; k <= n; ++k) {
        if (!control.goOn(k - 1, n)) {
            report.cancelled = true;
            break;
        }
        const maps::PlaneStep s = maps::iterateWithJacobian(map, Pt{0, 0}, k);
        report.steps += k;
        const Matrix2& a = s.jacobian;
        const Pt c = s.point;
        if (!finite(a) || !finite(c))
            break; // A^k or f^k(0) past the double range: nothing further can be solved
        const Matrix2 m{{{1 - a[0][0], -a[0][1]}, {-a[1][0], 1 - a[1][1]}}};
        const double frob = std::hypot(std::hypot(m[0][0], m[0][1]), std::hypot(m[1][0], m[1][1]));
        const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        // The singular values of I - A^k, from its norm and determinant.
        const double root = std::sqrt(
            std::max(0.0, (frob - 2 * std::fabs(det) / frob) * (frob + 2 * std::fabs(det) / frob)));
        const double sigmaMax = frob == 0 ? 0 : std::sqrt((frob * frob + frob * root) / 2);
        const double sigmaMin = sigmaMax == 0 ? 0 : std::fabs(det) / sigmaMax;
        const double scale =
            std::max(1.0, std::hypot(std::hypot(a[0][0], a[0][1]), std::hypot(a[1][0], a[1][1])));
        const double singular = 1e-12 * scale * k;
        if (sigmaMin <= singular) {
            const double cScale = singular * std::max(1.0, norm(c));
            Degenerate::Shape shape;
            if (sigmaMax <= singular) {
                shape = norm(c) <= cScale ? Degenerate::EveryPoint : Degenerate::NoPoint;
            } else {
                // One direction left: solvable when f^k(0) lies along the column space.
                const Pt u = std::hypot(m[0][0], m[1][0]) >= std::hypot(m[0][1], m[1][1])
                                 ? Pt{m[0][0], m[1][0]}
                                 : Pt{m[0][1], m[1][1]};
                const double off = std::fabs(u.x * c.y - u.y * c.x) / norm(u);
                shape = off <= cScale ? Degenerate::Line : Degenerate::NoPoint;
            }
            noteDegenerate(report, k, shape);
            continue;
        }
        const Pt x{(m[1][1] * c.x - m[0][1] * c.y) / det, (m[0][0] * c.y - m[1][0] * c.x) / det};
        // Least period k: no earlier return to x.
        QList<Pt> orbit{x};
        const double same = 1e-9 * std::max(1.0, norm(x)) + 64 * eps * norm(c) / sigmaMin;
        bool least = true;
        for (int j = 1; j < k && least; ++j) {
            orbit.append(maps::step(map, orbit.back()));
            ++report.steps;
            least = !(norm(Pt{orbit.back().x - x.x, orbit.back().y - x.y}) <= same);
        }
        if (!least || !std::any_of(orbit.begin(), orbit.end(), [&](Pt p) { return box.holds(p); }))
            continue;
        rotateToCanonical(orbit);
        Cycle cycle;
        cycle.period = k;
        cycle.points = orbit;
        cycle.eigenvalues = eigenvalues(a);
        cycle.kind = kindOfEigenvalues(cycle.eigenvalues[0], cycle.eigenvalues[1]);
        report.cycles.append(cycle);
    }
    control.progress(n, n);
    sortCycles(report.cycles);
    return report;
}

CycleReport affineLineCycles(const maps::Linear& map, const View& view, int n, Control& control)
{
    CycleReport report;
    report.dimension = 1;
    report.maxPeriod = n;
    const Box box(view);
    for (int k = 1; k <= n; ++k) {
        if (!control.goOn(k - 1, n)) {
            report.cancelled = true;
            break;
        }
        const maps::LineStep s = maps::iterateWithDerivative(map, 0.0, k);
        report.steps += k;
        if (!std::isfinite(s.x) || !std::isfinite(s.derivative))
            break;
        const double m = 1 - s.derivative;
        const double singular = 1e-12 * std::max(1.0, std::fabs(s.derivative)) * k;
        if (std::fabs(m) <= singular) {
            noteDegenerate(report, k,
                           std::fabs(s.x) <= singular * std::max(1.0, std::fabs(s.x))
                               ? Degenerate::EveryPoint
                               : Degenerate::NoPoint);
            continue;
        }
        const double x = s.x / m;
        const double same = 1e-9 * std::max(1.0, std::fabs(x));
        double y = x;
        bool least = true, seen = box.holdsX(x);
        QList<Pt> orbit{{x, 0}};
        for (int j = 1; j < k && least; ++j) {
            y = maps::step(map, y);
            ++report.steps;
            least = !(std::fabs(y - x) <= same);
            seen = seen || box.holdsX(y);
            orbit.append({y, 0});
        }
        if (!least || !seen)
            continue;
        rotateToCanonical(orbit);
        Cycle cycle;
        cycle.period = k;
        cycle.points = orbit;
        cycle.multiplier = s.derivative;
        cycle.kind = kindOfMultiplier(cycle.multiplier);
        report.cycles.append(cycle);
    }
    control.progress(n, n);
    sortCycles(report.cycles);
    return report;
}

// ---------------------------------------------------------------------------------------
// The logistic map, lap by lap.
//
// Between consecutive critical points of f^k (the points whose orbit meets 1/2 within
// k - 1 steps) f^k is monotone, and g = f^k - x has at most one zero where f^k
// decreases. Where f^k increases, g may have up to three: the logistic map has a
// negative Schwarzian derivative, and so has f^k, so that (f^k)' has no positive
// local minimum inside a lap; {(f^k)' > 1} is then one interval (p1, p2), and g
// decreases on [l, p1], increases on [p1, p2] and decreases on [p2, r]. Each monotone
// piece is searched for a sign change by safeguarded Newton steps.

struct LineEval {
    double g;  // f^k(x) - x
    double dg; // (f^k)'(x) - 1
};

struct LineRoot {
    double x;
    double slope; // (f^k)'(x)
};

class LogisticLevel {
public:
    LogisticLevel(const maps::Logistic& map, int k) : map_(map), k_(k) {}

    LineEval eval(double x) const
    {
        steps_ += k_;
        const maps::LineStep r = maps::iterateWithDerivative(map_, x, k_);
        return {r.x - x, r.derivative - 1.0};
    }

    // The roots of g strictly inside the lap (l, r), given g at its ends.
    void lapRoots(double l, LineEval el, double r, LineEval er, std::vector<double>& out) const
    {
        const int sl = el.g != 0 ? sign(el.g) : sign(el.dg);  // just right of l
        const int sr = er.g != 0 ? sign(er.g) : -sign(er.dg); // just left of r
        if (sl == 0 || sr == 0)
            return; // g undefined at an end (NaN), or flat to the last bit there
        const double mid = l + 0.5 * (r - l);
        const LineEval em = eval(mid);
        if (!(em.dg + 1 > 0)) { // f^k does not increase: g decreases
            if (sl > 0 && sr < 0)
                out.push_back(solve(l, sl, r));
            return;
        }
        if (sl < 0 && sr > 0) { // one sign change in all: exactly one root
            out.push_back(solve(l, sl, r));
            return;
        }
        // A point where g increases splits the lap into its monotone pieces.
        std::optional<double> m;
        if (em.dg > 0)
            m = mid;
        else
            m = steepPoint(l, r);
        if (!m) { // (f^k)' <= 1 throughout: g does not increase
            if (sl > 0 && sr < 0)
                out.push_back(solve(l, sl, r));
            return;
        }
        const double p1 = el.dg >= 0 ? l : slopeOne(l, *m);
        const double p2 = er.dg >= 0 ? r : slopeOne(*m, r);
        const int s1 = p1 == l ? sl : sign(eval(p1).g);
        const int s2 = p2 == r ? sr : sign(eval(p2).g);
        if (p1 != l && s1 == 0)
            out.push_back(p1); // a double root, where the lap's pieces meet
        if (p2 != r && s2 == 0)
            out.push_back(p2);
        if (p1 != l && sl > 0 && s1 < 0)
            out.push_back(solve(l, sl, p1));
        if (s1 < 0 && s2 > 0)
            out.push_back(solve(p1, s1, p2));
        if (p2 != r && s2 > 0 && sr < 0)
            out.push_back(solve(p2, s2, r));
    }

private:
    static int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

    // The zero of g in (a, b), where g has the sign sa just right of a, the opposite
    // just left of b, and changes sign once between: Newton steps kept inside the
    // bracket, halving it whenever a step would leave it or gains too little.
    double solve(double a, int sa, double b) const
    {
        double lo = sa < 0 ? a : b, hi = sa < 0 ? b : a; // g(lo) < 0 < g(hi)
        double x = a + 0.5 * (b - a);
        double dxOld = std::fabs(b - a), dx = dxOld;
        LineEval e = eval(x);
        for (int i = 0; i < 200; ++i) {
            if (e.g == 0)
                return x;
            (e.g < 0 ? lo : hi) = x;
            const bool newton = std::isfinite(e.g) && std::isfinite(e.dg) && e.dg != 0 &&
                                (((x - hi) * e.dg - e.g) * ((x - lo) * e.dg - e.g) < 0) &&
                                std::fabs(2 * e.g) <= std::fabs(dxOld * e.dg);
            dxOld = dx;
            const double previous = x;
            if (newton) {
                dx = e.g / e.dg;
                x -= dx;
            } else {
                dx = 0.5 * (hi - lo);
                x = lo + dx;
            }
            if (x == previous || x == lo || x == hi)
                return x;
            if (std::fabs(dx) <= 2 * eps * std::fabs(x))
                return x;
            e = eval(x);
        }
        return x;
    }

    // A point of (l, r) where g' > 0, by a golden-section search for the largest
    // (f^k)', which has no interior minimum; none when its largest is not above 1.
    std::optional<double> steepPoint(double l, double r) const
    {
        constexpr double g = 0.6180339887498949;
        double a = l, b = r;
        double c = b - g * (b - a), d = a + g * (b - a);
        double fc = eval(c).dg, fd = eval(d).dg;
        for (int i = 0; i < 80 && b - a > 4 * eps * std::max(std::fabs(a), std::fabs(b)); ++i) {
            if (fc > 0)
                return c;
            if (fd > 0)
                return d;
            if (fc >= fd) {
                b = d, d = c, fd = fc;
                c = b - g * (b - a), fc = eval(c).dg;
            } else {
                a = c, c = d, fc = fd;
                d = a + g * (b - a), fd = eval(d).dg;
            }
        }
        return std::nullopt;
    }

    // Where g' changes sign between a and b (once, by the shape of (f^k)').
    double slopeOne(double a, double b) const
    {
        const int sa = sign(eval(a).dg);
        for (int i = 0; i < 80; ++i) {
            const double m = a + 0.5 * (b - a);
            if (m == a || m == b)
                break;
            const int s = sign(eval(m).dg);
            if (s == 0)
                return m;
            (s == sa ? a : b) = m;
        }
        return a + 0.5 * (b - a);
    }

public:
    // The steps of the map evaluated so far.
    qint64 steps() const { return steps_; }

private:
    const maps::Logistic& map_;
    int k_;
    mutable qint64 steps_ = 0;
};

// The points whose orbit meets 1/2 within k - 1 steps, level by level: the preimages
// under f of the previous level, x = (1 +- sqrt(1 - 4 y / a)) / 2.
class CriticalPoints {
public:
    explicit CriticalPoints(double a) : a_(a) {}

    // The critical points of f^k, once the levels up to k - 1 are added.
    const std::vector<double>& upTo(int k)
    {
        while (levels_ < k) {
            std::vector<double> next;
            if (levels_ == 0) {
                next.push_back(0.5);
            } else if (a_ != 0) {
                for (double y : last_) {
                    const double u = 1 - 4 * y / a_;
                    if (u < 0 || !std::isfinite(u))
                        continue;
                    const double s = std::sqrt(u);
                    // (1 - s) / 2 without its cancellation for small y: 1 - s^2 = 4 y / a.
                    next.push_back(2 * y / (a_ * (1 + s)));
                    if (s != 0)
                        next.push_back((1 + s) / 2);
                }
            }
            all_.insert(all_.end(), next.begin(), next.end());
            last_ = std::move(next);
            ++levels_;
        }
        std::sort(all_.begin(), all_.end());
        all_.erase(std::unique(all_.begin(), all_.end()), all_.end());
        return all_;
    }

private:
    double a_;
    int levels_ = 0;
    std::vector<double> last_, all_;
};

double nearestDistance(const std::vector<LineRoot>& roots, double x, const LineRoot** found)
{
    auto it = std::lower_bound(roots.begin(), roots.end(), x,
                               [](const LineRoot& r, double v) { return r.x < v; });
    double best = HUGE_VAL;
    for (auto j : {it, it == roots.begin() ? it : it - 1})
        if (j != roots.end() && std::fabs(j->x - x) < best) {
            best = std::fabs(j->x - x);
            *found = &*j;
        }
    return best;
}

// How far from a root y of f^d a computed root of f^k (d dividing k) may lie and still
// be y. A root of f^k comes with an error of some ulps times k (the rounding of f^k, about
// eps times its stretch, divided by the slope of g_k, its stretch less 1): 64 eps k
// covers it. Where the slope of g_k at y vanishes (the multiplier of y to the power k/d
// is 1: y at a bifurcation) the roots of g_k spread instead as the cube root of that
// rounding, divided by the slope where it is merely small.
double sameRadius(const LineRoot& y, int d, int k)
{
    const double noise = 64 * eps * k * std::max(1.0, std::fabs(y.x));
    const double slope = std::fabs(std::pow(y.slope, k / d) - 1);
    return std::max(noise, std::min(noise / slope, std::cbrt(noise)));
}

CycleReport logisticCycles(const maps::Logistic& map, const View& view, int n, Control& control)
{
    CycleReport report;
    report.dimension = 1;
    report.maxPeriod = n;
    const Box box(view);
    CriticalPoints critical(map.a);
    std::vector<std::vector<LineRoot>> roots(n + 1); // every root of f^k in the box
    for (int k = 1; k <= n; ++k) {
        if (!control.goOn(k - 1, n)) {
            report.cancelled = true;
            break;
        }
        const LogisticLevel level(map, k);
        // The laps within the box.
        const std::vector<double>& c = critical.upTo(k);
        std::vector<double> ends{box.xlo};
        for (auto it = std::upper_bound(c.begin(), c.end(), box.xlo);
             it != c.end() && *it < box.xhi; ++it)
            ends.push_back(*it);
        ends.push_back(box.xhi);
        std::vector<double> found;
        LineEval left = level.eval(ends[0]);
        if (left.g == 0)
            found.push_back(ends[0]);
        for (std::size_t i = 1; i < ends.size(); ++i) {
            if ((i & 1023) == 0 && control.cancelled()) {
                report.cancelled = true;
                break;
            }
            const LineEval right = level.eval(ends[i]);
            level.lapRoots(ends[i - 1], left, ends[i], right, found);
            if (right.g == 0)
                found.push_back(ends[i]);
            left = right;
        }
        if (report.cancelled)
            break;
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end(),
                                [](double a, double b) {
                                    return std::fabs(a - b) <=
                                           4 * eps * std::max(std::fabs(a), std::fabs(b));
                                }),
                    found.end());
        std::vector<LineRoot>& here = roots[k];
        for (double x : found)
            here.push_back({x, maps::iterateWithDerivative(map, x, k).derivative});
        report.steps += qint64(found.size()) * k;

        // Least period k: not a root of f^d for a divisor d of k.
        std::vector<char> done(here.size(), 0);
        for (std::size_t i = 0; i < here.size(); ++i) {
            const double x = here[i].x;
            for (int d = 1; d < k && !done[i]; ++d) {
                const LineRoot* y = nullptr;
                if (k % d == 0 && nearestDistance(roots[d], x, &y) < HUGE_VAL &&
                    std::fabs(y->x - x) <= sameRadius(*y, d, k))
                    done[i] = 1;
            }
        }
        // Each orbit once: from the first of its points not yet accounted for, each next
        // point one step from the last, put back on its root of f^k (the root found in
        // the view, or by Newton steps on g outside it), so that rounding never builds
        // up along the orbit (f can stretch an error fourfold a step), and marked.
        for (std::size_t i = 0; i < here.size(); ++i) {
            if (done[i])
                continue;
            done[i] = 1;
            QList<Pt> orbit{{here[i].x, 0}};
            double y = here[i].x;
            for (int j = 1; j < k; ++j) {
                const double q = maps::step(map, y);
                y = q;
                const LineRoot* r = nullptr;
                if (box.holdsX(q) &&
                    nearestDistance(here, q, &r) <= 1e-6 * std::max(1.0, std::fabs(q))) {
                    y = r->x;
                    done[r - here.data()] = 1;
                } else {
                    for (int t = 0; t < 4; ++t) {
                        const LineEval e = level.eval(y);
                        if (!(std::fabs(e.dg) > 1e-8) || !std::isfinite(e.g))
                            break;
                        const double next = y - e.g / e.dg;
                        const bool still = std::fabs(next - y) <= 2 * eps * std::fabs(y);
                        y = next;
                        if (still)
                            break;
                    }
                }
                orbit.append({y, 0});
            }
            double multiplier = 1;
            for (const Pt& p : orbit)
                multiplier *= maps::stepWithDerivative(map, p.x).derivative;
            report.steps += 2 * k - 1; // the orbit's steps and the multiplier's
            rotateToCanonical(orbit);
            Cycle cycle;
            cycle.period = k;
            cycle.points = orbit;
            cycle.multiplier = multiplier;
            cycle.kind = kindOfMultiplier(multiplier);
            report.cycles.append(cycle);
        }
        report.steps += level.steps();
    }
    control.progress(n, n);
    sortCycles(report.cycles);
    // An orbit reached twice (a point of it matched to no root by rounding) is kept
    // once: the same period and every point the same within rounding. Only the points
    // decide: two orbits may pass within 1e-12 of each other near the critical value.
    QList<Cycle> unique;
    for (const Cycle& c : report.cycles) {
        const double x = c.points.front().x;
        bool twice = false;
        for (auto u = unique.rbegin(); u != unique.rend() && !twice; ++u) {
            if (u->period != c.period ||
                std::fabs(u->points.front().x - x) > 1e-9 * std::max(1.0, std::fabs(x)))
                break;
            twice = true;
            for (int j = 0; j < c.period && twice; ++j) {
                const double p = c.points[j].x, q = u->points[j].x;
                twice = std::fabs(p - q) <= 64 * eps * c.period * std::max(1.0, std::fabs(p));
            }
        }
        if (!twice)
            unique.append(c);
    }
    report.cycles = unique;
    return report;
}

// ---------------------------------------------------------------------------------------
// Other plane maps: Newton's method on F(p) = f^k(p) - p from a grid of starts, each
// root found deflated away by the factor prod (1/|p - r|^2 + 1), so that later starts
// are driven to new roots; the deflated step is the plain Newton step d divided by
// 1 - w.d, w being the gradient of the factor's logarithm.

constexpr int gridSide = 24;
// The side of the grid of a map that commutes with the swap of x and y, whose starts
// are taken on one side of the diagonal only: about as many starts as the plain grid.
constexpr int symmetricGridSide = 34;

struct Orbit {
    QList<Pt> points; // from where it was found
    int period = 0;
};

template <class M> class PlaneSearch {
public:
    PlaneSearch(const M& map, const View& view) : map_(map), box_(view)
    {
        viewScale_ = std::max({std::fabs(view.xmin), std::fabs(view.xmax), std::fabs(view.ymin),
                               std::fabs(view.ymax)});
        scale_ = std::max(1.0, viewScale_);
    }

    // A root of F for f^k from the start s, away from the known roots.
    std::optional<Pt> newton(Pt s, int k, const std::vector<Pt>& known) const
    {
        Pt p = s;
        bool converged = false;
        for (int it = 0; it < 60 && !converged; ++it) {
            const auto d = plainStep(p, k);
            if (!d)
                return std::nullopt;
            double wd = 0;
            for (const Pt& r : known) {
                const double ex = p.x - r.x, ey = p.y - r.y, r2 = ex * ex + ey * ey;
                if (r2 == 0)
                    return std::nullopt;
                wd += -2 * (ex * d->x + ey * d->y) / (r2 * (1 + r2));
            }
            const double denominator = 1 - wd;
            if (!(std::fabs(denominator) > 1e-12))
                return std::nullopt;
            const Pt delta{d->x / denominator, d->y / denominator};
            p = {p.x + delta.x, p.y + delta.y};
            if (!finite(p) || norm(p) > 1e6 * scale_)
                return std::nullopt;
            converged = norm(delta) <= 1e-11 * std::max(1.0, norm(p));
        }
        if (!converged)
            return std::nullopt;
        // Plain Newton steps to the last bits, and the root must hold them.
        for (int it = 0; it < 4; ++it) {
            const auto d = plainStep(p, k);
            if (!d)
                return std::nullopt;
            p = {p.x + d->x, p.y + d->y};
            if (norm(*d) <= 4 * eps * std::max(1.0, norm(p)))
                return p;
        }
        const auto d = plainStep(p, k);
        if (!d || norm(*d) > 1e-10 * std::max(1.0, norm(p)))
            return std::nullopt;
        return p;
    }

    // A coordinate that is 0 but for rounding, far below what the view resolves, is 0,
    // as long as the point stays a root: (0, 0) rather than (-4.6e-41, -4.6e-41).
    Pt tidy(Pt p, int k) const
    {
        const double tiny = 1e-3 * eps * viewScale_;
        Pt q{std::fabs(p.x) <= tiny ? 0.0 : p.x, std::fabs(p.y) <= tiny ? 0.0 : p.y};
        if (q.x == p.x && q.y == p.y)
            return p;
        const auto d = plainStep(q, k);
        return d && norm(*d) <= 4 * eps * std::max(1.0, norm(q)) ? q : p;
    }

    // The orbit of a root of f^k, each point polished on f^k, and its least period.
    Orbit orbitOf(Pt p, int k) const
    {
        Orbit o;
        p = tidy(p, k);
        o.points.append(p);
        o.period = k;
        const double same = 1e-8 * std::max(1.0, norm(p));
        Pt q = p;
        for (int j = 1; j < k; ++j) {
            // One step from the last point, put back on its root of f^k before the
            // next, so that rounding does not build up along the orbit.
            q = maps::step(map_, q);
            ++steps_;
            for (int t = 0; t < 3; ++t) {
                const auto d = plainStep(q, k);
                if (!d || norm(*d) > 1e-6 * std::max(1.0, norm(q)))
                    break;
                q = {q.x + d->x, q.y + d->y};
            }
            if (norm(Pt{q.x - p.x, q.y - p.y}) <= same && k % j == 0) {
                o.period = j;
                break;
            }
            q = tidy(q, k);
            o.points.append(q);
        }
        o.points.resize(o.period);
        return o;
    }

    bool sameAs(Pt p, const std::vector<Pt>& known) const
    {
        const double same = 1e-8 * std::max(1.0, norm(p));
        return std::any_of(known.begin(), known.end(), [&](Pt r) {
            return norm(Pt{p.x - r.x, p.y - r.y}) <= same;
        });
    }

    const Box& box() const { return box_; }
    // The steps of the map evaluated so far.
    qint64 steps() const { return steps_; }

private:
    // The plain Newton step for F at p: -(J - I)^-1 (f^k(p) - p).
    std::optional<Pt> plainStep(Pt p, int k) const
    {
        steps_ += k;
        const maps::PlaneStep s = maps::iterateWithJacobian(map_, p, k);
        if (!finite(s.point) || !finite(s.jacobian))
            return std::nullopt;
        const double fx = s.point.x - p.x, fy = s.point.y - p.y;
        const double a = s.jacobian[0][0] - 1, b = s.jacobian[0][1];
        const double c = s.jacobian[1][0], d = s.jacobian[1][1] - 1;
        const double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det))
            return std::nullopt;
        const Pt step{-(d * fx - b * fy) / det, -(a * fy - c * fx) / det};
        if (!finite(step))
            return std::nullopt;
        return step;
    }

    const M& map_;
    Box box_;
    double viewScale_; // the largest coordinate of the view
    double scale_;     // that, or 1 if larger
    mutable qint64 steps_ = 0;
};

template <class M> CycleReport newtonCycles(const M& map, const View& view, int n, Control& control)
{
    CycleReport report;
    report.dimension = 2;
    report.maxPeriod = n;
    report.complete = false;
    const PlaneSearch<M> search(map, view);
    std::vector<std::vector<Orbit>> orbits(n + 1);
    const double x0 = std::min(view.xmin, view.xmax), y0 = std::min(view.ymin, view.ymax);
    const double w = std::fabs(view.xmax - view.xmin), h = std::fabs(view.ymax - view.ymin);
    // A map that commutes with the swap of x and y maps the swap of an orbit onto an
    // orbit of the same period, exact to the last bit: each orbit found brings its
    // mirror image at once. Newton's method then commutes with the swap too (the roots
    // deflated away are closed under it), so a start whose mirror is also a start of the
    // view finds nothing its mirror does not: only one of the two is taken, and the
    // starts saved go into a grid as much finer.
    const bool mirrored = maps::commutesWithSwap(map);
    const int side = mirrored ? symmetricGridSide : gridSide;
    const auto add = [&](Orbit o, std::vector<Pt>& known) {
        orbits[o.period].push_back(o);
        known.insert(known.end(), o.points.begin(), o.points.end());
        if (!mirrored)
            return;
        for (Pt& p : o.points)
            std::swap(p.x, p.y);
        if (!search.sameAs(o.points.front(), known)) {
            orbits[o.period].push_back(o);
            known.insert(known.end(), o.points.begin(), o.points.end());
        }
    };
    const auto inView = [&](Pt p) {
        return p.x >= x0 && p.x <= x0 + w && p.y >= y0 && p.y <= y0 + h;
    };
    for (int k = 1; k <= n && !report.cancelled; ++k) {
        // Every root of f^k known so far: the points of the orbits whose period divides k.
        std::vector<Pt> known;
        for (int d = 1; d <= k; ++d)
            if (k % d == 0)
                for (const Orbit& o : orbits[d])
                    known.insert(known.end(), o.points.begin(), o.points.end());
        for (int i = 0; i < side && !report.cancelled; ++i) {
            if (!control.goOn((k - 1) * side + i, n * side)) {
                report.cancelled = true;
                break;
            }
            for (int j = 0; j < side; ++j) {
                const Pt s{x0 + (i + 0.5) * w / side, y0 + (j + 0.5) * h / side};
                if (mirrored && s.x > s.y && inView({s.y, s.x}))
                    continue;
                const std::optional<Pt> p = search.newton(s, k, known);
                if (!p || search.sameAs(*p, known))
                    continue;
                const Orbit o = search.orbitOf(*p, k);
                if (o.period < k && search.sameAs(o.points.front(), known))
                    continue;
                add(o, known);
            }
        }
    }
    for (int d = 1; d <= n; ++d)
        for (const Orbit& o : orbits[d]) {
            if (!std::any_of(o.points.begin(), o.points.end(),
                             [&](Pt p) { return search.box().holds(p); }))
                continue;
            Cycle cycle;
            cycle.period = d;
            cycle.points = o.points;
            rotateToCanonical(cycle.points);
            const maps::PlaneStep s = maps::iterateWithJacobian(map, cycle.points.front(), d);
            report.steps += d;
            cycle.eigenvalues = eigenvalues(s.jacobian);
            cycle.kind = kindOfEigenvalues(cycle.eigenvalues[0], cycle.eigenvalues[1]);
            report.cycles.append(cycle);
        }
    report.steps += search.steps();
    control.progress(n, n);
    sortCycles(report.cycles);
    return report;
}

} // namespace

QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::Attrattivo:
        return QStringLiteral("attrattivo");
    case Kind::Repulsivo:
        return QStringLiteral("repulsivo");
    case Kind::Sella:
        return QStringLiteral("sella");
    case Kind::Neutro:
        break;
    }
    return QStringLiteral("neutro");
}

Kind kindOfMultiplier(double multiplier)
{
    const double m = std::fabs(multiplier);
    if (std::fabs(m - 1) <= neutralTolerance)
        return Kind::Neutro;
    return m < 1 ? Kind::Attrattivo : Kind::Repulsivo;
}

Kind kindOfEigenvalues(std::complex<double> l1, std::complex<double> l2)
{
    const double m1 = std::abs(l1), m2 = std::abs(l2);
    if (std::fabs(m1 - 1) <= neutralTolerance || std::fabs(m2 - 1) <= neutralTolerance)
        return Kind::Neutro;
    if (m1 < 1 && m2 < 1)
        return Kind::Attrattivo;
    if (m1 > 1 && m2 > 1)
        return Kind::Repulsivo;
    return Kind::Sella;
}

std::array<std::complex<double>, 2> eigenvalues(const Matrix2& m)
{
    const double half = 0.5 * (m[0][0] + m[1][1]);
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double diff = 0.5 * (m[0][0] - m[1][1]);
    // (trace/2)^2 - det, written so that it does not cancel for nearly equal roots.
    const double disc = diff * diff + m[0][1] * m[1][0];
    if (disc < 0) {
        const double im = std::sqrt(-disc);
        return {{{half, im}, {half, -im}}};
    }
    const double s = std::sqrt(disc);
    const double big = half + std::copysign(s, half);
    const double small = big != 0 ? det / big : half - s;
    return {{std::max(big, small), std::min(big, small)}};
}

QString degenerateText(const Degenerate& d)
{
    const QString power =
        d.period == 1 ? QStringLiteral("A") : QStringLiteral("A^%1").arg(d.period);
    switch (d.shape) {
    case Degenerate::EveryPoint:
        return d.period == 1
                   ? QStringLiteral("ogni punto è fisso")
                   : QStringLiteral("ogni punto è periodico: f^%1 è l'identità").arg(d.period);
    case Degenerate::Line:
        return d.period == 1 ? QStringLiteral("I − A singolare: una retta di punti fissi")
                             : QStringLiteral("I − %1 singolare: una retta di punti fissi di f^%2")
                                   .arg(power)
                                   .arg(d.period);
    case Degenerate::NoPoint:
        break;
    }
    return d.period == 1 ? QStringLiteral("I − A singolare: nessun punto fisso")
                         : QStringLiteral("I − %1 singolare: nessun punto di periodo %2")
                               .arg(power)
                               .arg(d.period);
}

CycleReport findCycles(const maps::Logistic& map, const View& view, int maxPeriod, Control& control)
{
    return logisticCycles(map, view, clampPeriod(maxPeriod), control);
}

CycleReport findCycles(const maps::Linear& map, const View& view, int maxPeriod, Control& control)
{
    return affineLineCycles(map, view, clampPeriod(maxPeriod), control);
}

CycleReport findCycles(const maps::Affine& map, const View& view, int maxPeriod, Control& control)
{
    return affinePlaneCycles(map, view, clampPeriod(maxPeriod), control);
}

CycleReport findCycles(const maps::Rotation& map, const View& view, int maxPeriod, Control& control)
{
    return affinePlaneCycles(map, view, clampPeriod(maxPeriod), control);
}

CycleReport findCycles(const maps::CoupledLogistic& map, const View& view, int maxPeriod,
                       Control& control)
{
    return newtonCycles(map, view, clampPeriod(maxPeriod), control);
}

CycleReport findCycles(const maps::Quadratic& map, const View& view, int maxPeriod,
                       Control& control)
{
    return newtonCycles(map, view, clampPeriod(maxPeriod), control);
}

CycleReport findCycles(const AnyMap& map, const View& view, int maxPeriod, Control& control)
{
    return std::visit([&](const auto& m) { return findCycles(m, view, maxPeriod, control); }, map);
}

} // namespace lab
