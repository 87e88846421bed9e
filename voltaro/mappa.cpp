#include "mappa.h"

#include "display/checked.h"

#include <cmath>

namespace voltaro {

using display::Real;

double mappax(const statolaboratorio& s, double xprec, double yprec)
{
    return (Real(xprec) * std::cos(s.teta) - Real(yprec) * std::sin(s.teta)).value();
}

double mappay(const statolaboratorio& s, double xprec, double yprec)
{
    return (Real(xprec) * std::sin(s.teta) + Real(yprec) * std::cos(s.teta)).value();
}

void applicamappa(statolaboratorio& s)
{
    s.xprec = s.xpunto;
    s.yprec = s.ypunto;
    s.xpunto = mappax(s, s.xprec, s.yprec);
    s.ypunto = mappay(s, s.xprec, s.yprec);
}

Spazzata::Spazzata(double da, double a, double passo) : da_(da), a_(a), passo_(passo), s_(da)
{
    if (!inCorsa(da))
        return; // an empty sweep ends at once anyway
    // Between its ends s is never larger than the larger end, and the spacing of the
    // doubles only grows with the magnitude: a step more than half that spacing at the
    // larger end moves s everywhere on the way.
    const double grandezza = std::max(std::fabs(da), std::fabs(a));
    const double spaziatura = grandezza == 0.0 ? 0.0 : std::ldexp(1.0, std::ilogb(grandezza) - 52);
    bloccata_ = passo == 0.0 || std::fabs(passo) <= spaziatura / 2;
}

bool Spazzata::prossimo(double& s)
{
    if (bloccata_ || finita_)
        return false;
    if (primo_)
        primo_ = false;
    else
        s_ += passo_;
    if (!inCorsa(s_)) {
        finita_ = true;
        return false;
    }
    s = s_;
    return true;
}

std::array<Lato, 4> latiRettangolo(double x1, double y1, double x2, double y2, double xmax,
                                   double ymax)
{
    const double corto = (Real(xmax) / 1500).value(), lungo = (Real(xmax) / 5500).value();
    const double alto = (Real(ymax) / 5500).value();
    return {{
        {Spazzata(x1, x2, corto), false, y1},
        {Spazzata(x1, x2, lungo), false, y2},
        {Spazzata(y1, y2, lungo), true, x2},
        {Spazzata(y1, y2, alto), true, x1},
    }};
}

Spazzata spazzataCerchio(double cx, double r, double passo)
{
    return Spazzata((Real(cx) - r).value(), (Real(cx) + r).value(), passo);
}

double ordinataCerchio(double cx, double cy, double r, double x, bool sopra)
{
    const Real sotto = Real(display::power(r, 2)) - display::power((Real(cx) - x).value(), 2);
    const Real radice = sotto.value() > 0.0 ? display::power(sotto.value(), 0.5) : 0.0;
    return (sopra ? Real(cy) + radice : Real(cy) - radice).value();
}

double passoCerchio(double r) { return (Real(r) / 5500).value(); }
double passoContorno(double r) { return (Real(r) / 1500).value(); }
double passoMeta(double xmax) { return (Real(xmax) / 5500).value(); }

} // namespace voltaro
