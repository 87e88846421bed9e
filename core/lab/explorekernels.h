#pragma once

// The inside of the exploring computations (explore.h): the vector kernels compiled for
// each vector unit (explorekernels.cpp, one copy per unit, the best chosen when the
// program runs), what they are handed, and the arithmetic that the kernels and the scalar
// definitions share, so that both round alike: each map's step and the tangent it
// carries are the one definition of maps/maps.h and maps/dual.h, which the kernels run
// on vectors and the scalar definitions on doubles. The tests and the benchmark also
// reach the kernels of every unit through here, and run the pictures on a given number
// of threads.

#include "explore.h"

#include "maps/dual.h"

#include <QString>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lab::kernels {

// The maps with a vector step: those with a parameter that a bifurcation diagram sweeps.
// The rotation runs the scalar definition on the threads.
enum class MapKind { Logistic, Linear, Quadratic, CoupledLogistic, Affine };

// Most parameters of a map, in the order of its `parameters` (Affine: a11 a12 a21 a22 b1 b2).
inline constexpr int maxParameters = 6;

// A block of bifurcation columns, one parameter value each, at most the kernel's width.
struct ColumnBlock {
    MapKind kind = MapKind::Logistic;
    double parameters[maxParameters] = {};
    int swept = 0;                  // the parameter that takes `values`
    const double* values = nullptr; // `count` parameter values, one per column
    int count = 0;
    double x0 = 0.0, y0 = 0.0; // the start point
    int coordinate = 0;        // plotted: 0 x, 1 y
    qint64 transient = 0;      // steps not drawn, >= 0
    qint64 dots = 0;           // steps drawn, >= 0
    double ymax = 0.0;         // a value v falls in row floor((ymax - v) * scale) ...
    double scale = 0.0;
    int rows = 0; // ... when that lies in 0 ... rows - 1
    // Row-major counters: hits[j * width + k] for column k (k < the kernel's width) and
    // row j, rows + 1 rows; the last row gathers what is not drawn. Zero when handed
    // over, and zero again when the block ends, whether it ran to its end or not.
    std::uint32_t* hits = nullptr;
    // Where the counts go, when the block runs to its end: picture[j * stride + k] for
    // row j and column k < count, written only where there are dots (it is zero before).
    std::uint32_t* picture = nullptr;
    std::size_t stride = 0;
    double* exponents = nullptr; // `count` of them, or null when not asked for
    const std::atomic<bool>* stop = nullptr;
};

// One row of the escape-time picture: `count` start points (xs[i], y), any count.
struct EscapeRow {
    MapKind kind = MapKind::Quadratic;
    double parameters[maxParameters] = {};
    const double* xs = nullptr;
    int count = 0;
    double y = 0.0;
    int maxSteps = 0; // 0 ... 65535
    double limit = 0.0;
    bool testBeforeStep = false;
    std::uint16_t* steps = nullptr; // `count` of them
    const std::atomic<bool>* stop = nullptr;
};

// The kernels compiled for one vector unit.
struct Kernels {
    const char* name = ""; // "AVX-512", "AVX2", "SSE4", or "SCALAR" (one lane, plain code)
    int lanes = 1;         // doubles in one vector
    int width = 1;         // columns in one block of a bifurcation diagram
    // False when `stop` was raised before the end; the block's results are then partial.
    bool (*columns)(const ColumnBlock& block) = nullptr;
    bool (*escapeRow)(const EscapeRow& row) = nullptr;
};

// The kernels of the widest unit this processor has (Highway's run-time dispatch).
const Kernels& best();
// The kernels of every unit compiled in and present on this processor, widest first,
// and last Highway's plain-code fallback.
std::vector<const Kernels*> available();

// The pictures on `threads` threads with the given kernels (null: the scalar definition
// in every thread); 0 threads: on the calling thread itself, the control asked between
// blocks. The public functions run these with best() and exploreThreads().
BifurcationPicture bifurcation(const BifurcationRequest& request, Control& control,
                               const Kernels* kernels, int threads);
EscapePicture escape(const EscapeRequest& request, Control& control, const Kernels* kernels,
                     int threads);

// ---- Arithmetic shared by the kernels and the scalar definitions ----------------------

// The direction the tangent vector of a map of the plane starts from: no simple ratio,
// so that it is an eigenvector of no matrix a student is likely to type.
inline constexpr double tangentX0 = 1.0;
inline constexpr double tangentY0 = 0.41421356237309503; // sqrt(2) - 1

// The growth of a tangent along an orbit is kept as a power of two `scale` times the
// tangent itself, which is brought back near 1 by an exact power of two whenever its
// modulus strays beyond 2^±256, whatever its sign: no logarithm per step, and nothing
// rounds but the products. A tangent that is zero or no finite number is never brought
// back: it stays so along the orbit (products and sums keep an infinity or a NaN, and a
// zero stays zero), and tells at the end what the exponent is, -inf or none.
inline bool strays(double m)
{
    const double a = std::fabs(m);
    return (a > 0x1p256 && a <= DBL_MAX) || (a < 0x1p-256 && a > 0.0);
}
inline bool straysPlane(double vx, double vy)
{
    const double ax = std::fabs(vx), ay = std::fabs(vy);
    if (!(ax <= DBL_MAX && ay <= DBL_MAX))
        return false;
    return ax > 0x1p256 || ay > 0x1p256 ||
           (ax < 0x1p-256 && ay < 0x1p-256 && (ax > 0.0 || ay > 0.0));
}
// Only a tangent that strays is touched: one that is finite and not zero, so that the
// power of two it carries is a number of the tangent's own (ilogb of zero, of an
// infinity or of a NaN is none).
inline void bringBack(double& m, std::int64_t& scale)
{
    if (!strays(m))
        return;
    const int e = std::ilogb(m);
    m = std::scalbn(m, -e);
    scale += e;
}
inline void bringBackPlane(double& vx, double& vy, std::int64_t& scale)
{
    if (!straysPlane(vx, vy))
        return;
    const double ax = std::fabs(vx), ay = std::fabs(vy);
    const int e = std::ilogb(ax >= ay ? ax : ay);
    vx = std::scalbn(vx, -e);
    vy = std::scalbn(vy, -e);
    scale += e;
}
// The exponent over `steps` steps from the final tangent: -inf where the tangent became
// zero (a derivative, or the Jacobian, vanished on the orbit, or took it below the
// smallest number), NaN where it left the numbers, and NaN over no step.
inline double exponentOf(double m, std::int64_t scale, qint64 steps)
{
    if (steps <= 0 || !std::isfinite(m))
        return std::nan("");
    if (m == 0.0)
        return -std::numeric_limits<double>::infinity();
    return (std::log(std::fabs(m)) + double(scale) * 0.69314718055994530942) / double(steps);
}
inline double exponentOfPlane(double vx, double vy, std::int64_t scale, qint64 steps)
{
    if (steps <= 0 || !std::isfinite(vx) || !std::isfinite(vy))
        return std::nan("");
    if (vx == 0.0 && vy == 0.0)
        return -std::numeric_limits<double>::infinity();
    return (std::log(std::hypot(vx, vy)) + double(scale) * 0.69314718055994530942) / double(steps);
}

} // namespace lab::kernels
