#pragma once

// The rotation of the plane by teta, and the sweeps along which the images of a
// rectangle and of a circle are drawn: pure functions, shared by the lab's drawings and
// its tests.

#include "statolaboratorio.h"

#include <array>
#include <cstdint>

namespace voltaro {

inline constexpr double tetaIniziale = 0.78539;

double mappax(const statolaboratorio& s, double xprec, double yprec);
double mappay(const statolaboratorio& s, double xprec, double yprec);
// One step of the current point; cosine and sine are taken afresh each time.
void applicamappa(statolaboratorio& s);

// A sweep of s from `from` to `to` in steps of `step`: s runs while it has not passed
// `to` in the step's direction (a step of 0 counts as upward). Its positions are counted
// when it is made, by the one rule of the suite's running-sum sweeps
// (display::checkedSweep): a step that cannot move s gives none, and a sweep of more
// positions than a student can wait for raises the runtime's error before it starts.
class Sweep {
public:
    Sweep(double from, double to, double step);

    std::int64_t positions() const { return positions_; }
    double start() const { return from_; }
    // The next value of s, by the same additions that counted them; false once the
    // sweep has ended.
    bool next(double& s);

private:
    double from_, step_;
    double s_;
    std::int64_t positions_;
    std::int64_t visited_ = 0;
};

// A side of the rectangle: its sweep and the start point of each s.
struct Side {
    Sweep sweep;
    bool vertical; // x = fixed, y = s; otherwise x = s, y = fixed
    double fixed;
    double x(double s) const { return vertical ? fixed : s; }
    double y(double s) const { return vertical ? s : fixed; }
};

// The four sides in the order they are drawn: y = Y1, y = Y2, x = X2, x = X1, each
// swept from the first corner's coordinate towards the second's, in steps that are
// fractions of the window's right end xmax and top end ymax.
std::array<Side, 4> rectangleSides(double x1, double y1, double x2, double y2, double xmax,
                                   double ymax);

// x from cx - r to cx + r in steps of `step`.
Sweep circleSweep(double cx, double r, double step);
// The height of the circle's upper (or lower) half above x: cy +- (r^2 - (cx - x)^2)^0.5.
// Under the root, a negative that only rounding at the ends of a sweep can give is 0.
double circleHeight(double cx, double cy, double r, double x, bool upper);

// The step of the circle itself (r / 5500), of the outline a pick draws (r / 1500) and
// of the image's halves (xmax / 5500).
double circleStep(double r);
double outlineStep(double r);
double halfStep(double xmax);

} // namespace voltaro
