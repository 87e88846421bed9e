#pragma once

// The ticks of a plot's axes: steps of 1, 2 or 5 times a power of ten, the values
// those steps reach in a range, each the double nearest its decimal (0.3, not
// 0.30000000000000004), so that a label written from it reads as the decimal it is.

#include <vector>

namespace labwindows {

// A step of digit × 10^exponent, digit 1, 2 or 5.
struct TickStep {
    int digit = 1;
    int exponent = 0;

    double value() const;
    // The next larger step of the sequence: 1 → 2 → 5 → 10.
    TickStep larger() const;
    friend bool operator==(const TickStep&, const TickStep&) = default;
};

// The smallest step that cuts a range of this extent into at most `maxIntervals`
// intervals (an extent that is that many steps but for the roundings of its ends
// counts as that many); the step 1 for an extent that is not a positive finite number or for no
// intervals at all.
TickStep niceStep(double extent, int maxIntervals);

// The multiples of the step in [min, max], in order (0 as +0), each the double nearest
// its decimal. None when the range is empty, or when its numbers are too large for the
// step to tell them apart (a view narrower than the doubles near it are spaced).
std::vector<double> ticksIn(double min, double max, TickStep step);

} // namespace labwindows
