#pragma once

// The one rule for sweeps whose position is a running sum (the basin grid, the graph of
// f and of f^k, the sides of the rotation lab's shapes): how many positions a sweep will
// visit, counted before it starts, and the refusal of one longer than a student can wait
// for. A sweep within the limit runs as it always did.

#include <cstdint>

namespace display {

// More positions than this in one sweep is more than a student can wait for.
inline constexpr std::int64_t maxSweepPositions = 10'000'000;
// More map steps than this in one press of a drawing nothing but closing can stop.
inline constexpr std::int64_t maxDrawingSteps = 1'000'000'000;

// The positions of s = from, then s += step while s has not passed `to` in the step's
// direction (a step of 0 counts as upward): the count the sweep's own additions give,
// rounding included, made by the same additions. A count beyond `limit` is not finished:
// the answer is then limit + 1, as it is for a sum that stops moving before `to` (a zero
// step, or one too small to move s at its magnitude) and so would never end.
std::int64_t sweepPositions(double from, double to, double step,
                            std::int64_t limit = maxSweepPositions);

// Whether a running sum from `from` by `step` moves on its way to `to`: not with a zero
// step, nor with one too small to move the sum at either end. The spacing of the doubles
// grows with their magnitude, so a sum that moves at both ends moves everywhere between.
inline bool sumMoves(double from, double to, double step)
{
    return step != 0.0 && from + step != from && to - step != to;
}

// The rule as every sweep applies it before its first position: a sum that cannot move
// gives no positions (the sweep draws nothing); otherwise its positions are counted and
// more than maxSweepPositions raise the runtime's error.
std::int64_t checkedSweep(double from, double to, double step);

// Raises the runtime's error, naming the limit, for a sweep of more than
// maxSweepPositions positions; does nothing for one within it.
void checkSweepPositions(std::int64_t positions);

// Raises the runtime's error for a drawing whose sweeps visit `positions` positions in
// all, with k map steps at each, when that exceeds maxDrawingSteps. Each sweep is held to
// maxSweepPositions on its own (checkedSweep); a position costs at least one step, its
// point and line, whatever k is.
void checkDrawingSteps(std::int64_t positions, std::int64_t k);

} // namespace display
