#pragma once

// A lab window's first size: what its contents read best at, but never beyond the
// screen it opens on (a small screen, or a large scale factor, leaves less room).

#include <QScreen>
#include <QWidget>

namespace labwindows {

inline void resizeWithinScreen(QWidget& window, QSize preferred)
{
    QSize size = preferred;
    if (const QScreen* screen = window.screen()) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        size = size.boundedTo(room).expandedTo(window.minimumSizeHint());
    }
    window.resize(size);
}

} // namespace labwindows
