#pragma once

// A window onto the plane (or, by its x range alone, onto the line) in the map's own
// coordinates, as a plot shows it: x grows to the right, y upwards. One value for the
// snapshots, the computations over a view and the windows that show one; no Qt, so that
// each of them may hold it.

#include <cmath>

namespace geometry {

struct View {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;

    double width() const { return xmax - xmin; }
    double height() const { return ymax - ymin; }

    // Finite ends, each pair in order, and extents that are themselves finite and
    // positive: only such a view can be spread over pixels.
    bool isValid() const
    {
        const double w = width(), h = height();
        return std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0;
    }
    bool contains(double x, double y) const
    {
        return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
    }

    friend bool operator==(const View&, const View&) = default;
};

// The view a plot shows before it is given one.
inline constexpr View unitView{0.0, 1.0, 0.0, 1.0};

} // namespace geometry
