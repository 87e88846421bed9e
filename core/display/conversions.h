#pragma once

// Text and numbers as the programs see them: the loose reading of typed numbers (Val),
// the strict regional reading, the number-to-text form shown in the boxes, "#" patterns,
// and rounding to the 16- and 32-bit counters. None of this rests on the C library's
// locale-dependent conversions; the decimal separator comes from the user's locale.

#include <QChar>
#include <QString>

#include "errors.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace display {

// The decimal separator of the user's locale: ',' under Italian, '.' under English.
QChar decimalSeparator();

// The longest leading number of the text, "." the only decimal point, leading blanks
// skipped; 0 when there is none. Overflow when the number is beyond the double range.
double val(const QString& text);

// The whole text, blanks around it allowed, as a number in the regional format;
// anything else is a type mismatch.
double toDouble(const QString& text);

// Number to text: 15 significant digits for doubles, 7 for singles, trailing zeros
// dropped, the regional separator, exponent form for extreme magnitudes. An infinity or
// a NaN reads as the classic runtime writes it ("1,#INF", "-1,#IND").
QString numberText(double value);
QString singleText(float value);

// Number to text by a pattern of "#" digits and "." (the regional separator), rounded
// to the pattern's decimals.
QString format(double value, const QString& pattern);

// Rounded half to even; Overflow out of range. From text, the strict regional reading.
std::int16_t toInt16(double value);
std::int32_t toInt32(double value);
std::int16_t toInt16(const QString& text);
std::int32_t toInt32(const QString& text);

// Single precision, as drawing coordinates and pointer positions are passed; Overflow
// beyond its range, and for a value that is no number at all.
inline float toSingle(double value)
{
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max())))
        raiseOverflow();
    return float(value);
}

// The next pseudo-random single in [0, 1) of the runtime's fixed sequence.
float nextRandom();

} // namespace display
