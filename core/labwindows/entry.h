#pragma once

// Whole numbers typed into the lab windows' boxes: read as the panels read a number
// (blanks around it, a comma or a point for the decimal separator, an exponent), then
// taken only when the value is whole and finite. What a box may hold beyond that (a
// range) is its window's rule.

#include <QString>

#include <optional>

namespace labwindows {

// The whole text as a number that is a whole number ("8", " 8 ", "8,0", "1e1"), or
// none: empty, not a number throughout ("8a", "abc"), a fraction, beyond the doubles.
std::optional<double> wholeNumber(const QString& text);

} // namespace labwindows

#include <functional>

namespace labwindows {

// Shows an error to the student: the owner hands the program's own Italian error box.
using ErrorHandler = std::function<void(const QString& text)>;

} // namespace labwindows
