#pragma once

// The lab's module: its state and the procedures that draw on `Grafico` from the boxes
// of `Gestione`: the defaults, the orbit, the outlines a pick draws, and the images of
// the rectangle and of the circle under f^k.

#include "statolaboratorio.h"

#include "display/palette.h"
#include "display/runtime.h"

#include <cstdint>

namespace voltaro {

// Long drawings hand over to the runtime now and then, so that the windows stay live
// and the program can be ended; ordinary ones never do. The work is counted in map
// steps, a drawn point costing as much as a step.
class Ritmo {
public:
    explicit Ritmo(display::Runtime& runtime) : runtime_(runtime) {}

    static constexpr std::uint32_t passoPunto = 1, passoLinea = 2, passoCerchio = 32;
    static constexpr std::uint32_t soglia = 1u << 20;

    void azzera() { lavoro_ = 0; }
    void passo(std::uint32_t costo = 1)
    {
        lavoro_ += costo;
        if (lavoro_ >= soglia) {
            lavoro_ = 0;
            runtime_.doEvents();
        }
    }

private:
    display::Runtime& runtime_;
    std::uint32_t lavoro_ = 0;
};

class Modulo1 {
public:
    Modulo1(display::Runtime& runtime, display::Form& gestione, display::Form& grafico);

    statolaboratorio stato;
    Ritmo ritmo;

    void valoriiniziali();
    void disegnaorbita();
    void iterarettangolo();
    void iteracerchio();
    // What a completed pick draws at once over the plot.
    void contornoRettangolo();
    void contornoCerchio();

    // A box read with the strict regional conversion, and a count read with Val.
    double leggi(const char* box);
    std::int32_t conteggio(const char* box);

private:
    void scrivi(const char* box, double value);
    void assi();
    void punto(double x, double y, display::Color colore);
    void linea(double x1, double y1, double x2, double y2, display::Color colore);
    void cerchio(double x, double y, double raggio, display::Color colore);
    // Draws `k` steps of the start point (x0, y0) and returns with the image point
    // in (xpunto, ypunto).
    void immagine(double x0, double y0, std::int32_t k);

    display::Form& gestione_;
    display::Form& grafico_;
};

} // namespace voltaro
