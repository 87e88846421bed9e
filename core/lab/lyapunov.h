#pragma once

// The Lyapunov exponents of an orbit: how fast nearby orbits separate, on average, per
// step. For a map of the line, the mean of ln|f'(x)| along the orbit; for a map of the
// plane, both exponents, from two tangent vectors carried by the Jacobian at each step
// and made orthonormal again (Gram-Schmidt, that is a QR factorisation) after it: the
// logarithms of the diagonal of R, summed and divided by the steps, are the exponents,
// the larger first.

#include "anymap.h"
#include "control.h"

#include "maps/maps.h"

#include <QList>

#include <optional>

namespace lab {

struct LyapunovSettings {
    maps::Point<double> start; // a line map reads x alone
    qint64 transient = 0;      // steps taken before the measuring starts
    qint64 steps = 100000;     // steps measured
    int samples = 1000;        // about how many running estimates to keep for a plot
};

// The estimate after `step` measured steps.
struct LyapunovSample {
    qint64 step = 0;
    double lambda1 = 0.0, lambda2 = 0.0;
};

struct LyapunovResult {
    int dimension = 1;
    // The exponents over the steps measured (NaN when none was); lambda2 for plane
    // maps only. ln 0 enters as minus infinity: an orbit through a critical point.
    double lambda1 = 0.0, lambda2 = 0.0;
    qint64 measured = 0; // steps measured
    // The step, counted from the start point with the transient's, whose new point
    // overflowed the double range; the orbit stopped before it.
    std::optional<qint64> escapedAt;
    QList<LyapunovSample> series; // the running estimate, every steps/samples steps
    bool cancelled = false;
};

LyapunovResult lyapunov(const AnyMap& map, const LyapunovSettings& settings,
                        Control& control = unwatched());

template <class M>
LyapunovResult lyapunov(const M& map, const LyapunovSettings& settings,
                        Control& control = unwatched())
{
    return lyapunov(AnyMap(map), settings, control);
}

} // namespace lab

#include <QMetaType>
Q_DECLARE_METATYPE(lab::LyapunovResult)
