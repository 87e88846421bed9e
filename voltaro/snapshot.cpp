/*
 * Builds and applies the rotation lab's snapshot from the panel. takeSnapshot reads each box as a
 * drawing does, falling back to stato's value where the box raises the runtime's error. It stores
 * the settings by name, the text of every text box and, for boxes the strict conversion now
 * refuses, the value last drawn as text in force. applySnapshot checks the program name, then
 * gives each box its text in force, else its stored text, else a number, each write raised on the
 * runtime.
 */
#include "snapshot.h"

#include "display/conversions.h"
#include "display/errors.h"
#include "display/requiredcontrols.h"

#include <optional>
#include <vector>

namespace voltaro {

using display::TextBox;

namespace {

const QString program = QStringLiteral("voltaro");

// The box as the lab reads it when it draws, or `fallback` where it cannot.
double read(const TextBox& box, double fallback)
{
    // Only the runtime's error becomes the fallback; any other exception passes through.
    try {
        return Modulo1::strict(box);
    } catch (const display::RuntimeError&) {
        return fallback;
    }
}

// The int32 count is widened to double so counts and numbers share one map of doubles.
double count(const TextBox& box, double fallback)
{
    try {
        return Modulo1::count(box);
    } catch (const display::RuntimeError&) {
        return fallback;
    }
}

std::optional<double> number(const QMap<QString, double>& map, const QString& key)
{
    if (const auto it = map.find(key); it != map.end())
        return *it;
    return std::nullopt;
}

// The settings: each one's name, its box, and whether the box holds a count.
struct Setting {
    const char* name;
    const char* box;
    bool count;
};
// Each box name must be a control of Gestione, since boxOf looks it up by name.
constexpr Setting settings[] = {
    {"a", "Texta", false},
    {"b", "Textb", false},
    {"rettangolo.x1", "TextRett1X1", false},
    {"rettangolo.y1", "TextRett1Y1", false},
    {"rettangolo.x2", "TextRett1X2", false},
    {"rettangolo.y2", "TextRett1Y2", false},
    {"rettangolo.k", "TextNITRET", true},
    {"cerchio.x", "TextCentrX", false},
    {"cerchio.y", "TextCentrY", false},
    {"cerchio.raggio", "TextRay", false},
    {"cerchio.k", "TextNITCER", true},
};

// The boxes an orbit's drawing reads with the strict conversion, each with the value the
// last drawing took from it.
struct Drawn {
    TextBox& box;
    double value;
};

std::vector<Drawn> drawn(Voltaro& p)
{
    const statolaboratorio& st = p.stato();
    const PanelControls& c = p.panel;
    return {{c.Texta, st.a},       {c.Textb, st.b},       {c.TextX0, st.x0},
            {c.TextY0, st.y0},     {c.Textxmin, st.xmin}, {c.Textxmax, st.xmax},
            {c.Textymin, st.ymin}, {c.Textymax, st.ymax}};
}

TextBox& boxOf(Voltaro& p, const Setting& setting)
{
    return display::require<TextBox>(p.gestione, QLatin1String(setting.box));
}

} // namespace

lab::Snapshot takeSnapshot(Voltaro& p)
{
    const statolaboratorio& st = p.stato();
    const PanelControls& c = p.panel;
    lab::Snapshot s;
    s.program = program;
    s.version = QStringLiteral(DYNLAB_VERSION);
    s.parameters.insert(QStringLiteral("teta"), st.teta);
    s.views.insert(p.grafico.name(),
                   geometry::View{read(c.Textxmin, st.xmin), read(c.Textxmax, st.xmax),
                                  read(c.Textymin, st.ymin), read(c.Textymax, st.ymax)});
    s.start = {read(c.TextX0, st.x0), read(c.TextY0, st.y0)};
    try {
        // val can raise as well; the transient then becomes 0.
        s.transient = display::val(c.TextTrans.text());
    } catch (const display::RuntimeError&) {
        s.transient = 0.0;
    }
    // The fallback for the orbit's length is stato's niterazioni.
    s.steps = qint64(count(c.TextTot, st.niterazioni));
    for (const Setting& setting : settings) {
        const TextBox& box = boxOf(p, setting);
        s.settings.insert(QLatin1String(setting.name),
                          setting.count ? count(box, 0.0) : read(box, 0.0));
    }
    // Every text box is recorded, including those no setting names, such as Textamin and the
    // pointer's readout.
    for (const auto& control : p.gestione.controls())
        if (const auto* box = dynamic_cast<const TextBox*>(control.get()))
            s.boxes.insert(box->name(), box->text());
    // A box the last drawing could not read (a comma under a locale whose separator is
    // the point): the value in force is the one the drawing before it read.
    for (const Drawn& d : drawn(p))
        try {
            // Called only for its error; the value read is discarded.
            Modulo1::strict(d.box);
        } catch (const display::RuntimeError&) {
            s.inForce.insert(d.box.name(), display::numberText(d.value));
        }
    return s;
}

QString applySnapshot(Voltaro& p, const lab::Snapshot& s)
{
    // On a mismatch the message is returned before any box is written.
    if (s.program != program)
        return QStringLiteral("L'istantanea è di «%1», non di «%2»").arg(s.program, program);
    const PanelControls& c = p.panel;
    const auto view = [&](double geometry::View::*end) -> std::optional<double> {
        if (const auto it = s.views.find(p.grafico.name()); it != s.views.end())
            return (*it).*end;
        return std::nullopt;
    };
    const auto start = [&](qsizetype i) -> std::optional<double> {
        if (i < s.start.size())
            return s.start[i];
        return std::nullopt;
    };
    struct Entry {
        TextBox* box;
        std::optional<double> value;
    };
    // The scroll ranges have no number in the snapshot, so they are written only from stored or
    // in-force text.
    std::vector<Entry> entries = {
        {&c.Textamin, std::nullopt},
        {&c.Textamax, std::nullopt},
        {&c.Textbmin, std::nullopt},
        {&c.Textbmax, std::nullopt},
        {&c.Textxmin, view(&geometry::View::xmin)},
        {&c.Textxmax, view(&geometry::View::xmax)},
        {&c.Textymin, view(&geometry::View::ymin)},
        {&c.Textymax, view(&geometry::View::ymax)},
    };
    for (const Setting& setting : settings)
        entries.push_back({&boxOf(p, setting), number(s.settings, QLatin1String(setting.name))});
    entries.push_back({&c.TextX0, start(0)});
    entries.push_back({&c.TextY0, start(1)});
    entries.push_back({&c.TextTot, double(s.steps)});
    entries.push_back({&c.TextTrans, s.transient});
    // Text in force wins over stored text, and stored text over the number; a box with none of the
    // three is skipped. Boxes not in this list, such as mousex and mousey, are never written.
    for (const Entry& entry : entries) {
        QString text;
        if (const auto it = s.inForce.find(entry.box->name()); it != s.inForce.end())
            text = *it;
        else if (const auto it = s.boxes.find(entry.box->name()); it != s.boxes.end())
            text = *it;
        else if (entry.value)
            text = display::numberText(*entry.value);
        else
            continue;
        TextBox* box = entry.box;
        // The box pointer and the text are captured by value, so each raised write keeps its own
        // pair after the loop moves on.
        p.runtime.raise([box, text] { box->setText(text); });
    }
    return {};
}

void showRefused(Voltaro& p, const lab::Snapshot& s)
{
    // Only keys with both text in force and stored text, whose control is a text box, show the
    // stored text as refused.
    for (auto it = s.inForce.begin(); it != s.inForce.end(); ++it)
        if (const auto shown = s.boxes.find(it.key()); shown != s.boxes.end())
            if (auto* box = dynamic_cast<TextBox*>(p.gestione.findControl(it.key())))
                box->showRefused(*shown);
}

} // namespace voltaro
