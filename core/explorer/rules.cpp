/*
 * Reads numbers typed into boxes, ties boxes to fields, picks each new orbit's colour, keeps and
 * puts back what a failing step may change, and tries plot scales before any window is touched.
 */
#include "rules.h"

#include "display/conversions.h"
#include "display/surface.h"

namespace rules {

double leggivalore(const QString& text)
{
    QString t = text;
    // Only the first occurrence becomes a point: "1,5,3" turns into "1.5,3".
    const auto pointAtFirst = [&t](QChar separator) {
        const qsizetype at = t.indexOf(separator);
        if (at >= 0)
            t[at] = QLatin1Char('.');
    };
    pointAtFirst(QLatin1Char(','));
    const QChar own = display::decimalSeparator();
    if (own != QLatin1Char(',') && own != QLatin1Char('.'))
        pointAtFirst(own);
    return display::val(t);
}

void follow(display::TextBox& box, double& field)
{
    // The handler holds box and field by reference, so both must outlive every Change that fires
    // it.
    box.onChange = [&box, &field] { field = leggivalore(box.text()); };
}

display::Color nextOrbitColour(std::int16_t& contacolore)
{
    // The counter moves first: from 0 it becomes 1, and the colour is palette entry (1 + 1) mod 7
    // = 2.
    contacolore = display::checkedAdd(contacolore, std::int16_t(1));
    return display::qbColor(
        display::checkedMod(display::checkedAdd(contacolore, std::int16_t(1)), std::int16_t(7)));
}

void Undo::keep(display::Form& window)
{
    if (!window.isLoaded() || !window.isPlot())
        return;
    const display::Surface& picture = window.picture();
    // Only a pointer to the window is kept, so the window must stay alive until putBack.
    pens_.push_back({&window, picture.foreColor(), picture.drawWidth(), picture.drawStyle()});
}

// Settings are written back only where they changed: a write would show again a plot
// window that the student has closed.
void Undo::putBack()
{
    for (const auto& [field, value] : doubles_)
        *field = value;
    for (const auto& [field, value] : counters_)
        *field = value;
    for (const auto& [box, text] : texts_)
        box->setText(text);
    for (const Pen& pen : pens_) {
        const display::Surface& now = pen.window->picture();
        if (now.foreColor() != pen.colour)
            pen.window->setForeColor(pen.colour);
        if (now.drawWidth() != pen.width)
            pen.window->setDrawWidth(pen.width);
        if (now.drawStyle() != pen.style)
            pen.window->setDrawStyle(pen.style);
    }
}

void checkScales(std::initializer_list<std::array<double, 4>> scales)
{
    display::Surface scratch(QSize(1, 1));
    for (const auto& [x1, y1, x2, y2] : scales)
        scratch.scale(x1, y1, x2, y2);
}

} // namespace rules
