#pragma once

// The rotation lab: the rotation of the plane by a fixed angle teta,
//   x' = x cos(teta) - y sin(teta),   y' = x sin(teta) + y cos(teta),
// with the orbit of a point, the images of a rectangle and of a circle under f^k, the
// picks that fix them on the plot, the plot's pop-up menu and its pictures. Built on the
// display layer alone.

#include "modulo1.h"

#include "display/runtime.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace voltaro {

inline constexpr const char* title = "voltaro";

class Voltaro {
public:
    explicit Voltaro(display::Runtime& runtime);

    display::Runtime& runtime;
    display::Form& gestione;
    display::Form& grafico;
    Modulo1 modulo;
    // One per entry of "Salva": how many times it was chosen.
    std::int16_t contagrafico = 0, contalyap = 0, contauni = 0;

    statolaboratorio& stato() { return modulo.stato; }

    // A readout box as a number: the strict conversion, except that the readout of an
    // exact 0, a lone decimal separator, is 0.
    double lettura(const char* box);

private:
    void evento(std::function<void()> azione);
    void scorrimento(const char* barra, const char* minimo, const char* massimo, const char* valore,
                     double& fmin, double& fmax, double& f);
    void letturaMouse(double x, double y);
    void scelta();
    void condizioniIniziali();
    void salvaGrafico();

    // Input that arrives while a drawing hands over waits for it, in order, as it
    // would wait on a busy panel.
    std::deque<std::function<void()>> inAttesa_;
    bool occupato_ = false;
};

} // namespace voltaro
