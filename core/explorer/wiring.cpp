/*
 * Looks a control up by name on a form and checks its kind, raising MissingControl with a message
 * that names the kind, the control and the form; menu entries are looked up the same way.
 */
#include "wiring.h"

#include "display/controls.h"

namespace wiring {

namespace {

// The kind's name for the messages; only the five kinds specialised here have one, so find links
// only for them.
template <typename T> const char* kindName();
template <> const char* kindName<display::TextBox>() { return "text box"; }
template <> const char* kindName<display::CheckBox>() { return "check box"; }
template <> const char* kindName<display::Button>() { return "button"; }
template <> const char* kindName<display::ScrollBar>() { return "scroll bar"; }
template <> const char* kindName<display::Label>() { return "label"; }

} // namespace

template <typename T> T& find(display::Form& form, const QString& name)
{
    display::Control* control = form.findControl(name);
    // A missing name and a control of another kind give different messages, so the layout's
    // mistake can be told from the text.
    if (!control)
        throw MissingControl(QStringLiteral("no %1 named %2 on %3")
                                 .arg(QString::fromLatin1(kindName<T>()), name, form.name())
                                 .toStdString());
    auto* wanted = dynamic_cast<T*>(control);
    if (!wanted)
        throw MissingControl(QStringLiteral("%1 on %2 is not a %3")
                                 .arg(name, form.name(), QString::fromLatin1(kindName<T>()))
                                 .toStdString());
    return *wanted;
}

// The template is defined here, so each kind that find serves is instantiated explicitly.
template display::TextBox& find<display::TextBox>(display::Form&, const QString&);
template display::CheckBox& find<display::CheckBox>(display::Form&, const QString&);
template display::Button& find<display::Button>(display::Form&, const QString&);
template display::ScrollBar& find<display::ScrollBar>(display::Form&, const QString&);
template display::Label& find<display::Label>(display::Form&, const QString&);

display::MenuEntry& findMenu(display::Form& form, const QString& name)
{
    if (display::MenuEntry* entry = form.findMenu(name))
        return *entry;
    throw MissingControl(
        QStringLiteral("no menu entry named %1 on %2").arg(name, form.name()).toStdString());
}

} // namespace wiring
