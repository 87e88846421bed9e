#pragma once

// Numbers typed into the lab windows' boxes: read as the panels read a number (blanks
// around it, a comma or a point for the decimal separator, an exponent), taken only when
// finite and, for a whole number, only when the value is whole. What a box may hold
// beyond that (a range) is its window's rule.

#include <QString>

#include <optional>

namespace labwindows {

// The whole text as a finite number ("0,5", " -1e3 ", ".5"), or none: empty, not a
// number throughout, beyond the doubles. -0 reads as 0.
std::optional<double> realNumber(const QString& text);

// The whole text as a number that is a whole number ("8", " 8 ", "8,0", "1e1"), or
// none: empty, not a number throughout ("8a", "abc"), a fraction, beyond the doubles.
std::optional<double> wholeNumber(const QString& text);

} // namespace labwindows

#include <functional>

namespace labwindows {

// Shows an error to the student: the owner hands the program's own Italian error box.
using ErrorHandler = std::function<void(const QString& text)>;

} // namespace labwindows
