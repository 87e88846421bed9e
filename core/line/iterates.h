#pragma once

// What the logistic explorer computes over the line-map explorer, as pure functions of a
// map: the graph of the k-th iterate f^k, the iterates of a value (the horizontal lines
// of the vertex in the time series), and one column of a bifurcation sweep with the
// sweep's columns. The program draws what these compute; its tests call them as they
// are, and bench_bifurcation runs its bare loop over the sweep's columns.

#include "orbit.h"

#include "display/checked.h"
#include "display/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace line {

// f^k(x): f once, then k - 1 more times on a 16-bit count, so that any k <= 1 gives f
// itself. k - 1 overflows for k = -32768.
template <typename Map> double nthIterate(Map&& f, double x, std::int16_t k)
{
    const std::int16_t more = display::checkedAdd(k, std::int16_t(-1));
    double y = f(x);
    for (int i = 1; i <= more; ++i)
        y = f(y);
    return y;
}

// The graph of f^k as drawn after the graph of f: a first dot at xmin, then a line to
// each sample, xmin itself and every sample of f's graph; a sample that cannot be drawn
// is left out, as in f's graph. k - 1 is counted before any sample, so that k = -32768
// fails as the order it is rather than leaving out every sample.
template <typename Map> Curve iterateGraph(Map&& f, double xmin, double xmax, std::int16_t k)
{
    (void)display::checkedAdd(k, std::int16_t(-1));
    Curve curve = sampleGraph([&](double x) { return nthIterate(f, x, k); }, xmin, xmax);
    if (!curve.empty())
        curve.insert(curve.begin(), curve.front());
    return curve;
}

// The first n values of the orbit of c: c, f(c), f(f(c)), ...; none when n <= 0.
template <typename Map> std::vector<double> orbitValues(Map&& f, double c, std::int16_t n)
{
    std::vector<double> values;
    for (int i = 1; i <= n; ++i) {
        values.push_back(c);
        if (i < n)
            c = f(c);
    }
    return values;
}

// The columns of a bifurcation sweep: 1500 from amin towards amax, the parameter a a
// running sum of the step fixed when the sweep starts. The end is given at every column,
// so that an end typed during a sweep takes effect at the next one. Equal ends, or a
// step too small to move the sum at the range's magnitude, make no columns: such a sweep
// would never reach its end.
class SweepColumns {
public:
    SweepColumns(double amin, double amax)
        : step_((display::Real(amax) - amin).value() / 1500.0), first_(amin),
          empty_(!display::sumMoves(amin, amax, step_))
    {}

    bool empty() const { return empty_; }
    double first() const { return first_; }
    // Moves a on to the next column's parameter; false when that has passed amax in the
    // step's direction, or when the sum has stopped moving.
    bool next(double& a, double amax) const
    {
        const double after = a + step_;
        if (after == a)
            return false;
        a = after;
        return step_ > 0.0 ? a <= amax : a >= amax;
    }

private:
    double step_, first_;
    bool empty_;
};

namespace detail {

struct NoMark {
    void operator()(double) const {}
};

// Up to n steps of f from x, ending with the first value beyond `bound`. Returns the
// steps run, that one included, and leaves x at the last value; each value within the
// bound goes to a copy of `mark`. Kept out of line, so that the loop has no call in it;
// the copies of the map and of `mark` are the loop's own, so that their state (the
// parameter among it) stays in registers instead of being read again after every store
// a mark makes.
template <typename Map, typename Mark>
[[gnu::noinline]] std::int64_t runSteps(const Map& f, double& x, std::int64_t n, double bound,
                                        const Mark& markGiven)
{
    Mark mark = markGiven;
    const Map map = f;
    double y = x;
    std::int64_t k = 0;
    while (k < n) {
        y = map(y);
        ++k;
        if (std::fabs(y) > bound)
            break;
        mark(y);
    }
    x = y;
    return k;
}

} // namespace detail

// One column of the sweep, from x0 at its own parameter (in `f`): a transient of
// `transient` steps not drawn, then up to `points` steps whose values go to `mark(x)`
// in order. An orbit leaving |x| <= bound ends the loop it is in; a column whose orbit
// escaped before the transient's last step draws nothing, one that escaped at that very
// step enters the drawing loop, whose first value is tested before it is drawn. A very
// long column asks `goOn()` every few million steps whether to go on (a hand-over keeps
// the windows live there); false ends the column. `mark` should make no calls, so that
// the loop keeps the orbit in registers; it is copied for each run of steps (a hand-over
// may change it between runs), so what it gathers must live behind a pointer or
// reference. Returns the values given to `mark`.
template <typename Map, typename Mark, typename GoOn>
std::int64_t bifurcationColumn(const Map& f, double x0, std::int32_t transient, std::int32_t points,
                               double bound, Mark&& mark, GoOn&& goOn)
{
    constexpr std::int64_t batch = std::int64_t(1) << 22;
    double x = x0;
    const detail::NoMark noMark;
    std::int64_t i = 1; // the transient's step about to run, or the one that escaped
    while (i <= transient) {
        const std::int64_t k = detail::runSteps(
            f, x, std::min<std::int64_t>(std::int64_t(transient) - i + 1, batch), bound, noMark);
        if (std::fabs(x) > bound) {
            i += k - 1;
            break;
        }
        i += k;
        if (i <= transient && !goOn())
            return 0;
    }
    if (i < transient)
        return 0;

    std::int64_t marked = 0;
    for (std::int64_t j = 0; j < points;) {
        const std::int64_t k = detail::runSteps(
            f, x, std::min<std::int64_t>(std::int64_t(points) - j, batch), bound, mark);
        const bool escaped = std::fabs(x) > bound;
        marked += escaped ? k - 1 : k;
        j += k;
        if (escaped || (j < points && !goOn()))
            break;
    }
    return marked;
}

} // namespace line
