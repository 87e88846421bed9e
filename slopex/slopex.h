#pragma once

// The linear map of the line, x' = a x, on the line-map explorer in its plainest form:
// panel, staircase diagram and time series tiling a 1024 x 768 screen.

#include "line/explorer.h"

#include <cstdint>

namespace slopex {

inline constexpr const char* title = "slopex";

class Slopex {
public:
    explicit Slopex(display::Runtime& runtime);

    line::Explorer explorer;
    double tmin = 0.0;            // left end of the time axis
    std::int32_t transitorio = 0; // the transient count last read

    double mappa(double x) const;

private:
    void valoriiniziali();
    void leggiTransitorio();
};

} // namespace slopex
