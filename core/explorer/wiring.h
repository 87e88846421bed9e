#pragma once

// Finding, when a program is built, every control and menu entry that its handlers use,
// so that a layout without one (a misspelt name, a control of another kind) stops the
// program at start-up with a message naming it, before any window opens, instead of
// failing inside a handler the first time the student reaches it. The finding itself is
// the display layer's (display/requiredcontrols.h), which programs built on that layer
// alone use directly.

#include "display/requiredcontrols.h"

#include <memory>

namespace wiring {

using display::MissingControl;

// The control `name` of `form`, which must be of kind T (TextBox, CheckBox, Button,
// ScrollBar or Label). Looking it up neither loads nor shows the form.
template <typename T> T& find(display::Form& form, const QString& name)
{
    return display::require<T>(form, name);
}
// The menu entry `name` of `form`, at any depth of its menus.
inline display::MenuEntry& findMenu(display::Form& form, const QString& name)
{
    return display::requireMenu(form, name);
}

// Runs the program `P` (built from the runtime) as display::runProgram does; one whose
// forms lack a control or menu entry that its handlers use ends at once with status 1,
// saying which.
template <typename P, typename... Args>
int runProgram(int argc, char** argv, const display::About& about, Args&&... args)
{
    return display::runRequiringControls(argc, argv, about, [&](display::Runtime& runtime) {
        return std::make_shared<P>(runtime, args...);
    });
}

} // namespace wiring
