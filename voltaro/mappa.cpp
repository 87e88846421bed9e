/*
 * Implements the plane's rotation step and the sweeps along which a rectangle, a circle and their
 * images are drawn. Each coordinate goes through maps::step with a Rotation built from the lab's
 * teta. applicamappa keeps the previous point in xprec and yprec before replacing the current one.
 * A Sweep counts its positions once, when it is made, and then hands them out by repeated
 * addition.
 */
#include "mappa.h"

#include "display/checked.h"
#include "display/sweep.h"
#include "maps/maps.h"

namespace voltaro {

using display::Real;

double mappax(const statolaboratorio& s, double xprec, double yprec)
{
    return maps::step(maps::Rotation{.teta = s.teta}, maps::Point<Real>{xprec, yprec}).x.value();
}

double mappay(const statolaboratorio& s, double xprec, double yprec)
{
    return maps::step(maps::Rotation{.teta = s.teta}, maps::Point<Real>{xprec, yprec}).y.value();
}

void applicamappa(statolaboratorio& s)
{
    // The old point must be saved before xpunto changes, because mappay still needs the old x;
    // both new coordinates are computed from the saved pair.
    s.xprec = s.xpunto;
    s.yprec = s.ypunto;
    s.xpunto = mappax(s, s.xprec, s.yprec);
    s.ypunto = mappay(s, s.xprec, s.yprec);
}

Sweep::Sweep(double from, double to, double step)
    : from_(from), step_(step), s_(from), positions_(display::checkedSweep(from, to, step))
{}

bool Sweep::next(double& s)
{
    if (visited_ == positions_)
        return false;
    // The first call returns `from` unchanged and each later call adds one step, so from 0 with
    // step 0.5 and three positions gives 0, 0.5, 1.
    if (visited_++ > 0)
        s_ += step_;
    s = s_;
    return true;
}

std::array<Side, 4> rectangleSides(double x1, double y1, double x2, double y2, double xmax,
                                   double ymax)
{
    const double shortStep = (Real(xmax) / 1500).value(), longStep = (Real(xmax) / 5500).value();
    const double upStep = (Real(ymax) / 5500).value();
    return {{
        {Sweep(x1, x2, shortStep), false, y1},
        {Sweep(x1, x2, longStep), false, y2},
        {Sweep(y1, y2, longStep), true, x2},
        {Sweep(y1, y2, upStep), true, x1},
    }};
}

Sweep circleSweep(double cx, double r, double step)
{
    return Sweep((Real(cx) - r).value(), (Real(cx) + r).value(), step);
}

double circleHeight(double cx, double cy, double r, double x, bool upper)
{
    const Real under = Real(display::power(r, 2)) - display::power((Real(cx) - x).value(), 2);
    const Real root = under.value() > 0.0 ? display::power(under.value(), 0.5) : 0.0;
    return (upper ? Real(cy) + root : Real(cy) - root).value();
}

double circleStep(double r) { return (Real(r) / 5500).value(); }
double outlineStep(double r) { return (Real(r) / 1500).value(); }
double halfStep(double xmax) { return (Real(xmax) / 5500).value(); }

} // namespace voltaro
