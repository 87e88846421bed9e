/*
 * Shorthands that fill in the design records of design.h: font specs, a label, text box, check box
 * or button, and a plot window. Each builds the aggregate in its field order and then sets the one
 * field its kind needs beyond those, every other field keeping its default. controlIn finds a
 * control of a design by name for changes before the form is built.
 */
#include "design.h"

#include <stdexcept>

namespace display {

FontSpec sansSerif(double points, bool bold, bool italic)
{
    return {FontSpec::SansSerif, points, bold, italic};
}

FontSpec timesNewRoman(double points, bool bold, bool italic)
{
    return {FontSpec::TimesNewRoman, points, bold, italic};
}

ControlDesign labelAt(const QString& name, const QString& caption, int left, int top, int width,
                      int height, FontSpec font, Alignment alignment)
{
    // Brace order follows the declaration order: name, kind, caption, place, size, font. Alignment
    // comes later in the struct, so it is set afterwards.
    ControlDesign d{name, ControlKind::Label, caption, left, top, width, height, font};
    d.alignment = alignment;
    return d;
}

ControlDesign textBoxAt(const QString& name, int left, int top, int width, int height,
                        FontSpec font)
{
    // A text box's caption is its initial text, empty here.
    return {name, ControlKind::TextBox, QString(), left, top, width, height, font};
}

ControlDesign checkBoxAt(const QString& name, const QString& caption, int left, int top, int width,
                         int height, int value, FontSpec font)
{
    ControlDesign d{name, ControlKind::CheckBox, caption, left, top, width, height, font};
    d.value = value;
    return d;
}

ControlDesign buttonAt(const QString& name, const QString& caption, int left, int top, int width,
                       int height, FontSpec font)
{
    return {name, ControlKind::Button, caption, left, top, width, height, font};
}

FormDesign plotWindowAt(const QString& name, const QString& caption, int left, int top, int width,
                        int height)
{
    // Only the name, caption, place and size come from the arguments; plot lies after them.
    FormDesign d{name, caption, left, top, width, height};
    d.plot = true;
    return d;
}

ControlDesign& controlIn(std::vector<ControlDesign>& controls, const QString& name)
{
    // The first control with the name is returned. When none matches, it throws a logic_error, a
    // mistake in the layout rather than a runtime error.
    for (auto& c : controls)
        if (c.name == name)
            return c;
    throw std::logic_error("no control named " + name.toStdString());
}

} // namespace display
