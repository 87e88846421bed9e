/*
 * Looks up a form's controls and menu entries by name, throwing MissingControl with a message
 * naming the kind, the name and the form when one is absent or of another kind.
 * runRequiringControls runs runProgram and turns such a throw that reaches it into status 1 and a
 * line on standard error.
 */
#include "requiredcontrols.h"

#include "controls.h"

#include <cstdio>

namespace display {

namespace {

// Declared only, so a kind without a specialization here fails to link.
template <typename T> const char* kindName();
template <> const char* kindName<TextBox>() { return "text box"; }
template <> const char* kindName<CheckBox>() { return "check box"; }
template <> const char* kindName<Button>() { return "button"; }
template <> const char* kindName<ScrollBar>() { return "scroll bar"; }
template <> const char* kindName<Label>() { return "label"; }

} // namespace

template <typename T> T& require(Form& form, const QString& name)
{
    Control* control = form.findControl(name);
    if (!control)
        throw MissingControl(QStringLiteral("no %1 named %2 on %3")
                                 .arg(QString::fromLatin1(kindName<T>()), name, form.name())
                                 .toStdString());
    // The name is checked before the kind, so the two messages tell a misspelt name from a control
    // of another kind.
    auto* wanted = dynamic_cast<T*>(control);
    if (!wanted)
        throw MissingControl(QStringLiteral("%1 on %2 is not a %3")
                                 .arg(name, form.name(), QString::fromLatin1(kindName<T>()))
                                 .toStdString());
    return *wanted;
}

// Explicit instantiations let the header declare require without its body; another kind needs a
// line here and a kindName specialization.
template TextBox& require<TextBox>(Form&, const QString&);
template CheckBox& require<CheckBox>(Form&, const QString&);
template Button& require<Button>(Form&, const QString&);
template ScrollBar& require<ScrollBar>(Form&, const QString&);
template Label& require<Label>(Form&, const QString&);

MenuEntry& requireMenu(Form& form, const QString& name)
{
    if (MenuEntry* entry = form.findMenu(name))
        return *entry;
    throw MissingControl(
        QStringLiteral("no menu entry named %1 on %2").arg(name, form.name()).toStdString());
}

int runRequiringControls(int argc, char** argv, const About& about,
                         const ProgramFactory& makeProgram)
{
    try {
        return runProgram(argc, argv, about, makeProgram);
    } catch (const MissingControl& e) {
        // For example "prog: no button named Go on Main", the message built by require.
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
}

} // namespace display
