#pragma once

// Finding, when a program is built, every control and menu entry that its handlers use,
// so that a layout without one (a misspelt name, a control of another kind) stops the
// program at start-up with a message naming it, before any window opens, instead of
// failing inside a handler the first time the student reaches it.

#include "display/form.h"
#include "display/program.h"

#include <QString>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace wiring {

// A program whose forms lack what its handlers use: a fault of the program, not of
// the student's input.
class MissingControl : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The control `name` of `form`, which must be of kind T (TextBox, CheckBox, Button,
// ScrollBar or Label). Looking it up neither loads nor shows the form.
template <typename T> T& find(display::Form& form, const QString& name);
// The menu entry `name` of `form`, at any depth of its menus.
display::MenuEntry& findMenu(display::Form& form, const QString& name);

// Runs the program `P` (built from the runtime) as display::runProgram does; one whose
// forms lack a control or menu entry that its handlers use ends at once with status 1,
// saying which.
template <typename P, typename... Args>
int runProgram(int argc, char** argv, const display::About& about, Args&&... args)
{
    try {
        return display::runProgram(argc, argv, about, [&](display::Runtime& runtime) {
            return std::make_shared<P>(runtime, args...);
        });
    } catch (const MissingControl& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
}

} // namespace wiring
