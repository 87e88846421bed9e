#pragma once

#include <QString>

#include <cstdint>

namespace plane {

// The plane-map explorer's state, one record per program, alive for the whole run.
struct statopiano {
    double xvecchia = 0.0, yvecchia = 0.0; // current point: the input of the next step
    double xnuova = 0.0, ynuova = 0.0;     // the point produced by the last step
    double xmin = 0.0, xmax = 0.0;         // phase-plane x range; xvst's vertical range
    double ymin = 0.0, ymax = 0.0;         // phase-plane y range; yvst's vertical range
    double tmax = 0.0;                     // time window, in steps
    std::int32_t iterazione = 0;
    std::int16_t contacolore = 0; // counts the start point's changes; picks the colour
    std::int16_t fermo = 0;       // 0 while Loop runs, 1 asks it to end
    QString nomemappa;
};

} // namespace plane
