#pragma once

// The start of every program: a desktop run, or a headless run of a script
// (`--script FILE`, `-` for standard input).

#include <QString>

#include <functional>
#include <memory>

namespace display {

class Runtime;

// A program is whatever object declares its forms and wires their handlers; it lives
// as long as the runtime does.
using ProgramFactory = std::function<std::shared_ptr<void>(Runtime&)>;

// What a program tells of itself on its command line.
struct About {
    // Only the title: a program with no map to show and no examples of its own.
    About(const char* title) : title(title) {}
    About(const char* title, const char* map, const char* examples)
        : title(title), map(map), examples(examples)
    {}

    const char* title;              // its title, the caption of its boxes
    const char* map = nullptr;      // its map as the README's table writes it: "x' = a·x"
    const char* examples = nullptr; // its folder of example scripts in examples/
};

// The folder `name` of the suite's files of one kind (the example scripts, the guides):
// beside the running program at `fromProgram`, a path relative to the program's own
// folder where the install puts them (and the build copies them, where it does); else in
// `inSource`, the project's source the program was built from. Empty when neither holds
// it.
QString suiteFolder(const QString& fromProgram, const QString& inSource, const QString& name);

// The folder that holds the example scripts of `folder`: beside an installed program,
// under share/doc/dynlab/examples/; beside one built from the project's source, the
// source's examples/. Empty when neither is there.
QString examplesFolder(const char* folder);

// The first line --version prints, which "Informazioni" shows too: "planix 1.0.0 (dynlab)".
QString versionLine(const QString& program);

int runProgram(int argc, char** argv, const About& about, const ProgramFactory& makeProgram);

} // namespace display
