#pragma once

// The text of a table as a script prints it: one line a row, its fields separated by
// tabs, so that a field may hold neither.

#include <QString>

namespace labwindows {

// A field on one line of a printed table: its tabs and line breaks become blanks.
inline QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace labwindows
