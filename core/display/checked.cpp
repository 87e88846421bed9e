/*
 * Checks power before pow for undefined cases, then raises Overflow on any non-finite result.
 */
#include "checked.h"

namespace display {

double power(double x, double y)
{
    if (x == 0.0 && y < 0.0)
        raiseDivisionByZero();
    if (x < 0.0 && std::trunc(y) != y)
        raiseInvalidArgument();
    return Real::checked(std::pow(x, y)).value();
}

} // namespace display
