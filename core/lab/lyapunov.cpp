/*
 * Estimates the Lyapunov exponents of an orbit, dispatching on the map's dimension to a line or a
 * plane routine. Each first runs the transient unmeasured, then steps with the derivative or
 * Jacobian, summing log stretches. Every `every` steps the running means go into the series;
 * cancellation is checked, and progress told in thousandths, every checkEvery steps. A point that
 * leaves the finite numbers ends the orbit and is recorded in escapedAt.
 */
#include "lyapunov.h"

#include "maps/dual.h"

#include <cmath>

namespace lab {

namespace {

using Pt = maps::Point<double>;

// How often the cancel flag is looked at and progress told, in steps.
constexpr qint64 checkEvery = 1 << 14;

qint64 sampleInterval(const LyapunovSettings& s)
{
    // Steps between samples, never below 1; samples below 1 count as 1. Example: 100000 steps over
    // 1000 samples gives 100; 500 steps over 1000 samples gives 0, raised to 1.
    return std::max<qint64>(1, s.steps / std::max(1, s.samples));
}

template <class M> LyapunovResult lineExponent(const M& map, const LyapunovSettings& s, Control& c)
{
    LyapunovResult r;
    r.dimension = 1;
    double x = s.start.x;
    for (qint64 i = 1; i <= s.transient; ++i) {
        // Looked at only on multiples of 16384, so a shorter transient runs to its end
        // uncancelled.
        if (i % checkEvery == 0 && c.cancelled()) {
            r.cancelled = true;
            return r;
        }
        const double next = maps::step(map, x);
        if (!std::isfinite(next)) {
            // An escape in the transient leaves measured at 0 and the series empty, and tells no
            // final progress.
            r.escapedAt = i;
            r.lambda1 = std::nan("");
            return r;
        }
        x = next;
    }
    const qint64 every = sampleInterval(s);
    double sum = 0;
    qint64 n = 0;
    while (n < s.steps) {
        if ((n + 1) % checkEvery == 0) {
            // Progress in thousandths of the measured steps; n * 1000 is formed in qint64, so it
            // does not overflow int first.
            if (!c.goOn(int(n * 1000 / s.steps), 1000)) {
                r.cancelled = true;
                break;
            }
        }
        const maps::LineStep next = maps::stepWithDerivative(map, x);
        if (!std::isfinite(next.x)) {
            // Counted from the start point, transient included; the sums keep only the n steps
            // before the escape.
            r.escapedAt = s.transient + n + 1;
            break;
        }
        // A zero derivative adds minus infinity, which the sum then keeps, so lambda1 becomes
        // minus infinity.
        sum += std::log(std::fabs(next.derivative));
        x = next.x;
        ++n;
        if (n % every == 0)
            r.series.append({n, sum / double(n), 0.0});
    }
    r.measured = n;
    r.lambda1 = n > 0 ? sum / double(n) : std::nan("");
    // Told even after a cancel or an escape, so the watcher sees the end.
    c.progress(1000, 1000);
    return r;
}

template <class M>
LyapunovResult planeExponents(const M& map, const LyapunovSettings& s, Control& c)
{
    LyapunovResult r;
    r.dimension = 2;
    Pt p = s.start;
    for (qint64 i = 1; i <= s.transient; ++i) {
        if (i % checkEvery == 0 && c.cancelled()) {
            r.cancelled = true;
            return r;
        }
        const Pt next = maps::step(map, p);
        if (!std::isfinite(next.x) || !std::isfinite(next.y)) {
            r.escapedAt = i;
            r.lambda1 = r.lambda2 = std::nan("");
            return r;
        }
        p = next;
    }
    const qint64 every = sampleInterval(s);
    // The orthonormal tangent vectors, at an angle to the axes: a vector along an axis
    // may lie in an invariant direction of the map (a triangular matrix) and stay there.
    Pt u{0.8, 0.6}, v{-0.6, 0.8};
    double sum1 = 0, sum2 = 0;
    qint64 n = 0;
    while (n < s.steps) {
        if ((n + 1) % checkEvery == 0) {
            if (!c.goOn(int(n * 1000 / s.steps), 1000)) {
                r.cancelled = true;
                break;
            }
        }
        const maps::PlaneStep next = maps::stepWithJacobian(map, p);
        if (!std::isfinite(next.point.x) || !std::isfinite(next.point.y)) {
            r.escapedAt = s.transient + n + 1;
            break;
        }
        const maps::Matrix2& j = next.jacobian;
        const Pt ju{j[0][0] * u.x + j[0][1] * u.y, j[1][0] * u.x + j[1][1] * u.y};
        const Pt jv{j[0][0] * v.x + j[0][1] * v.y, j[1][0] * v.x + j[1][1] * v.y};
        // Gram-Schmidt: R's diagonal is the stretch of the first vector and that of
        // the second across it.
        const double r11 = std::hypot(ju.x, ju.y);
        // A vanished or overflowing stretch enters both sums alike, and u and v keep their old
        // directions for the next step.
        if (r11 == 0 || !std::isfinite(r11)) {
            sum1 += std::log(r11);
            sum2 += std::log(r11);
        } else {
            u = {ju.x / r11, ju.y / r11};
            const double along = u.x * jv.x + u.y * jv.y;
            const Pt w{jv.x - along * u.x, jv.y - along * u.y};
            const double r22 = std::hypot(w.x, w.y);
            // The sums of ln r11 and ln r22 are the logarithms of R's diagonal, giving lambda1 and
            // lambda2 in that order.
            sum1 += std::log(r11);
            sum2 += std::log(r22);
            // A collapsed plane (a singular Jacobian) leaves the direction across u.
            v = r22 != 0 && std::isfinite(r22) ? Pt{w.x / r22, w.y / r22} : Pt{-u.y, u.x};
        }
        p = next.point;
        ++n;
        if (n % every == 0)
            r.series.append({n, sum1 / double(n), sum2 / double(n)});
    }
    r.measured = n;
    r.lambda1 = n > 0 ? sum1 / double(n) : std::nan("");
    r.lambda2 = n > 0 ? sum2 / double(n) : std::nan("");
    c.progress(1000, 1000);
    return r;
}

} // namespace

LyapunovResult lyapunov(const AnyMap& map, const LyapunovSettings& settings, Control& control)
{
    return std::visit(
        [&](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (M::dimension == 1)
                return lineExponent(m, settings, control);
            else
                return planeExponents(m, settings, control);
        },
        map);
}

} // namespace lab
