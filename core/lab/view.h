#pragma once

// A window onto the plane (or, by its x range alone, onto the line) in the map's own
// coordinates, as a plot shows it.

namespace lab {

struct View {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;

    friend bool operator==(const View&, const View&) = default;
};

} // namespace lab
