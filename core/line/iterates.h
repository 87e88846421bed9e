#pragma once

// What the logistic explorer adds to the line-map explorer's diagrams, as pure
// functions of a map: the graph of the k-th iterate f^k, the iterates of a value (the
// horizontal lines of the vertex in the time series), and one column of a bifurcation
// sweep with the sweep's columns. The program draws what these compute; its tests and
// benchmarks call them as they are.

#include "display/checked.h"
#include "display/sweep.h"
#include "explorer/rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace line {

// f^k(x): f once, then k - 1 more times on a 16-bit count, so that any k <= 1 gives f
// itself. k - 1 overflows for k = -32768.
template <typename Map> double iterata(Map&& f, double x, std::int16_t k)
{
    const std::int16_t altre = display::checkedAdd(k, std::int16_t(-1));
    double y = f(x);
    for (int i = 1; i <= altre; ++i)
        y = f(y);
    return y;
}

struct Punto {
    double x, y;
};

// The graph of f^k as drawn after the graph of f: a first dot at xmin, then a line to
// each sample, xmin itself and every sample of f's graph, x carried by repeated addition
// of h = (xmax - xmin) / 1500. A range whose step cannot move x has no graph.
template <typename Map>
std::vector<Punto> graficoIterata(Map&& f, double xmin, double xmax, std::int16_t k)
{
    std::vector<Punto> punti;
    const double h = (display::Real(xmax) - xmin).value() / 1500.0;
    if (!display::sumMoves(xmin, xmax, h))
        return punti;
    punti.reserve(1502);
    punti.push_back({xmin, iterata(f, xmin, k)});
    for (double x = xmin; h > 0.0 ? x <= xmax : x >= xmax; x += h)
        punti.push_back({x, iterata(f, x, k)});
    return punti;
}

// The first n values of the orbit of c: c, f(c), f(f(c)), ...; none when n <= 0.
template <typename Map> std::vector<double> iterati(Map&& f, double c, std::int16_t n)
{
    std::vector<double> valori;
    for (int i = 1; i <= n; ++i) {
        valori.push_back(c);
        if (i < n)
            c = f(c);
    }
    return valori;
}

// The parameters of a bifurcation sweep: 1500 columns from amin towards amax, the
// parameter a running sum. Equal ends, or a step too small to move the sum at the
// range's magnitude, make no columns: such a sweep would never reach its end.
struct Colonne {
    Colonne(double amin, double amax)
        : passo((display::Real(amax) - amin).value() / 1500.0), primo(amin), ultimo(amax)
    {}
    bool vuote() const { return !display::sumMoves(primo, ultimo, passo); }
    bool dentro(double a) const { return passo > 0.0 ? a <= ultimo : a >= ultimo; }
    // The next column's parameter; the sweep ends where the sum stops moving.
    bool avanza(double& a) const
    {
        const double dopo = a + passo;
        if (dopo == a)
            return false;
        a = dopo;
        return dentro(a);
    }

    double passo, primo, ultimo;
};

namespace detail {

struct NessunSegno {
    void operator()(double) const {}
};

// Up to n steps of f from x, ending with the first value beyond soglia. Returns the
// steps run, that one included, and leaves x at the last value; each value within the
// bound goes to a copy of `segna`. Kept out of line, so that the loop has no call in it;
// the copy is the loop's own, so its state stays in registers instead of being read
// again after every store it makes.
template <typename Map, typename Segna>
[[gnu::noinline]] std::int64_t corsa(const Map& f, double& x, std::int64_t n, double soglia,
                                     const Segna& segnaDato)
{
    Segna segna = segnaDato;
    double y = x;
    std::int64_t k = 0;
    while (k < n) {
        y = f(y);
        ++k;
        if (std::fabs(y) > soglia)
            break;
        segna(y);
    }
    x = y;
    return k;
}

} // namespace detail

// One column of the sweep, from x0 at its own parameter (in `f`): a transient of
// `transitorio` steps not drawn, then up to `punti` steps whose values go to `segna(x)`
// in order. An orbit leaving |x| <= soglia ends the loop it is in; a column whose orbit
// escaped before the transient's last step draws nothing, one that escaped at that very
// step enters the drawing loop, whose first value is tested before it is drawn. A very
// long column asks `continua()` every few million steps whether to go on (a hand-over
// keeps the windows live there); false ends the column. `segna` should make no calls,
// so that the loop keeps the orbit in registers; it is copied for each run of steps (a
// hand-over may change it between runs), so what it gathers must live behind a pointer
// or reference. Returns the values given to `segna`.
template <typename Map, typename Segna, typename Continua>
std::int64_t colonnaBiforcazione(const Map& f, double x0, std::int32_t transitorio,
                                 std::int32_t punti, double soglia, Segna&& segna,
                                 Continua&& continua)
{
    constexpr std::int64_t lotto = std::int64_t(1) << 22;
    double x = x0;
    detail::NessunSegno niente;
    std::int64_t i = 1; // the transient's step about to run, or the one that escaped
    while (i <= transitorio) {
        const std::int64_t k = detail::corsa(
            f, x, std::min<std::int64_t>(std::int64_t(transitorio) - i + 1, lotto), soglia, niente);
        if (std::fabs(x) > soglia) {
            i += k - 1;
            break;
        }
        i += k;
        if (i <= transitorio && !continua())
            return 0;
    }
    if (i < transitorio)
        return 0;

    std::int64_t dati = 0;
    for (std::int64_t j = 0; j < punti;) {
        const std::int64_t k = detail::corsa(
            f, x, std::min<std::int64_t>(std::int64_t(punti) - j, lotto), soglia, segna);
        const bool fuori = std::fabs(x) > soglia;
        dati += fuori ? k - 1 : k;
        j += k;
        if (fuori || (j < punti && !continua()))
            break;
    }
    return dati;
}

} // namespace line
