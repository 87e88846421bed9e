#include "rules.h"

#include "display/conversions.h"

namespace rules {

double leggivalore(const QString& text)
{
    QString t = text;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    return display::val(t);
}

void follow(display::TextBox& box, double& field)
{
    box.onChange = [&box, &field] { field = leggivalore(box.text()); };
}

display::Color nextOrbitColour(std::int16_t& contacolore)
{
    contacolore = display::checkedAdd(contacolore, std::int16_t(1));
    return display::qbColor(
        display::checkedMod(display::checkedAdd(contacolore, std::int16_t(1)), std::int16_t(7)));
}

} // namespace rules
