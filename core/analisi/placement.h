#pragma once

// Where a window beyond the classic ones opens: the analysis and exploring windows of
// "Analisi" and the windows of "?". Each is shown beside the program's panel, never over
// its buttons and boxes, within the screen's available area, and brought forward where a
// window manager can do so. The classic windows keep their designed places.

class QWidget;

namespace display {
class Form;
} // namespace display

namespace analisi {

// Shows `window` beside `panel` and brings it forward.
void showBeside(QWidget& window, display::Form& panel);

} // namespace analisi
