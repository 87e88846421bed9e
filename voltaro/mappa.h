#pragma once

// The rotation of the plane by teta, and the sweeps along which the images of a
// rectangle and of a circle are drawn: pure functions, shared by the lab's drawings,
// its tests and its benchmarks.

#include "statolaboratorio.h"

#include <array>
#include <cstdint>

namespace voltaro {

inline constexpr double tetaIniziale = 0.78539;

double mappax(const statolaboratorio& s, double xprec, double yprec);
double mappay(const statolaboratorio& s, double xprec, double yprec);
// One step of the current point; cosine and sine are taken afresh each time.
void applicamappa(statolaboratorio& s);

// A sweep of s from `da` to `a` in steps of `passo`: s runs while it has not passed `a`
// in the step's direction (a step of 0 counts as upward). A sweep whose step cannot
// move s somewhere between its ends would never end: it gives no value at all.
class Spazzata {
public:
    Spazzata(double da, double a, double passo);

    // The next value of s; false once the sweep has ended.
    bool prossimo(double& s);
    double inizio() const { return da_; }
    double passo() const { return passo_; }
    bool bloccata() const { return bloccata_; }

private:
    bool inCorsa(double s) const { return passo_ >= 0.0 ? s <= a_ : s >= a_; }

    double da_, a_, passo_;
    double s_;
    bool primo_ = true;
    bool bloccata_ = false;
    bool finita_ = false;
};

// A side of the rectangle: its sweep and the start point of each s.
struct Lato {
    Spazzata spazzata;
    bool verticale; // x = fisso, y = s; otherwise x = s, y = fisso
    double fisso;
    double x(double s) const { return verticale ? fisso : s; }
    double y(double s) const { return verticale ? s : fisso; }
};

// The four sides in the order they are drawn: y = Y1, y = Y2, x = X2, x = X1, each
// swept from the first corner's coordinate towards the second's, in steps that are
// fractions of the window's right end xmax and top end ymax.
std::array<Lato, 4> latiRettangolo(double x1, double y1, double x2, double y2, double xmax,
                                   double ymax);

// x from cx - r to cx + r in steps of `passo`.
Spazzata spazzataCerchio(double cx, double r, double passo);
// The height of the circle's upper (or lower) half above x: cy +- (r^2 - (cx - x)^2)^0.5.
// Under the root, a negative that only rounding at the ends of a sweep can give is 0.
double ordinataCerchio(double cx, double cy, double r, double x, bool sopra);

// The step of the circle itself (r / 5500), of the outline a pick draws (r / 1500) and
// of the image's halves (xmax / 5500).
double passoCerchio(double r);
double passoContorno(double r);
double passoMeta(double xmax);

} // namespace voltaro
