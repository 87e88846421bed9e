#pragma once

// The affine map of the plane, x' = a11 x + a12 y + b1, y' = a21 x + a22 y + b2,
// on the plane-map explorer, with a warning when the orbit grows large.

#include "plane/explorer.h"

namespace planix {

inline constexpr const char* title = "planora";

class Planix {
public:
    explicit Planix(display::Runtime& runtime);

    plane::Explorer explorer;
    double a11 = 0.0, a12 = 0.0, b1 = 0.0;
    double a21 = 0.0, a22 = 0.0, b2 = 0.0;

    double mappax(double x, double y) const;
    double mappay(double x, double y) const;

private:
    void valoriiniziali();
    void avvisoOverflow();
    void disegnaPasso(std::int32_t t);
};

} // namespace planix
