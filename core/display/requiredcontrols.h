#pragma once

// Finding, when a program is built, every control and menu entry that its handlers use,
// so that a layout without one (a misspelt name, a control of another kind) stops the
// program at start-up with a message naming it, before any window opens, instead of
// failing inside a handler the first time the student reaches it.

#include "form.h"
#include "program.h"

#include <QString>

#include <stdexcept>

namespace display {

// A program whose forms lack what its handlers use: a fault of the program, not of
// the student's input.
class MissingControl : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The control `name` of `form`, which must be of kind T (TextBox, CheckBox, Button,
// ScrollBar or Label). Looking it up neither loads nor shows the form.
template <typename T> T& require(Form& form, const QString& name);
// The menu entry `name` of `form`, at any depth of its menus.
MenuEntry& requireMenu(Form& form, const QString& name);

// Runs a program as runProgram does; one whose forms lack a control or menu entry that
// its handlers use ends at once with status 1, saying which.
int runRequiringControls(int argc, char** argv, const About& about,
                         const ProgramFactory& makeProgram);

} // namespace display
