#pragma once

#include <QRgb>

#include <cstdint>

namespace display {

// Colours as the programs hold them: 24-bit &HBBGGRR values, red in the low byte.
using Color = std::uint32_t;

// The 16-colour palette; an index outside 0..15 is an invalid argument.
Color qbColor(int index);

QRgb toQRgb(Color color);
Color fromQRgb(QRgb rgb);

} // namespace display
