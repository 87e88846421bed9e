#pragma once

// A point of the plane in a map's own coordinates: the state of a plane map's orbit, a
// sample (x, f(x)) of a line map's graph. One type for every explorer.

namespace explorers {

struct Point {
    double x = 0.0, y = 0.0;
};

} // namespace explorers
