#include "systemcolors.h"

#include "errors.h"

#include <QGuiApplication>
#include <QPalette>

namespace display {

Color resolveColor(Color color)
{
    if (!(color & systemColorFlag))
        return color & 0xFFFFFFu;
    struct Part {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    // The parts in their numbered order, each with the palette role that paints it.
    static constexpr Part parts[] = {
        {QPalette::Active, QPalette::Mid},             // 0 scroll bars
        {QPalette::Active, QPalette::Dark},            // 1 desktop
        {QPalette::Active, QPalette::Highlight},       // 2 active title bar
        {QPalette::Inactive, QPalette::Mid},           // 3 inactive title bar
        {QPalette::Active, QPalette::Window},          // 4 menu bar
        {QPalette::Active, QPalette::Base},            // 5 window background
        {QPalette::Active, QPalette::Shadow},          // 6 window frame
        {QPalette::Active, QPalette::WindowText},      // 7 menu text
        {QPalette::Active, QPalette::Text},            // 8 window text
        {QPalette::Active, QPalette::HighlightedText}, // 9 title bar text
        {QPalette::Active, QPalette::Button},          // 10 active border
        {QPalette::Inactive, QPalette::Button},        // 11 inactive border
        {QPalette::Active, QPalette::Dark},            // 12 application workspace
        {QPalette::Active, QPalette::Highlight},       // 13 highlight
        {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
        {QPalette::Active, QPalette::Button},          // 15 button face
        {QPalette::Active, QPalette::Dark},            // 16 button shadow
        {QPalette::Disabled, QPalette::Text},          // 17 grey text
        {QPalette::Active, QPalette::ButtonText},      // 18 button text
        {QPalette::Inactive, QPalette::WindowText},    // 19 inactive title text
        {QPalette::Active, QPalette::Light},           // 20 button highlight
        {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
        {QPalette::Active, QPalette::Midlight},        // 22 3-D light
        {QPalette::Active, QPalette::ToolTipText},     // 23 tool tip text
        {QPalette::Active, QPalette::ToolTipBase},     // 24 tool tip background
    };
    const Color index = color & ~systemColorFlag;
    if (index >= std::size(parts))
        raiseInvalidArgument();
    const QPalette palette = QGuiApplication::palette();
    return fromQRgb(palette.color(parts[index].group, parts[index].role).rgb());
}

} // namespace display
