#pragma once

// The one checked path for arithmetic that must fail loudly: the maps' doubles and
// the programs' 16- and 32-bit counters. A fault raises the runtime's error.

#include "errors.h"

#include <cmath>
#include <concepts>

namespace display {

// A double whose arithmetic raises Overflow when a result leaves the double range,
// and Division by zero on x / 0, so that an orbit running off to infinity stops the
// handler instead of carrying infinities into the boxes and the pictures.
class Real {
public:
    constexpr Real(double v = 0.0) : v_(v) {}
    constexpr double value() const { return v_; }

    friend Real operator+(Real a, Real b) { return checked(a.v_ + b.v_); }
    friend Real operator-(Real a, Real b) { return checked(a.v_ - b.v_); }
    friend Real operator*(Real a, Real b) { return checked(a.v_ * b.v_); }
    friend Real operator/(Real a, Real b)
    {
        if (b.v_ == 0.0) {
            if (a.v_ == 0.0)
                raiseOverflow(); // 0/0 has no value at all
            raiseDivisionByZero();
        }
        return checked(a.v_ / b.v_);
    }
    friend Real operator-(Real a) { return Real(-a.v_); }
    Real& operator+=(Real b) { return *this = *this + b; }
    Real& operator-=(Real b) { return *this = *this - b; }
    Real& operator*=(Real b) { return *this = *this * b; }

    static Real checked(double r)
    {
        if (!std::isfinite(r))
            raiseOverflow();
        return Real(r);
    }

private:
    double v_;
};

// x^y on doubles: Overflow past the double range, Division by zero for 0 to a negative
// power, an invalid argument for a negative base under a fractional power.
double power(double x, double y);

template <std::signed_integral T> T checkedAdd(T a, T b)
{
    T r;
    if (__builtin_add_overflow(a, b, &r))
        raiseOverflow();
    return r;
}

// The remainder takes the sign of the dividend, as the counters' time positions need.
template <std::signed_integral T> T checkedMod(T a, T b)
{
    if (b == 0)
        raiseDivisionByZero();
    if (b == -1)
        return 0;
    return a % b;
}

} // namespace display
