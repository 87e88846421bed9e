#pragma once

// "Velocità del Loop" in the menu "Analisi" of the programs with a Loop: how fast the
// Loop steps, "massima" (as fast as the machine allows, the Loop as it always ran) or
// 1000, 100 or 10 steps a second, so that the student can watch the orbit move. The
// choice in force carries the menu's check mark.

namespace display {
class Form;
class Runtime;
} // namespace display

namespace analisi {

// Wires the choices of "Velocità del Loop" (velocitamassima, velocita1000, velocita100,
// velocita10) on `panel` to the pace of the runtime's Loops, and checks "massima", in
// force at start. A panel without the entry "velocita" is left as it is.
void wireLoopPace(display::Runtime& runtime, display::Form& panel);

} // namespace analisi
