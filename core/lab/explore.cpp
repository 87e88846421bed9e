/*
 * Draws the explorer's pictures of a map: bifurcation diagrams (hits per pixel, with an optional
 * Lyapunov exponent per column), branches of periodic orbits along the swept parameter,
 * escape-time pictures of plane maps and phase portraits. Each picture is a flat row-major vector,
 * built only when pictureSize accepts its size; columns and rows stand at pixel centres given by
 * columnCentre and rowCentre. Bifurcation and escape split their work into units for runParallel,
 * running the vector kernels where the map has a kernel kind and a kernel set is given, and the
 * scalar definitions (walkColumn, escapeStepOf) otherwise. A Control is asked along the way; a
 * stop leaves `complete` false with whatever was drawn.
 */
#include "explore.h"

#include "explorekernels.h"
#include "parallel.h"

#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace lab {

using geometry::View;

namespace {

using Pt = maps::Point<double>;

// How many steps of one orbit run between two looks at the stop flag or the control.
constexpr qint64 stopEvery = 1 << 12;

// The marker for an exponent not computed: the orbit left the numbers, no step was drawn, or
// exponents were not asked for.
double notANumber() { return std::numeric_limits<double>::quiet_NaN(); }

// Both coordinates must be finite; an infinite or NaN coordinate ends an orbit.
bool finite(const Pt& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool pictureSize(int columns, int rows)
{
    // The product is taken in qint64 so that two large sides cannot overflow int before being
    // checked against maxPicturePixels; zero or negative sides fail.
    return columns > 0 && rows > 0 && columns <= maxPictureSide && rows <= maxPictureSide &&
           qint64(columns) * rows <= maxPicturePixels;
}

// ---- The maps' parameters by name -----------------------------------------------------

// The position of the parameter called `name` in the map's `parameters`, or -1.
int parameterIndex(const AnyMap& map, const QString& name)
{
    // Counts each parameter in the map's order; only the first name that matches is kept, so a
    // repeated name resolves to its earliest position.
    return std::visit(
        [&](const auto& m) {
            int i = 0, found = -1;
            std::decay_t<decltype(m)>::parameters(m, [&](const char* n, const double&) {
                if (found < 0 && name == QLatin1String(n))
                    found = i;
                ++i;
            });
            return found;
        },
        map);
}

template <class M> M withParameter(M m, int index, double value)
{
    // The map arrives by value, so only the copy changes; an index out of range leaves it as it
    // was.
    int i = 0;
    M::parameters(m, [&](const char*, double& v) {
        if (i++ == index)
            v = value;
    });
    return m;
}

// The map's parameters in the order of its `parameters`, as the kernels take them.
template <class M> void parameterArray(const M& m, double (&out)[kernels::maxParameters])
{
    // Parameters past kernels::maxParameters are dropped, and slots of `out` past the map's count
    // are left as they were.
    int i = 0;
    M::parameters(m, [&](const char*, const double& v) {
        if (i < kernels::maxParameters)
            out[i++] = v;
    });
}

// The vector kernels' name for a map; none for the rotation, which runs the scalar
// definition on the threads.
template <class M> std::optional<kernels::MapKind> kindOf(const M&)
{
    using K = kernels::MapKind;
    // Chosen at compile time; a type not listed yields no kind, which sends bifurcation and escape
    // to the scalar path.
    if constexpr (std::is_same_v<M, maps::Logistic>)
        return K::Logistic;
    else if constexpr (std::is_same_v<M, maps::Linear>)
        return K::Linear;
    else if constexpr (std::is_same_v<M, maps::Quadratic>)
        return K::Quadratic;
    else if constexpr (std::is_same_v<M, maps::CoupledLogistic>)
        return K::CoupledLogistic;
    else if constexpr (std::is_same_v<M, maps::Affine>)
        return K::Affine;
    else
        return std::nullopt;
}

// ---- The scalar definition of a column ------------------------------------------------

// Runs one column of the diagram from `start`: the transient, then `dots` steps, each new
// point's plotted coordinate handed to `draw`, until the orbit leaves the numbers (a
// point with a coordinate that is no finite number, itself not drawn). Returns the
// largest Lyapunov exponent over the drawn steps when `exponents` (NaN when the orbit left
// the numbers, or when no step was drawn), NaN otherwise. `stop()` is asked every few
// thousand steps; when it says yes, `stopped` is set and the column ends there.
template <class M, class Draw, class Stop>
double walkColumn(const M& map, Pt start, int coordinate, qint64 transient, qint64 dots,
                  bool exponents, Draw&& draw, Stop&& stop, bool& stopped)
{
    stopped = false;
    // stop() is asked only when i is one below a multiple of stopEvery (4095, 8191, ...), a cheap
    // mask test because stopEvery is a power of two; the check comes before the step, so a stopped
    // column returns NaN.
    const auto stopNow = [&](qint64 i) {
        if ((i & (stopEvery - 1)) == stopEvery - 1 && stop()) {
            stopped = true;
            return true;
        }
        return false;
    };
    // Shared with bringBack and exponentOf along the drawn steps; it starts at zero for each
    // column.
    std::int64_t growth = 0;
    if constexpr (M::dimension == 1) {
        double x = start.x;
        // The transient neither draws nor follows the tangent.
        for (qint64 i = 0; i < transient; ++i) {
            if (stopNow(i))
                return notANumber();
            x = maps::step(map, x);
            if (!std::isfinite(x))
                return notANumber();
        }
        // The line map's tangent starts at 1 and is carried through the drawn steps only.
        double m = 1.0;
        for (qint64 i = 0; i < dots; ++i) {
            if (stopNow(i))
                return notANumber();
            // Without exponents only the point moves, so the tangent costs nothing when not asked
            // for.
            if (exponents) {
                maps::stepWithTangent(map, x, m);
                kernels::bringBack(m, growth);
            } else {
                x = maps::step(map, x);
            }
            // A non-finite point is not drawn and makes the whole column's exponent NaN, though
            // the values drawn before it stay.
            if (!std::isfinite(x))
                return notANumber();
            draw(x);
        }
        return exponents ? kernels::exponentOf(m, growth, dots) : notANumber();
    } else {
        Pt p = start;
        for (qint64 i = 0; i < transient; ++i) {
            if (stopNow(i))
                return notANumber();
            p = maps::step(map, p);
            if (!finite(p))
                return notANumber();
        }
        // Starts from the tangent the kernels name, so the scalar path and the vector kernels
        // begin alike.
        Pt v{kernels::tangentX0, kernels::tangentY0};
        for (qint64 i = 0; i < dots; ++i) {
            if (stopNow(i))
                return notANumber();
            if (exponents) {
                maps::stepWithTangent(map, p, v);
                kernels::bringBackPlane(v.x, v.y, growth);
            } else {
                p = maps::step(map, p);
            }
            if (!finite(p))
                return notANumber();
            // Coordinate 1 plots y; any other value plots x.
            draw(coordinate == 1 ? p.y : p.x);
        }
        return exponents ? kernels::exponentOfPlane(v.x, v.y, growth, dots) : notANumber();
    }
}

// Where a drawn value falls: row floor((ymax - v) * scale) of `rows`, or none.
struct Rows {
    // scale = rows / height; e.g. a view from -1 to 1 with 200 rows gives scale 100, so v = 0.5
    // falls in row floor((1 - 0.5) * 100) = 50.
    double ymax, scale;
    int rows;
    Rows(const View& view, int rows)
        : ymax(view.ymax), scale(double(rows) / (view.ymax - view.ymin)), rows(rows)
    {}
    // The row, or -1.
    int of(double v) const
    {
        const double t = (ymax - v) * scale;
        // v = ymax gives row 0; v = ymin gives t = rows and is rejected, as is NaN, which fails
        // both comparisons.
        return t >= 0.0 && t < double(rows) ? int(t) : -1;
    }
};

// The order in which `count` neighbouring units of a picture (columns, blocks of
// columns) are handed out to `threads` threads: those taken at about the same time lie
// about count / threads apart, so that no two threads write the same cache lines of the
// picture at once (each unit's columns share every row's line with its neighbours').
std::vector<int> apartOrder(int count, int threads)
{
    // E.g. count 10, threads 3: spread 3, span 4, order 0 4 8 1 5 9 2 6 3 7, so the first three
    // units handed out lie four apart.
    std::vector<int> order;
    order.reserve(std::size_t(std::max(0, count)));
    // spread is at least 1 and at most count; span = ceil(count / spread), and a count of zero or
    // less gives an empty order.
    const int spread = std::max(1, std::min(threads, count));
    const int span = (count + spread - 1) / std::max(1, spread);
    for (int r = 0; r < span; ++r)
        for (int q = 0; q < spread; ++q)
            if (const int u = q * span + r; u < count)
                order.push_back(u);
    return order;
}

// Negative counts in the request count as zero steps.
qint64 drawnSteps(const BifurcationRequest& r) { return std::max(0, r.dots); }
qint64 transientSteps(const BifurcationRequest& r) { return std::max<qint64>(0, r.transient); }

// One column of the request at parameter `value` (the parameter at `index`), by the
// scalar definition: each drawn value to `draw`; returns the column's exponent.
template <class Draw, class Stop>
double scalarColumn(const BifurcationRequest& r, int index, double value, Draw&& draw, Stop&& stop,
                    bool& stopped)
{
    return std::visit(
        [&](const auto& m) {
            // Each column runs on its own copy of the map with the swept parameter set, so columns
            // on different threads share no map object.
            return walkColumn(withParameter(m, index, value), r.start, r.coordinate,
                              transientSteps(r), drawnSteps(r), r.exponents, draw, stop, stopped);
        },
        r.map);
}

BifurcationPicture emptyBifurcation(const BifurcationRequest& r)
{
    BifurcationPicture picture;
    // On a rejected size the picture is returned untouched; callers test columns == 0 and stop
    // there.
    if (!pictureSize(r.columns, r.rows))
        return picture;
    picture.columns = r.columns;
    picture.rows = r.rows;
    // Row j, column i lives at j * columns + i.
    picture.hits.assign(std::size_t(r.columns) * std::size_t(r.rows), 0);
    if (r.exponents)
        picture.exponents.assign(std::size_t(r.columns), notANumber());
    return picture;
}

// ---- The escape test ------------------------------------------------------------------

template <class M> int escapeStepOf(const M& map, const EscapeRequest& r, double x, double y)
{
    if constexpr (M::dimension == 1) {
        (void)map, (void)r, (void)x, (void)y;
        // A line map has no escape picture: every pixel counts 0.
        return 0;
    } else {
        const int most = std::clamp(r.maxSteps, 0, maxEscapeSteps);
        // The escape test is |x| + |y| > limit.
        const auto outside = [&](const Pt& q) { return std::fabs(q.x) + std::fabs(q.y) > r.limit; };
        Pt p{x, y};
        for (int round = 0; round < most; ++round) {
            const Pt n = maps::step(map, p);
            // With testBeforeStep the point before the step is tested, else the new one; the count
            // is round + 1 either way, so 0 means no escape within `most` steps, and a start
            // already outside gives 1 when tested before the step.
            if (outside(r.testBeforeStep ? p : n))
                return round + 1;
            p = n;
        }
        return 0;
    }
}

EscapePicture emptyEscape(const EscapeRequest& r)
{
    EscapePicture picture;
    if (!pictureSize(r.columns, r.rows))
        return picture;
    picture.columns = r.columns;
    picture.rows = r.rows;
    picture.steps.assign(std::size_t(r.columns) * std::size_t(r.rows), 0);
    return picture;
}

} // namespace

namespace {

// The offset of the centre of pixel k of n over an extent, from the extent's start.
double centreOffset(double extent, int n, int k)
{
    // (k + 0.5) * extent is divided by n afterwards; only when that product overflows while extent
    // itself is finite is extent divided first. E.g. extent 2, n 4, k 1: 1.5 * 2 / 4 = 0.75.
    const double scaled = (double(k) + 0.5) * extent;
    if (std::isfinite(scaled) || !std::isfinite(extent))
        return scaled / double(n);
    return (double(k) + 0.5) * (extent / double(n));
}

// The pixel of n over an extent that holds the given offset from the extent's start.
int pixelAt(double offset, double extent, int n)
{
    if (n < 1)
        return 0;
    // t = offset * n / extent, retried in the other order when that overflows; e.g. offset 0.75,
    // extent 2, n 4 gives t = 1.5, pixel 1.
    double t = offset * (double(n) / extent);
    if (!std::isfinite(t))
        t = offset / extent * double(n);
    // Unlike Rows::of, values outside are clamped, not rejected: negative or NaN t gives pixel 0,
    // t at or past n gives n - 1.
    if (!(t >= 0.0))
        return 0;
    return t < double(n) ? int(t) : n - 1;
}

} // namespace

double columnCentre(const View& view, int columns, int i)
{
    return view.xmin + centreOffset(view.xmax - view.xmin, columns, i);
}

double rowCentre(const View& view, int rows, int j)
{
    // Rows run downwards from ymax, so row 0 is the top of the view.
    return view.ymax - centreOffset(view.ymax - view.ymin, rows, j);
}

int columnAt(const View& view, int columns, double x)
{
    return pixelAt(x - view.xmin, view.xmax - view.xmin, columns);
}

int rowAt(const View& view, int rows, double y)
{
    // Measured down from ymax, matching rowCentre.
    return pixelAt(view.ymax - y, view.ymax - view.ymin, rows);
}

// ---- Bifurcation diagram -------------------------------------------------------------

std::vector<double> bifurcationColumn(const BifurcationRequest& request, double value)
{
    std::vector<double> out;
    const int index = parameterIndex(request.map, request.parameter);
    // An unknown parameter name gives an empty list.
    if (index < 0)
        return out;
    BifurcationRequest r = request;
    // Exponents are off and the stop never fires, so the whole column runs and its values come
    // back unbinned, in orbit order.
    r.exponents = false;
    bool stopped = false;
    scalarColumn(
        r, index, value, [&](double v) { out.push_back(v); }, [] { return false; }, stopped);
    return out;
}

BifurcationPicture bifurcationScalar(const BifurcationRequest& request, Control& control)
{
    BifurcationPicture picture = emptyBifurcation(request);
    const int index = parameterIndex(request.map, request.parameter);
    if (picture.columns == 0 || index < 0)
        return picture;
    const Rows rows(request.view, request.rows);
    const int columns = picture.columns;
    // Single-threaded: goOn is asked once per column, and control.cancelled() inside long columns
    // through scalarColumn.
    for (int i = 0; i < columns; ++i) {
        if (!control.goOn(i, columns)) {
            picture.complete = false;
            return picture;
        }
        bool stopped = false;
        const double lambda = scalarColumn(
            request, index, columnCentre(request.view, columns, i),
            [&](double v) {
                const int j = rows.of(v);
                // Hits go straight into the picture, so a column stopped midway keeps the hits
                // drawn before the stop.
                if (j >= 0)
                    ++picture.hits[std::size_t(j) * std::size_t(columns) + std::size_t(i)];
            },
            [&] { return control.cancelled(); }, stopped);
        if (stopped) {
            picture.complete = false;
            return picture;
        }
        if (request.exponents)
            picture.exponents[std::size_t(i)] = lambda;
    }
    // The final progress report is made only when every column ran.
    control.progress(columns, columns);
    return picture;
}

BifurcationPicture kernels::bifurcation(const BifurcationRequest& request, Control& control,
                                        const Kernels* kernels, int threads)
{
    BifurcationPicture picture = emptyBifurcation(request);
    const int index = parameterIndex(request.map, request.parameter);
    if (picture.columns == 0 || index < 0)
        return picture;
    const int columns = picture.columns, rows = picture.rows;
    const std::size_t stride = std::size_t(columns);
    std::vector<double> values(stride);
    // The parameter values are computed once, so both paths and every thread sweep the same column
    // centres.
    for (int i = 0; i < columns; ++i)
        values[std::size_t(i)] = columnCentre(request.view, columns, i);
    const Rows bins(request.view, rows);

    const std::optional<MapKind> kind =
        std::visit([](const auto& m) { return kindOf(m); }, request.map);
    // Each thread's counters for the block it runs, rows + 1 rows of the block's width.
    std::vector<std::vector<std::uint32_t>> scratch(std::size_t(std::max(1, threads)));

    // The vector path needs both a kernel set and a map kind; otherwise the scalar path below
    // runs.
    if (kernels && kind) {
        const int width = kernels->width;
        ColumnBlock common;
        common.kind = *kind;
        std::visit([&](const auto& m) { parameterArray(m, common.parameters); }, request.map);
        common.swept = index;
        common.x0 = request.start.x;
        common.y0 = request.start.y;
        common.coordinate = request.coordinate;
        common.transient = transientSteps(request);
        common.dots = drawnSteps(request);
        common.ymax = bins.ymax;
        common.scale = bins.scale;
        common.rows = rows;
        // Blocks of `width` columns, the last possibly narrower: e.g. 1001 columns at width 4 give
        // 251 blocks, the last holding one column.
        const int units = (columns + width - 1) / width;
        const std::vector<int> order = apartOrder(units, threads);
        picture.complete = runParallel(
            units, threads, control, [&](int taken, int worker, const std::atomic<bool>& stop) {
                const int unit = order[std::size_t(taken)];
                // Zeroed once: each block leaves its counters zero again.
                std::vector<std::uint32_t>& hits = scratch[std::size_t(worker)];
                if (hits.empty())
                    hits.assign(std::size_t(rows + 1) * std::size_t(width), 0);
                const int i0 = unit * width;
                ColumnBlock block = common;
                block.values = values.data() + i0;
                block.count = std::min(width, columns - i0);
                block.hits = hits.data();
                // Both pointers are offset to the block's first column; exponents are null when
                // not asked for.
                block.exponents = request.exponents ? picture.exponents.data() + i0 : nullptr;
                block.stop = &stop;
                // The block writes row j of its columns at j * stride from here.
                block.picture = picture.hits.data() + i0;
                block.stride = stride;
                const bool ended = kernels->columns(block);
                return ended;
            });
        return picture;
    }

    // The scalar definition, column by column on the threads.
    const std::vector<int> order = apartOrder(columns, threads);
    picture.complete = runParallel(
        columns, threads, control, [&](int taken, int worker, const std::atomic<bool>& stop) {
            const int i = order[std::size_t(taken)];
            std::vector<std::uint32_t>& hits = scratch[std::size_t(worker)];
            // Zeroed for every column; the scratch is reused across the columns a worker takes.
            hits.assign(std::size_t(rows), 0);
            bool stopped = false;
            const double lambda = scalarColumn(
                request, index, values[std::size_t(i)],
                [&](double v) {
                    const int j = bins.of(v);
                    if (j >= 0)
                        ++hits[std::size_t(j)];
                },
                [&] { return stop.load(std::memory_order_relaxed); }, stopped);
            if (stopped)
                return false;
            // One column's writes are spread one per row, stride apart, which is why columns are
            // handed out apartOrder-wise.
            for (int j = 0; j < rows; ++j)
                picture.hits[std::size_t(j) * stride + std::size_t(i)] = hits[std::size_t(j)];
            if (request.exponents)
                picture.exponents[std::size_t(i)] = lambda;
            return true;
        });
    return picture;
}

BifurcationPicture bifurcation(const BifurcationRequest& request, Control& control)
{
    // Uses the best kernel set found and the explorer's thread count.
    return kernels::bifurcation(request, control, &kernels::best(), exploreThreads());
}

// ---- Periodic orbits along the parameter ------------------------------------------------

namespace {

// A control that a thread of runParallel hands to the cycle finder: cancelled with the run.
class StopControl : public Control {
public:
    // Holds a reference to runParallel's stop flag, so it must not outlive the run; only
    // cancelled() is overridden.
    explicit StopControl(const std::atomic<bool>& stop) : stop_(stop) {}
    bool cancelled() const override { return stop_.load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>& stop_;
};

// One orbit point at one column: its period, whether the orbit attracts, the plotted value.
struct OrbitPoint {
    int period;
    bool attracting;
    double value;
};

} // namespace

std::vector<CycleBranch> cyclesAlongParameter(const BifurcationRequest& request, int maxPeriod,
                                              int columns, Control& control)
{
    std::vector<CycleBranch> branches;
    const int index = parameterIndex(request.map, request.parameter);
    // An unknown parameter or a column count outside 1 ... maxPictureSide gives no branches.
    if (index < 0 || columns <= 0 || columns > maxPictureSide)
        return branches;
    const bool line = dimension(request.map) == 1;
    // min and max keep lo <= hi even when the view is stored upside down.
    const double lo = std::min(request.view.ymin, request.view.ymax);
    const double hi = std::max(request.view.ymin, request.view.ymax);
    View where = request.cycleView;
    // A line map, or a cycle view equal to the default View, searches the square lo ... hi both
    // ways, taken from the diagram's vertical range.
    if (line || where == View{})
        where = View{lo, hi, lo, hi};

    std::vector<double> values(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i)
        values[std::size_t(i)] = columnCentre(request.view, columns, i);
    std::vector<std::vector<OrbitPoint>> found(static_cast<std::size_t>(columns));
    const bool complete = runParallel(
        columns, exploreThreads(), control, [&](int i, int, const std::atomic<bool>& stop) {
            StopControl c(stop);
            const CycleReport report = std::visit(
                [&](const auto& m) {
                    return findCycles(AnyMap(withParameter(m, index, values[std::size_t(i)])),
                                      where, maxPeriod, c);
                },
                request.map);
            // A cancelled report ends the unit without recording the partial orbit list.
            if (report.cancelled)
                return false;
            std::vector<OrbitPoint>& points = found[std::size_t(i)];
            for (const Cycle& cycle : report.cycles)
                for (const Pt& q : cycle.points)
                    points.push_back({cycle.period, cycle.kind == Kind::Attrattivo,
                                      !line && request.coordinate == 1 ? q.y : q.x});
            return true;
        });
    // An incomplete search returns no branches at all rather than partial ones.
    if (!complete)
        return branches;

    // Follow each point to the nearest point of the same period and stability in the next
    // column, nearest pairs first; a point left over starts a branch, a branch left over
    // ends. A jump of more than a quarter of the view's height is no continuation.
    const double jump = 0.25 * (hi - lo);
    std::vector<int> open; // indices into `branches` of those reaching the previous column
    for (int i = 0; i < columns; ++i) {
        const std::vector<OrbitPoint>& points = found[std::size_t(i)];
        std::vector<std::tuple<double, int, int>> pairs; // distance, open branch, point
        for (int b = 0; b < int(open.size()); ++b) {
            const CycleBranch& branch = branches[std::size_t(open[std::size_t(b)])];
            for (int k = 0; k < int(points.size()); ++k) {
                const OrbitPoint& q = points[std::size_t(k)];
                if (q.period != branch.period || q.attracting != branch.attracting)
                    continue;
                const double d = std::fabs(q.value - branch.value.back());
                if (d <= jump)
                    pairs.emplace_back(d, b, k);
            }
        }
        // Tuples sort by distance, then branch, then point; the greedy pass below takes each pair
        // whose branch and point are both still free. E.g. a branch at 0.50 with points 0.49 and
        // 0.52 continues to 0.49, and 0.52 starts a new branch.
        std::sort(pairs.begin(), pairs.end());
        std::vector<bool> branchTaken(open.size(), false), pointTaken(points.size(), false);
        std::vector<int> next;
        for (const auto& [d, b, k] : pairs) {
            if (branchTaken[std::size_t(b)] || pointTaken[std::size_t(k)])
                continue;
            branchTaken[std::size_t(b)] = pointTaken[std::size_t(k)] = true;
            CycleBranch& branch = branches[std::size_t(open[std::size_t(b)])];
            branch.parameter.push_back(values[std::size_t(i)]);
            branch.value.push_back(points[std::size_t(k)].value);
            next.push_back(open[std::size_t(b)]);
        }
        // Unmatched points each start a branch of one column.
        for (int k = 0; k < int(points.size()); ++k) {
            if (pointTaken[std::size_t(k)])
                continue;
            const OrbitPoint& q = points[std::size_t(k)];
            // Fields in order: period, attracting, the parameter list, the value list.
            branches.push_back({q.period, q.attracting, {values[std::size_t(i)]}, {q.value}});
            next.push_back(int(branches.size()) - 1);
        }
        // A branch not continued here drops out of `open` for good, even if a later column has a
        // point close to it.
        open = std::move(next);
    }
    return branches;
}

// ---- Escape-time picture -------------------------------------------------------------

int escapeStep(const EscapeRequest& request, double x, double y)
{
    // Dispatches on the map's type; line maps give 0.
    return std::visit([&](const auto& m) { return escapeStepOf(m, request, x, y); }, request.map);
}

EscapePicture escapeScalar(const EscapeRequest& request, Control& control)
{
    EscapePicture picture = emptyEscape(request);
    const int columns = picture.columns, rows = picture.rows;
    // Single-threaded, row by row: goOn once per row, cancelled() every 64 columns (63, 127, ...).
    for (int j = 0; j < rows; ++j) {
        if (!control.goOn(j, rows)) {
            picture.complete = false;
            return picture;
        }
        const double y = rowCentre(request.view, rows, j);
        for (int i = 0; i < columns; ++i) {
            // A row of long orbits takes a while: the control is asked within it too.
            if ((i & 63) == 63 && control.cancelled()) {
                picture.complete = false;
                return picture;
            }
            picture.steps[std::size_t(j) * std::size_t(columns) + std::size_t(i)] =
                std::uint16_t(escapeStep(request, columnCentre(request.view, columns, i), y));
        }
    }
    // A rejected size has no rows and reports no progress.
    if (rows > 0)
        control.progress(rows, rows);
    return picture;
}

EscapePicture kernels::escape(const EscapeRequest& request, Control& control,
                              const Kernels* kernels, int threads)
{
    EscapePicture picture = emptyEscape(request);
    const int columns = picture.columns, rows = picture.rows;
    // A line map returns the all-zero picture at once, as escapeStepOf would give.
    if (columns == 0 || dimension(request.map) == 1)
        return picture;
    std::vector<double> xs(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i)
        xs[std::size_t(i)] = columnCentre(request.view, columns, i);
    const std::optional<MapKind> kind =
        std::visit([](const auto& m) { return kindOf(m); }, request.map);

    EscapeRow common;
    // Kind and parameters are filled only for maps the kernels know; the others take the scalar
    // loop inside each row.
    if (kind) {
        common.kind = *kind;
        std::visit([&](const auto& m) { parameterArray(m, common.parameters); }, request.map);
    }
    common.xs = xs.data();
    common.count = columns;
    common.maxSteps = std::clamp(request.maxSteps, 0, maxEscapeSteps);
    common.limit = request.limit;
    common.testBeforeStep = request.testBeforeStep;
    picture.complete =
        runParallel(rows, threads, control, [&](int j, int, const std::atomic<bool>& stop) {
            std::uint16_t* out = picture.steps.data() + std::size_t(j) * std::size_t(columns);
            const double y = rowCentre(request.view, rows, j);
            if (kernels && kind) {
                EscapeRow row = common;
                row.y = y;
                row.steps = out;
                row.stop = &stop;
                return kernels->escapeRow(row);
            }
            for (int i = 0; i < columns; ++i) {
                // As in escapeScalar, the stop flag is looked at every 64 columns.
                if ((i & 63) == 63 && stop.load(std::memory_order_relaxed))
                    return false;
                out[i] = std::uint16_t(escapeStep(request, xs[std::size_t(i)], y));
            }
            return true;
        });
    return picture;
}

EscapePicture escape(const EscapeRequest& request, Control& control)
{
    return kernels::escape(request, control, &kernels::best(), exploreThreads());
}

// ---- Phase portrait ------------------------------------------------------------------

namespace {

// Where a point falls in a picture: column floor((x - xmin) * sx), row floor((ymax - y) * sy).
struct Pixels {
    double xmin, sx, ymax, sy;
    int columns, rows;
    Pixels(const View& v, int columns, int rows)
        : xmin(v.xmin), sx(double(columns) / (v.xmax - v.xmin)), ymax(v.ymax),
          sy(double(rows) / (v.ymax - v.ymin)), columns(columns), rows(rows)
    {}
    // The pixel's index in a row-major picture, or -1 outside it.
    qint64 of(double x, double y) const
    {
        // NaN coordinates fail the comparisons and count as outside, like the far edges.
        const double s = (x - xmin) * sx, t = (ymax - y) * sy;
        if (!(s >= 0.0 && s < double(columns) && t >= 0.0 && t < double(rows)))
            return -1;
        // Row-major index: row * columns + column.
        return qint64(int(t)) * columns + int(s);
    }
};

template <class M>
void portraitOf(const M& map, const PortraitRequest& r, Control& control, PortraitPicture& out)
{
    const Pixels pixels(r.view, out.columns, out.rows);
    const auto mark = [&](double x, double y) {
        const qint64 k = pixels.of(x, y);
        if (k >= 0)
            out.hit[std::size_t(k)] = 1;
    };
    const qint64 transient = std::max<qint64>(0, r.transient);
    const qint64 steps = std::max<qint64>(0, r.steps);
    const qint64 total = transient + steps;
    const auto goOn = [&](qint64 i) {
        // The control is asked every 65536 steps (stopEvery * 16), with progress in thousandths of
        // transient + steps.
        if ((i & (stopEvery * 16 - 1)) != stopEvery * 16 - 1)
            return true;
        return control.goOn(int(double(i) / double(total) * 1000.0), 1000);
    };
    if constexpr (M::dimension == 1) {
        double x = r.start.x;
        for (qint64 i = 0; i < transient; ++i) {
            if (!goOn(i)) {
                out.complete = false;
                return;
            }
            x = maps::step(map, x);
            // An orbit leaving the numbers ends the portrait quietly; complete stays true and
            // drawn counts the points marked before.
            if (!std::isfinite(x))
                return;
        }
        for (qint64 i = 0; i < steps; ++i) {
            if (!goOn(transient + i)) {
                out.complete = false;
                return;
            }
            const double next = maps::step(map, x);
            if (!std::isfinite(next))
                return;
            // A line map's portrait plots each pair (x, f(x)), the map's return plot, rather than
            // the point alone.
            mark(x, next);
            x = next;
            // drawn counts every drawn step, including those that fall outside the view and mark
            // nothing.
            ++out.drawn;
        }
    } else {
        Pt p = r.start;
        for (qint64 i = 0; i < transient; ++i) {
            if (!goOn(i)) {
                out.complete = false;
                return;
            }
            p = maps::step(map, p);
            if (!finite(p))
                return;
        }
        for (qint64 i = 0; i < steps; ++i) {
            if (!goOn(transient + i)) {
                out.complete = false;
                return;
            }
            // A plane map marks the point after each step, so the start itself is never marked.
            p = maps::step(map, p);
            if (!finite(p))
                return;
            mark(p.x, p.y);
            ++out.drawn;
        }
    }
}

} // namespace

PortraitPicture portrait(const PortraitRequest& request, Control& control)
{
    PortraitPicture picture;
    if (!pictureSize(request.columns, request.rows))
        return picture;
    picture.columns = request.columns;
    picture.rows = request.rows;
    picture.hit.assign(std::size_t(request.columns) * std::size_t(request.rows), 0);
    std::visit([&](const auto& m) { portraitOf(m, request, control, picture); }, request.map);
    // Full progress is reported only when the portrait was not stopped.
    if (picture.complete)
        control.progress(1000, 1000);
    return picture;
}

// ---- Machine -------------------------------------------------------------------------

QString simdTarget() { return QString::fromLatin1(kernels::best().name); }

int simdLanes() { return kernels::best().lanes; }

// At least 1, whatever the pool reports.
int exploreThreads() { return std::max(1, pool().maxThreadCount()); }

} // namespace lab
