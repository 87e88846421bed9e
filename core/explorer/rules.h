#pragma once

// Rules every explorer shares, of the plane and of the line alike.

#include "display/checked.h"
#include "display/conversions.h"
#include "display/errors.h"
#include "display/form.h"
#include "display/palette.h"
#include "display/runtime.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace rules {

// The number-entry rule: the first "," of the text becomes ".", then Val. So "1,5"
// reads as 1.5, "1,5,3" as 1.5 and an empty text as 0. Under a locale whose decimal
// separator is neither "," nor "." (Arabic, Persian: "٫") the first of that separator
// becomes "." as well, so that every number the program writes reads back as written.
double leggivalore(const QString& text);

// A real-valued box: on every Change its field takes the box's text through leggivalore.
void follow(display::TextBox& box, double& field);

// Counts one more change of the start point and gives the orbit's next palette colour,
// (contacolore + 1) mod 7.
display::Color nextOrbitColour(std::int16_t& contacolore);

// Runs `step` k times (none when k <= 0) on a 16-bit loop counter, which overflows
// after the last step when k is 32767.
template <typename Step> void repeatSteps(std::int16_t k, Step&& step)
{
    for (std::int16_t i = 1; i <= k; i = display::checkedAdd(i, std::int16_t(1)))
        step();
}

// The transient box: its text is rewritten as Val reads it (a rewrite that changes it
// re-enters the box's handler at once, before the steps here), then `run(k)` runs that
// many steps from the current point and the counter takes the count. A run that fails
// must leave the counter at the steps it did, matching the point they left.
template <typename Run>
void runTransient(display::TextBox& box, std::int32_t& iterazione, Run&& run)
{
    box.setText(display::numberText(display::val(box.text())));
    run(display::toInt16(box.text()));
    iterazione = display::toInt32(box.text());
}

// What a step may change, kept before it runs and put back if it fails, so that a step
// that fails counts for nothing: fields of the state, the boxes that show them, and the
// drawing settings (colour, width, style) of the plot windows it draws in. What it drew
// before failing stays drawn.
class Undo {
public:
    void keep(double& field) { doubles_.push_back({&field, field}); }
    void keep(std::int32_t& field) { counters_.push_back({&field, field}); }
    void keep(display::TextBox& box) { texts_.push_back({&box, box.text()}); }
    // Only a loaded plot window: keeping the settings neither loads nor shows one.
    void keep(display::Form& window);
    void putBack();

private:
    struct Pen {
        display::Form* window;
        display::Color colour;
        int width, style;
    };
    std::vector<std::pair<double*, double>> doubles_;
    std::vector<std::pair<std::int32_t*, std::int32_t>> counters_;
    std::vector<std::pair<display::TextBox*, QString>> texts_;
    std::vector<Pen> pens_;
};

// Runs `step`; if it fails, `undo` puts back what it kept and the error goes on.
template <typename Step> void undoIfFails(Undo& undo, Step&& step)
{
    try {
        step();
    } catch (...) {
        undo.putBack();
        throw;
    }
}

// Raises the runtime's error unless every plot can take its scale, each given as
// (x1, y1, x2, y2): tried on a scratch surface, so that the error comes before any
// window is touched.
void checkScales(std::initializer_list<std::array<double, 4>> scales);

// Loop: one step, then a hand-over to pending input, until "Stop" has set fermo to 1.
// A second Loop started meanwhile runs inside this one, and one Stop ends both.
// Started deeper than the stack holds, it fails before its first step. At a pace the
// student has set, it waits after each hand-over until the next step is due, with input
// handled meanwhile: a Stop ends the wait at once.
template <typename Step>
void loopUntilStopped(display::Runtime& runtime, std::int16_t& fermo, Step&& step)
{
    runtime.checkStackSpace();
    fermo = 0;
    display::Runtime::StepClock clock;
    do {
        step();
        runtime.doEvents();
        if (runtime.loopPaced())
            runtime.awaitLoopStep(clock, [&fermo] { return fermo == 1; });
    } while (fermo != 1);
}

} // namespace rules
