#pragma once

// Where a window beyond the classic ones opens: the analysis and exploring windows of
// "Analisi" and the windows of "?". Each opens whole within the available area of the
// panel's screen and never over the panel's buttons and boxes: beside the panel (to its
// right, else below it, else to its left or above it) where it fits, else over the plots
// on the side with the most room, taking a size that fits there (headless, where there is
// no screen to fit, a window keeps its own size). Windows opened one after another step
// aside from each other rather than pile up. A window remembers its place and size
// between runs of the program (QSettings, by the window's object name), except in a run
// driven by a script, which neither reads nor writes them. The classic windows keep
// their designed places: nothing here moves them.

class QWidget;

namespace display {
class Form;
} // namespace display

namespace analisi {

// Shows `window` beside `panel` and brings it forward. The first time it is shown in a
// run it is placed (and sized) as above; afterwards it opens where it was left.
void showBeside(QWidget& window, display::Form& panel);

} // namespace analisi
