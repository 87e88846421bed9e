#pragma once

// Colours as the programs hold them, the 16-colour palette, and colours written as plain
// RGB numbers.

#include <QRgb>

#include <cstdint>

namespace display {

// Colours as the programs hold them: 24-bit &HBBGGRR values, red in the low byte.
using Color = std::uint32_t;

// A colour given by its red, green and blue parts, 0 to 255 each. A program that sets a
// colour as a plain number (ForeColor = 1) sets this RGB value, not a palette entry:
// 1 is rgb(1, 0, 0), practically black.
constexpr Color rgb(int red, int green, int blue)
{
    return Color(red & 0xFF) | Color(green & 0xFF) << 8 | Color(blue & 0xFF) << 16;
}

// The drawing colour a plot window starts with, and takes again when it is unloaded.
inline constexpr Color rgbBlack = rgb(0, 0, 0);

// The 16-colour palette; an index outside 0..15 is an invalid argument.
Color qbColor(int index);

QRgb toQRgb(Color color);
Color fromQRgb(QRgb rgb);

} // namespace display
