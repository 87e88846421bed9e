#pragma once

// The computations of the exploring windows, as pure functions of a request: the
// bifurcation diagram of a map over one of its parameters (with the largest Lyapunov
// exponent of each column and the periodic orbits of low period followed along the
// parameter), the escape-time picture of the plane, and the phase portrait of one orbit.
//
// Columns and grid points are independent: they are split over the threads of the
// program's one pool (lab::pool) and, inside a thread, over the vector lanes of the widest unit the
// processor has (chosen when the program runs). Every picture and exponent is bit for bit
// what the scalar definition of the same map and test gives (the scalar functions
// below), whatever the lanes and threads.
//
// Pixel grids: a picture of `columns` × `rows` pixels over a view has the centre of
// column i at xmin + ((i + 0.5) (xmax - xmin)) / columns and the centre of row j at
// ymax - ((j + 0.5) (ymax - ymin)) / rows (row 0 at the top, as an image's), or, where
// the product passes the largest double, xmin + (i + 0.5) ((xmax - xmin) / columns).
// A column's centre is its parameter in a bifurcation diagram: the picture, its
// exponents, the data written of it and the pointer over it all take it from
// columnCentre(). A value y falls in row floor((ymax - y) s), s = rows / (ymax - ymin),
// when that is one of the rows, and likewise an x in column floor((x - xmin) s'),
// s' = columns / (xmax - xmin).
//
// A picture has at most maxPictureSide pixels a side and maxPicturePixels in all; a
// request for more, or for none, gives an empty picture (0 × 0).
//
// bifurcation(), escape() and cyclesAlongParameter() run on the pool's threads while
// the calling thread watches the control: it is asked every few milliseconds (cancelled,
// progress), and only from the thread that called. A cancelled computation returns at
// once with what it has, marked incomplete.

#include "anymap.h"
#include "control.h"
#include "cycles.h"
#include "geometry/view.h"

#include "maps/maps.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lab {

// The largest picture: pixels a side, and in all.
inline constexpr int maxPictureSide = 1 << 20;
inline constexpr qint64 maxPicturePixels = qint64(1) << 26;

// The world coordinate of the centre of pixel column i, or of pixel row j.
double columnCentre(const geometry::View& view, int columns, int i);
double rowCentre(const geometry::View& view, int rows, int j);
// The pixel column that holds x, or the row that holds y, as above; the nearest one
// for a point beyond the view's sides.
int columnAt(const geometry::View& view, int columns, double x);
int rowAt(const geometry::View& view, int rows, double y);

// ---- Bifurcation diagram -------------------------------------------------------------

struct BifurcationRequest {
    AnyMap map;                // the map, its parameters at the panel's values
    QString parameter;         // the swept parameter, by its classic name ("a", "mu1", ...)
    int coordinate = 0;        // the coordinate plotted: 0 x, 1 y (maps of the plane)
    maps::Point<double> start; // the start point of every column (y unused on the line)
    qint64 transient = 500;    // steps run and not drawn
    int dots = 1000;           // steps drawn after the transient
    geometry::View view;       // x: the parameter's range, y: the coordinate's range
    int columns = 0;           // pixel columns (one parameter value each)
    int rows = 0;              // pixel rows
    bool exponents = true;     // also the largest Lyapunov exponent of each column
    // Maps of the plane: where the cycle finder looks for orbits (cyclesAlongParameter);
    // left empty (all 0), the plotted coordinate's range in both coordinates.
    geometry::View cycleView;
};

struct BifurcationPicture {
    int columns = 0, rows = 0;
    // hits[j * columns + i]: how many of column i's drawn points fall in pixel row j.
    std::vector<std::uint32_t> hits;
    // The largest Lyapunov exponent of each column over its drawn steps (the transient
    // first): -inf where the tangent became zero (the orbit passed where the derivative,
    // or the Jacobian applied to the tangent, vanishes), NaN where the orbit or the
    // tangent left the numbers; empty when not asked for. A map of the
    // line: the mean of ln|f'(x)| over the points the drawn steps start from; a map of the
    // plane: the growth of one tangent vector carried by the Jacobian.
    std::vector<double> exponents;
    bool complete = true; // false when cancelled part way
};

// The scalar definition of one column: the coordinate after each drawn step, in order,
// from the start point at parameter value `value`; it stops at the first point (of the
// transient or of the drawn steps) with a coordinate that is no finite number (that
// point not included). A parameter name the map does not have gives no values.
std::vector<double> bifurcationColumn(const BifurcationRequest& request, double value);

// The whole picture, on every core and vector lane. A parameter name the map does not
// have draws nothing (and every exponent is NaN).
BifurcationPicture bifurcation(const BifurcationRequest& request, Control& control);
// The same on the calling thread and no vector lanes, checking `control` at every
// column: the reference for tests and benchmarks.
BifurcationPicture bifurcationScalar(const BifurcationRequest& request, Control& control);

// The periodic orbits of period up to `maxPeriod` found by the cycle finder at each of
// `columns` parameter values across the view, followed from column to column: each
// branch is one orbit point's coordinate through consecutive columns, cut where the
// orbit appears, vanishes or changes stability. A point is followed to the nearest point
// of an orbit of the same period and stability in the next column, no further than a
// quarter of the view's height. Empty when cancelled.
struct CycleBranch {
    int period = 0;
    bool attracting = false;
    std::vector<double> parameter; // one per column it crosses, in order
    std::vector<double> value;     // the plotted coordinate of one of its points
};
std::vector<CycleBranch> cyclesAlongParameter(const BifurcationRequest& request, int maxPeriod,
                                              int columns, Control& control);

// ---- Escape-time picture -------------------------------------------------------------

// The most steps an escape-time picture counts (its pixels hold 16 bits).
inline constexpr int maxEscapeSteps = 65535;

struct EscapeRequest {
    AnyMap map; // a map of the plane (a map of the line leaves every pixel 0)
    geometry::View view;
    int columns = 0, rows = 0;   // pixels; each pixel's start point is its centre
    int maxSteps = 30;           // as the classic basin scan; 0 ... maxEscapeSteps
    double limit = 100.0;        // escaped when |x| + |y| > limit
    bool testBeforeStep = false; // the program's own order of test and step
};

struct EscapePicture {
    int columns = 0, rows = 0;
    // steps[j * columns + i]: the step (1 ... maxSteps) at which the orbit from pixel
    // (i, j) was seen outside, or 0 when it stayed within every step.
    std::vector<std::uint16_t> steps;
    bool complete = true;
};

// The scalar definition for one start point: 1 ... maxSteps, or 0. Round r (from 0)
// takes the step from the r-th point and tests the point before the step (testBeforeStep)
// or the new one; a test that sees the point outside gives r + 1. An orbit that becomes
// NaN is never outside.
int escapeStep(const EscapeRequest& request, double x, double y);

// The whole picture, on every core and vector lane.
EscapePicture escape(const EscapeRequest& request, Control& control);
// The same on the calling thread and no vector lanes, checking `control` at every row
// (and every 64 pixels of it).
EscapePicture escapeScalar(const EscapeRequest& request, Control& control);

// ---- Phase portrait ------------------------------------------------------------------

struct PortraitRequest {
    AnyMap map;
    maps::Point<double> start;
    qint64 transient = 0;
    qint64 steps = 1000000;
    geometry::View view;       // for a map of the line: x against the next x (a staircase's)
    int columns = 0, rows = 0; // pixels
};

struct PortraitPicture {
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> hit; // hit[j * columns + i]: 1 where a point fell
    qint64 drawn = 0;              // the steps drawn (fewer when the orbit left the numbers)
    bool complete = true;
};

// The points after each step following the transient (a map of the line: each x with
// the next), until the orbit leaves the numbers; on the calling thread, asking `control`
// every few tens of thousands of steps.
PortraitPicture portrait(const PortraitRequest& request, Control& control);

// ---- Machine -------------------------------------------------------------------------

// The vector unit the kernels use on this processor ("AVX-512", "AVX2", "SSE4", or
// Highway's plain-code fallback "SCALAR" where there is none of them), its lanes of
// double, and the threads they spread over (the pool's).
QString simdTarget();
int simdLanes();
int exploreThreads();

} // namespace lab
