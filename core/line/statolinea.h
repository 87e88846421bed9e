#pragma once

#include <cstdint>

namespace line {

// The line-map explorer's state, one record per program, alive for the whole run.
struct statolinea {
    double a = 0.0;                // the map's parameter
    double xvecchia = 0.0;         // current point x_n, the start of the next step
    double xnuova = 0.0;           // the point just computed, x_(n+1)
    double xmin = 0.0, xmax = 0.0; // horizontal range of the staircase diagram
    double ymin = 0.0, ymax = 0.0; // vertical range of the staircase and the time series
    double tmax = 0.0;             // time window: the series wraps after round(tmax) steps
    std::int32_t iterazione = 0;
    std::int16_t contacolore = 0; // counts start-point changes; picks the orbit colour
    std::int16_t fermo = 0;       // 1 asks a running Loop to end
    std::int16_t k = 0;           // order of the iterate drawn after the graph of f
    std::int32_t transitorio = 0; // the transient count last read, where the box keeps it as typed
};

} // namespace line
