#include "snapshot.h"

#include "display/conversions.h"
#include "explorer/rules.h"
#include "explorer/wiring.h"
#include "snapshots/snapshots.h"

namespace parvola {

using display::TextBox;

namespace {

const QString program = QStringLiteral("parvola");

// The sweep's settings: the field's name, the dialog's box that sets it, and the field.
struct DoubleSetting {
    const char* name;
    const char* box;
    double Parvola::*field;
};
constexpr DoubleSetting doubleSettings[] = {
    {"amin", "vamin", &Parvola::amin},   {"amax", "vamax", &Parvola::amax},
    {"bxmin", "vxmin", &Parvola::bxmin}, {"bxmax", "vxmax", &Parvola::bxmax},
    {"bx0", "vxstart", &Parvola::bx0},
};
struct CountSetting {
    const char* name;
    const char* box;
    std::int32_t Parvola::*field;
};
constexpr CountSetting countSettings[] = {
    {"btransitorio", "vtransitorio", &Parvola::btransitorio},
    {"bpunti", "vpuntifinito", &Parvola::bpunti},
};

QString dialogKey(const Parvola& p, const char* box)
{
    return p.datidiagbif.name() + '.' + QLatin1String(box);
}

} // namespace

lab::Snapshot takeSnapshot(Parvola& p)
{
    lab::Snapshot s = snapshots::takeLine(p.explorer, program);
    s.parameters.insert(QStringLiteral("a"), p.panelParameter());
    s.settings.insert(QStringLiteral("k"), p.explorer.stato.k);
    s.settings.insert(QStringLiteral("nvertice"), p.nvertice);
    for (const DoubleSetting& d : doubleSettings)
        s.settings.insert(QLatin1String(d.name), p.*d.field);
    for (const CountSetting& c : countSettings)
        s.settings.insert(QLatin1String(c.name), p.*c.field);
    // A closed dialog shows nothing: its boxes are filled from the settings as it opens.
    if (p.datidiagbif.isLoaded())
        snapshots::readBoxes(p.datidiagbif, s.boxes, p.datidiagbif.name() + '.', &s.inForce);
    return s;
}

QString applySnapshot(Parvola& p, const lab::Snapshot& s)
{
    display::Form& panel = p.explorer.mainpanel;
    const QString why = snapshots::applyLine(
        p.explorer, s, program,
        {{"effek", &wiring::find<TextBox>(panel, "effek"), snapshots::number(s.settings, "k")},
         {"effev", &wiring::find<TextBox>(panel, "effev"),
          snapshots::number(s.settings, "nvertice")}});
    if (!why.isEmpty())
        return why;

    if (p.datidiagbif.isLoaded()) {
        // The dialog's boxes, keyed by the dialog's name; the readout `pa`, `px` is not
        // typed.
        std::vector<snapshots::Entry> entries;
        for (const DoubleSetting& d : doubleSettings)
            entries.push_back({dialogKey(p, d.box), &wiring::find<TextBox>(p.datidiagbif, d.box),
                               snapshots::number(s.settings, QLatin1String(d.name))});
        for (const CountSetting& c : countSettings)
            entries.push_back({dialogKey(p, c.box), &wiring::find<TextBox>(p.datidiagbif, c.box),
                               snapshots::number(s.settings, QLatin1String(c.name))});
        snapshots::writeBoxes(p.explorer.runtime, s, entries);
        return {};
    }
    // Closed: each setting as its box, typed, would leave it (a count out of range leaves
    // the setting as it was, as the box's refusal would).
    for (const DoubleSetting& d : doubleSettings) {
        if (const auto it = s.boxes.find(dialogKey(p, d.box)); it != s.boxes.end())
            p.*d.field = snapshots::readOr([&] { return rules::leggivalore(*it); }, p.*d.field);
        else if (const auto v = snapshots::number(s.settings, QLatin1String(d.name)))
            p.*d.field = *v;
    }
    for (const CountSetting& c : countSettings) {
        std::optional<double> v;
        if (const auto it = s.boxes.find(dialogKey(p, c.box)); it != s.boxes.end())
            v = snapshots::readOr([&] { return display::val(*it); }, double(p.*c.field));
        else
            v = snapshots::number(s.settings, QLatin1String(c.name));
        if (v)
            p.*c.field = std::int32_t(
                snapshots::readOr([&] { return double(display::toInt32(*v)); }, p.*c.field));
    }
    return {};
}

} // namespace parvola
