/*
 * Looks up the 16-colour palette and converts both ways between the programs' colours, red in the
 * low byte, and Qt's QRgb.
 */
#include "palette.h"

#include "errors.h"

namespace display {

Color qbColor(int index)
{
    // As RGB hex, the way the palette is usually written.
    static constexpr std::uint32_t rgb[16] = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    };
    if (index < 0 || index > 15)
        raiseInvalidArgument();
    // The table is written as RGB hex, so fromQRgb swaps each entry into red-low order.
    return fromQRgb(rgb[index]);
}

QRgb toQRgb(Color color)
{
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

Color fromQRgb(QRgb rgb)
{
    return Color(qRed(rgb)) | Color(qGreen(rgb)) << 8 | Color(qBlue(rgb)) << 16;
}

} // namespace display
