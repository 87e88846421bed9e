#pragma once

// Where a map's periodic orbits change as one parameter varies: every period doubling,
// saddle-node, crossing of branches ("diramazione") and Neimark-Sacker point of the
// orbits of least period 1 ... n over a range of the parameter, each listed once, with
// the cascades of period doublings they form.
//
// How they are found:
// - the maps whose orbits the cycle finder lists by Newton's method or lap by lap (the
//   logistic map, pairex, varek): every orbit is followed along the parameter by
//   pseudo-arclength continuation of f^k(x) - x = 0 in (x, parameter), its Jacobian from
//   the dual numbers, starting from the cycle lists at several parameters across the
//   range (both ends included); an orbit met again where another list was taken is not
//   followed twice, and the orbit born in each doubling is followed from there. Along
//   each branch the multipliers (or the eigenvalues of the Jacobian of f^k) are watched
//   through test functions, det(J + I) for -1, det(J - I) for +1 and det J - 1 for a
//   complex pair on the unit circle; a sign change between two steps is located on the
//   branch by regula falsi with bisection, to the last bits of the arclength. At +1, a
//   branch that turns back in the parameter there is a saddle-node, one that goes on is
//   a crossing of branches. The list of a map of the plane may miss orbits the cycle
//   finder missed, and says so;
// - the affine maps (planix, slopex): their formulas. The trace and the determinant of
//   A are affine in any one coefficient, so each crossing of the unit circle is one
//   root; where an eigenvalue reaches +1 the fixed point either spreads into a line of
//   fixed points or goes to infinity.
//
// A cascade is a chain of doublings, each of the orbit born in the one before.

#include "anymap.h"
#include "control.h"
#include "geometry/view.h"

#include "maps/maps.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace lab {

enum class BifurcationKind { Raddoppio, SellaNodo, Diramazione, NeimarkSacker };
// "raddoppio di periodo", "sella-nodo", "diramazione", "Neimark-Sacker".
QString bifurcationKindText(BifurcationKind kind);

struct BifurcationPoint {
    BifurcationKind kind = BifurcationKind::Raddoppio;
    double parameter = 0.0;
    int period = 1; // the least period of the orbit that bifurcates
    // The orbit's canonical point there (the smallest x, then the smallest y); y = 0 on
    // the line. Unused where `shape` is not OrbitPoint.
    maps::Point<double> point;
    // An affine map at +1 has no single orbit there.
    enum Shape { OrbitPoint, LineOfFixedPoints, NoFixedPoint };
    Shape shape = OrbitPoint;
};

// A cascade of doublings at periods k, 2k, 4k, ... (three or more of them).
struct Cascade {
    std::vector<int> periods;       // of the orbits that double, in order
    std::vector<double> parameters; // where each doubles
    // (p[i + 1] - p[i]) / (p[i + 2] - p[i + 1]), one fewer than the gaps.
    std::vector<double> ratios;
};

// One orbit point followed along the parameter: the points the continuation accepted,
// in order, with whether the orbit attracts there.
struct BifurcationBranch {
    int period = 1;
    std::vector<double> parameter;
    std::vector<maps::Point<double>> point;
    std::vector<bool> stable;
};

struct BifurcationPointsRequest {
    AnyMap map;        // the other parameters at the panel's values
    QString parameter; // a classic name, or a joint one (pairex: "mu", "eps")
    double pmin = 0.0, pmax = 1.0;
    int maxPeriod = 8; // 1 ... largestBifurcationPeriod
    // Where the cycle finder looks for the orbits that start the branches: a line map's
    // x range, a plane map's phase plane.
    geometry::View view;
    bool keepBranches = false; // fill `branches` (the diagram's overlay)
};

inline constexpr int largestBifurcationPeriod = 12;

struct BifurcationPointsReport {
    int dimension = 1;
    QList<BifurcationPoint> points; // by parameter
    QList<Cascade> cascades;        // by their first parameter
    std::vector<BifurcationBranch> branches;
    bool complete = true;   // false where the orbits to start from may be incomplete
    bool cancelled = false; // stopped before its end: the list is partial
    QString error;          // why nothing could be computed, in Italian; empty if it could
};

// The parameters the points can be found along: the map's own by their classic names,
// in the order the panel fills them, and, for pairex, "mu" (mu1 = mu2) and "eps"
// (eps1 = eps2). None for the rotation, whose eigenvalues always lie on the unit circle.
QStringList bifurcationParameters(const AnyMap& map);
// The classic parameters a name moves together: {"mu1", "mu2"} for "mu", {name} for a
// classic name, none for a name the map does not have.
QStringList parameterMembers(const AnyMap& map, const QString& name);
// The map with the parameter (or the joint one's members) set to `value`.
AnyMap withParameterValue(AnyMap map, const QString& name, double value);

BifurcationPointsReport bifurcationPoints(const BifurcationPointsRequest& request,
                                          Control& control = unwatched());

} // namespace lab

#include <QMetaType>
Q_DECLARE_METATYPE(lab::BifurcationPointsReport)
