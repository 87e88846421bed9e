#include "ticks.h"

#include <cmath>

namespace labwindows {

namespace {

// Powers of ten up to 10^22 are exact doubles; dividing or multiplying an exact integer
// by one of them gives the double nearest the decimal.
double powerOfTen(int exponent)
{
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int a = exponent < 0 ? -exponent : exponent;
    const double p = a <= 22 ? exact[a] : std::pow(10.0, a);
    return exponent < 0 ? 1.0 / p : p;
}

// n × 10^exponent for a whole number n, rounded once.
double scaled(double n, int exponent)
{
    return exponent >= 0 ? n * powerOfTen(exponent) : n / powerOfTen(-exponent);
}

// Beyond this, multiples of a step are no longer exact whole numbers of steps.
constexpr double largestCount = 4503599627370496.0; // 2^52

} // namespace

double TickStep::value() const { return scaled(digit, exponent); }

TickStep TickStep::larger() const
{
    if (digit == 1)
        return {2, exponent};
    if (digit == 2)
        return {5, exponent};
    return {1, exponent + 1};
}

TickStep niceStep(double extent, int maxIntervals)
{
    if (!(extent > 0.0) || !std::isfinite(extent) || maxIntervals < 1)
        return {};
    // Start a decade below the estimate (log10 may round across a power of ten) and
    // take the first step that is coarse enough. An extent that is a whole number of
    // steps but for its roundings (0.2 - -0.4 is 3.0000000000000004 steps of 0.2) is
    // cut into that many.
    const double raw = extent / maxIntervals;
    TickStep step{1, int(std::floor(std::log10(raw))) - 1};
    while (extent / step.value() > maxIntervals * (1.0 + 1e-12))
        step = step.larger();
    return step;
}

std::vector<double> ticksIn(double min, double max, TickStep step)
{
    std::vector<double> ticks;
    if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max))
        return ticks;
    const double s = step.value();
    const double first = std::ceil(min / s), last = std::floor(max / s);
    if (!(std::abs(first) * step.digit < largestCount &&
          std::abs(last) * step.digit < largestCount) ||
        last - first > 10000)
        return ticks;
    // One more multiple at each end, in case a quotient rounded across a whole number.
    for (double k = first - 1.0; k <= last + 1.0; k += 1.0) {
        // k counts up from a whole number, so it is +0 where the range crosses zero.
        const double t = scaled(k * step.digit, step.exponent);
        if (t >= min && t <= max && (ticks.empty() || t > ticks.back()))
            ticks.push_back(t);
    }
    return ticks;
}

} // namespace labwindows
