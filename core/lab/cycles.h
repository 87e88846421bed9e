#pragma once

// The periodic orbits of a map: every orbit of least period 1 ... n with at least one
// point in a view (the plane's ranges, or a line's x range), each listed once, from its
// canonical point, with its multiplier (line maps) or the eigenvalues of the Jacobian
// of f^period (plane maps) and its kind.
//
// How each family is searched:
// - the logistic map: the fixed points of f^k lap by lap (the intervals between the
//   critical points of f^k, the preimages of 1/2), where f^k is monotone; the list is
//   complete;
// - the affine maps (planix, slopex, the rotation): by linear algebra, solving
//   (I - A^k) x = f^k(0); where I - A^k is singular within rounding there is a
//   continuum of periodic points, or none, and the report says so instead of listing;
//   the list is complete;
// - the other plane maps (pairex, varek): Newton's method on f^k(p) - p from a grid of
//   starts over the view, with the orbits already found deflated away, and, for a map
//   that commutes with the swap of x and y (maps::commutesWithSwap), the mirror image
//   of every orbit found; the list may be incomplete, and the report says so.

#include "anymap.h"
#include "control.h"
#include "geometry/view.h"

#include "maps/maps.h"

#include <QList>
#include <QString>

#include <array>
#include <complex>

namespace lab {

// The periods searched run from 1 to at most this.
inline constexpr int largestPeriod = 16;

// How an orbit behaves near itself.
enum class Kind { Attrattivo, Repulsivo, Sella, Neutro };
// "attrattivo", "repulsivo", "sella", "neutro".
QString kindText(Kind kind);

// How far from 1 a modulus may lie and still count as 1: a multiplier computed along
// an orbit of a few dozen steps carries rounding far below this.
inline constexpr double neutralTolerance = 1e-9;
// A line map's orbit by its multiplier.
Kind kindOfMultiplier(double multiplier);
// A plane map's orbit by the eigenvalues of the Jacobian of f^period: "sella" when one
// modulus lies below 1 and the other above.
Kind kindOfEigenvalues(std::complex<double> l1, std::complex<double> l2);
// The eigenvalues of a 2 x 2 matrix: a complex pair with the positive imaginary part
// first, or two reals, the larger first.
std::array<std::complex<double>, 2> eigenvalues(const std::array<std::array<double, 2>, 2>& m);

struct Cycle {
    int period = 0;
    // The orbit from its canonical point (the smallest x, then the smallest y), in the
    // map's order. A line map's points have y = 0.
    QList<maps::Point<double>> points;
    double multiplier = 0.0;                           // line maps: the product of f'
    std::array<std::complex<double>, 2> eigenvalues{}; // plane maps
    Kind kind = Kind::Neutro;
};

// A continuum of periodic points where the list would be endless, or a singular system
// with no solution at all.
struct Degenerate {
    enum Shape {
        EveryPoint, // f^period is the identity
        Line,       // a straight line of points fixed by f^period
        NoPoint,    // I - A^period is singular and nothing solves it
    };
    int period = 1;
    Shape shape = EveryPoint;

    friend bool operator==(const Degenerate&, const Degenerate&) = default;
};
// What the status line says of it, in Italian: "ogni punto è fisso", ...
QString degenerateText(const Degenerate& d);

struct CycleReport {
    int dimension = 1;
    int maxPeriod = 0;
    QList<Cycle> cycles; // by period, then by canonical point
    // Continua, each at the least period where it appears; shapes already reported at a
    // divisor of the period are not repeated.
    QList<Degenerate> degenerate;
    bool complete = true;   // false where the search cannot promise every orbit
    bool cancelled = false; // the search stopped before its end; the list is partial
    qint64 steps = 0;       // steps of the map the search evaluated (with derivatives)
};

// The orbits of least period 1 ... maxPeriod (clamped to 1 ... largestPeriod) with a
// point in the view, or on its edge, or outside it only by rounding.
CycleReport findCycles(const maps::Logistic& map, const geometry::View& view, int maxPeriod,
                       Control& control = unwatched());
CycleReport findCycles(const maps::Linear& map, const geometry::View& view, int maxPeriod,
                       Control& control = unwatched());
CycleReport findCycles(const maps::Affine& map, const geometry::View& view, int maxPeriod,
                       Control& control = unwatched());
CycleReport findCycles(const maps::Rotation& map, const geometry::View& view, int maxPeriod,
                       Control& control = unwatched());
CycleReport findCycles(const maps::CoupledLogistic& map, const geometry::View& view, int maxPeriod,
                       Control& control = unwatched());
CycleReport findCycles(const maps::Quadratic& map, const geometry::View& view, int maxPeriod,
                       Control& control = unwatched());
CycleReport findCycles(const AnyMap& map, const geometry::View& view, int maxPeriod,
                       Control& control = unwatched());

} // namespace lab

#include <QMetaType>
Q_DECLARE_METATYPE(lab::CycleReport)
