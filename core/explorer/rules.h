#pragma once

// Rules every explorer shares, of the plane and of the line alike.

#include "display/checked.h"
#include "display/conversions.h"
#include "display/palette.h"
#include "display/runtime.h"

#include <QString>

#include <cstdint>

namespace rules {

// The number-entry rule: the first "," of the text becomes ".", then Val. So "1,5"
// reads as 1.5, "1,5,3" as 1.5 and an empty text as 0.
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
// re-enters the box's handler at once, before the steps here), then that many steps run
// from the current point and the counter takes the count.
template <typename Step>
void runTransient(display::TextBox& box, std::int32_t& iterazione, Step&& step)
{
    box.setText(display::numberText(display::val(box.text())));
    repeatSteps(display::toInt16(box.text()), step);
    iterazione = display::toInt32(box.text());
}

// Whether a running sum from `from` by `step` can ever reach `to`: not with a zero step,
// nor with one too small to move the sum at the range's magnitude.
inline bool sumMoves(double from, double to, double step)
{
    return step != 0.0 && from + step != from && to - step != to;
}

// Loop: one step, then a hand-over to pending input, until "Stop" has set fermo to 1.
// A second Loop started meanwhile runs inside this one, and one Stop ends both.
template <typename Step>
void loopUntilStopped(display::Runtime& runtime, std::int16_t& fermo, Step&& step)
{
    fermo = 0;
    do {
        step();
        runtime.doEvents();
    } while (fermo != 1);
}

} // namespace rules
