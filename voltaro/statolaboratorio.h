#pragma once

// The state of the rotation lab, one record for the whole program, alive from start-up
// to exit. The boxes of the panel are the user's view of it: every drawing reads the
// boxes it needs back into the record first.

#include <cstdint>

namespace voltaro {

struct statolaboratorio {
    double xpunto = 0.0, ypunto = 0.0; // the current point
    double xprec = 0.0, yprec = 0.0;   // the current point as a step began
    double teta = 0.0;                 // the rotation angle, radians
    double a = 0.0, b = 0.0;           // shown in Texta and Textb; not part of the map
    double amin = 0.0, amax = 0.0;     // the range HScroll1 spans
    double bmin = 0.0, bmax = 0.0;     // the range HScroll2 spans
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0; // the plot's window
    double x0 = 0.0, y0 = 0.0;    // the initial condition; a sweep's start points
    std::int32_t niterazioni = 0; // orbit steps
    double xcentro = 0.0, ycentro = 0.0, raggio = 0.0; // the circle of the last pick
    std::int32_t secondovertice = 0; // 1 while the next rectangle click gives the second corner
};

} // namespace voltaro
