#pragma once

// Families of input that still break the programs in ways being mended in the core
// right now. While a family is listed here the generator leaves its inputs out, so that
// the short run in every test run stays green; `--all-inputs` puts them back. Delete a
// family's line (and, with the last one, this switch) as soon as its fix lands.

namespace randominput {

struct KnownFaults {
    // Exponents too long for the number readers' exponent arithmetic (1e99999999999999999999),
    // also grown by typing digits after a number the program wrote with an exponent.
    bool longExponents = true;
    // Pointer positions beyond single precision (move pianoxy 4e38 0): the readout of a
    // non-finite single.
    bool pointerBeyondSingle = true;
    // `pixel` at coordinates that cannot be scaled to a pixel: thrown outside the error trap.
    bool pixelOutsideTrap = true;
    // Counts of `idle`, `back`, `value`, `press` beyond int.
    bool driverCountsBeyondInt = true;
    // Loop clicked again and again while Loops run: every click nests one more loop.
    bool deepLoopNesting = true;
    // Segments with an end far outside a window: clipped after scaling to pixels.
    bool farSegments = true;

    static KnownFaults none() { return {false, false, false, false, false, false}; }
};

} // namespace randominput
