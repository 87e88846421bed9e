#pragma once

// The programs that random input is tried on: a name (as given on the command line) and
// the same factory the program's main() hands to the runtime. A new program is covered
// by one row here and its name in this folder's CMake list.

#include "display/program.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace randominput {

struct ProgramEntry {
    QString name;
    const char* title;
    display::ProgramFactory factory;
    // The program's own ways into its deeper work (see generateScript), so that random
    // input reaches its dialogs, sweeps, scans and picks often, with input arriving.
    QStringList scenarios;
};

const std::vector<ProgramEntry>& programs();

// The files a worker lays out in its folder before the sessions, which the scenarios and
// the answers of file dialogs offer to "Apri…" (see writePreparedFiles).
QStringList preparedFiles();
// Writes them for the program `name`: a whole export of its own, the same cut short, a
// picture the suite did not write, one of another program, one whose snapshot holds
// values the boxes refuse, an SVG and a CSV cut short, an empty file; files that ask more
// than a program takes back or lack a field their layout writes (a step count out of the
// counter's range or beyond the record with no record, no boxes, no step count, no
// parameters, a history longer than a window keeps, a view that cannot be drawn, a
// layout that is no whole number, a box longer than a box holds); a CSV whose comment
// lines far outweigh its snapshot.
void writePreparedFiles(const QString& name);
const ProgramEntry* findProgram(const QString& name);

} // namespace randominput
