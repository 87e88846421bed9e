#pragma once

// The computations of the exploring windows, as pure functions of a request: the
// bifurcation diagram of a map over one of its parameters (with the largest Lyapunov
// exponent of each column and the periodic orbits of low period followed along the
// parameter), the escape-time picture of the plane, and the phase portrait of one orbit.
//
// Columns and grid points are independent: they are split over the threads of a pool
// and, inside a thread, over the vector lanes of the widest unit the processor has
// (chosen when the program runs). Every result is bit for bit what the scalar definition
// of the same map and test gives (the scalar functions below), whatever the lanes and
// threads.
//
// Pixel grids: a picture of `columns` × `rows` pixels over a view has the centre of
// column i at xmin + (i + 0.5) (xmax - xmin) / columns and the centre of row j at
// ymax - (j + 0.5) (ymax - ymin) / rows (row 0 at the top, as an image's).

#include "anymap.h"
#include "control.h"
#include "cycles.h"
#include "view.h"

#include "maps/maps.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace lab {

// The world coordinate of the centre of pixel column i, or of pixel row j.
double columnCentre(const View& view, int columns, int i);
double rowCentre(const View& view, int rows, int j);

// ---- Bifurcation diagram -------------------------------------------------------------

struct BifurcationRequest {
    AnyMap map;                // the map, its parameters at the panel's values
    QString parameter;         // the swept parameter, by its classic name ("a", "mu1", ...)
    int coordinate = 0;        // the coordinate plotted: 0 x, 1 y (maps of the plane)
    maps::Point<double> start; // the start point of every column (y unused on the line)
    qint64 transient = 500;    // steps run and not drawn
    int dots = 1000;           // steps drawn after the transient
    View view;                 // x: the parameter's range, y: the coordinate's range
    int columns = 0;           // pixel columns (one parameter value each)
    int rows = 0;              // pixel rows
    bool exponents = true;     // also the largest Lyapunov exponent of each column
};

struct BifurcationPicture {
    int columns = 0, rows = 0;
    // hits[j * columns + i]: how many of column i's drawn points fall in pixel row j.
    std::vector<std::uint32_t> hits;
    // The largest Lyapunov exponent of each column over its drawn steps (the transient
    // first), NaN where the orbit left the numbers; empty when not asked for.
    std::vector<double> exponents;
    bool complete = true; // false when cancelled part way
};

// The scalar definition of one column: the coordinate after each drawn step, in order,
// from the start point at parameter value `value`; it stops at the first value that is
// no finite number (that value not included).
std::vector<double> bifurcationColumn(const BifurcationRequest& request, double value);

// The whole picture, on every core and vector lane; checks `control` at every column.
BifurcationPicture bifurcation(const BifurcationRequest& request, Control& control);
// The same on one thread and no vector lanes: the reference for tests and benchmarks.
BifurcationPicture bifurcationScalar(const BifurcationRequest& request, Control& control);

// The periodic orbits of period up to `maxPeriod` found by the cycle finder at each of
// `columns` parameter values across the view, followed from column to column: each
// branch is one orbit point's coordinate through consecutive columns, cut where the
// orbit appears, vanishes or changes stability.
struct CycleBranch {
    int period = 0;
    bool attracting = false;
    std::vector<double> parameter; // one per column it crosses, in order
    std::vector<double> value;     // the plotted coordinate of one of its points
};
std::vector<CycleBranch> cyclesAlongParameter(const BifurcationRequest& request, int maxPeriod,
                                              int columns, Control& control);

// ---- Escape-time picture -------------------------------------------------------------

struct EscapeRequest {
    AnyMap map; // a map of the plane
    View view;
    int columns = 0, rows = 0;   // pixels; each pixel's start point is its centre
    int maxSteps = 30;           // as the classic basin scan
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

// The scalar definition for one start point: 1 ... maxSteps, or 0.
int escapeStep(const EscapeRequest& request, double x, double y);

EscapePicture escape(const EscapeRequest& request, Control& control);
EscapePicture escapeScalar(const EscapeRequest& request, Control& control);

// ---- Phase portrait ------------------------------------------------------------------

struct PortraitRequest {
    AnyMap map;
    maps::Point<double> start;
    qint64 transient = 0;
    qint64 steps = 1000000;
    View view;                 // for a map of the line: x against the next x (a staircase's)
    int columns = 0, rows = 0; // pixels
};

struct PortraitPicture {
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> hit; // hit[j * columns + i]: 1 where a point fell
    qint64 drawn = 0;              // the steps drawn (fewer when the orbit left the numbers)
    bool complete = true;
};

PortraitPicture portrait(const PortraitRequest& request, Control& control);

// ---- Machine -------------------------------------------------------------------------

// The vector unit the kernels use on this processor ("AVX2", "SSE4", ...), its lanes of
// double, and the threads they spread over.
QString simdTarget();
int simdLanes();
int exploreThreads();

} // namespace lab
