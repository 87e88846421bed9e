#include "placement.h"

#include <QGuiApplication>
#include <QWidget>

namespace analisi {

void showBeside(QWidget& window, display::Form& panel)
{
    (void)panel;
    window.show();
    // Headless there is no window manager to bring it forward.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window.raise();
        window.activateWindow();
    }
}

} // namespace analisi
