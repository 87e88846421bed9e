/*
 * Takes and applies the snapshots of the plane and line explorers. Taking copies the state
 * record's ranges and counter, the transient box and the start boxes, and every text box of
 * mainpanel, into a lab::Snapshot, with each refused box's text in force kept apart in inForce.
 * Applying first checks the program name, then builds a list of Entry in writing order and passes
 * it to writeBoxes, which raises each box's new text through the runtime. showRefused is meant to
 * run after the program has recomputed.
 */
#include "snapshots.h"

#include "display/controls.h"
#include "display/conversions.h"
#include "explorer/rules.h"

#include <QLocale>

namespace snapshots {

using display::TextBox;

// The text comes from the DYNLAB_VERSION macro, fixed when the suite is built.
QString version() { return QStringLiteral(DYNLAB_VERSION); }

void readBoxes(const display::Form& form, QMap<QString, QString>& boxes, const QString& prefix,
               QMap<QString, QString>* inForce)
{
    // dynamic_cast skips every control that is not a text box; a box whose accepted text equals
    // its shown text adds nothing to inForce, so inForce holds only refused boxes.
    for (const auto& control : form.controls())
        if (const auto* box = dynamic_cast<const TextBox*>(control.get())) {
            boxes.insert(prefix + box->name(), box->text());
            if (inForce && box->acceptedText() != box->text())
                inForce->insert(prefix + box->name(), box->acceptedText());
        }
}

void writeBoxes(display::Runtime& runtime, const lab::Snapshot& s,
                const std::vector<Entry>& entries)
{
    for (const Entry& entry : entries) {
        QString text;
        // Precedence: the text in force, then the shown text, then the entry's number through
        // numberText; with none of these the box is skipped. A start box showing "abc" with "0.5"
        // in force is written "0.5".
        if (const auto it = s.inForce.find(entry.key); it != s.inForce.end())
            text = *it;
        else if (const auto it = s.boxes.find(entry.key); it != s.boxes.end())
            text = *it;
        else if (entry.value)
            text = display::numberText(*entry.value);
        else
            continue;
        TextBox* box = entry.box;
        runtime.raise([box, text] { box->setText(text); });
    }
}

void showRefused(display::Runtime& runtime, display::Form& panel, const lab::Snapshot& s)
{
    // Only keys present in both inForce and boxes are restored. For a plain name such as "xstart"
    // the dot index is -1, so the form is panel and mid(0) is the whole name; a form or box that
    // is not found is skipped.
    for (auto it = s.inForce.begin(); it != s.inForce.end(); ++it) {
        const auto shown = s.boxes.find(it.key());
        if (shown == s.boxes.end())
            continue;
        const qsizetype dot = it.key().indexOf(QLatin1Char('.'));
        display::Form* form = dot < 0 ? &panel : runtime.findForm(it.key().left(dot));
        if (!form)
            continue;
        if (auto* box = dynamic_cast<TextBox*>(form->findControl(it.key().mid(dot + 1))))
            box->showRefused(*shown);
    }
}

QString typedText(double value)
{
    // QString::number ignores the default QLocale, so the separator is a point even under Italian;
    // FloatingPointShortest gives the fewest digits that read back to the same double.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void typeNumber(display::Runtime& runtime, TextBox& box, double value)
{
    const QString text = typedText(value);
    runtime.raise([&box, &text] { box.setText(text); });
}

void typeStart(plane::Explorer& e, double x, double y)
{
    // Two separate inputs, so ystart's Change runs after xstart's has.
    typeNumber(e.runtime, e.controls.xstart, x);
    typeNumber(e.runtime, e.controls.ystart, y);
}

void typeStart(line::Explorer& e, double x) { typeNumber(e.runtime, e.controls.xstart, x); }

QString refusal(const lab::Snapshot& s, const QString& program)
{
    // An empty result means the snapshot may be applied; the message names the snapshot's program
    // first, then the current one.
    if (s.program == program)
        return {};
    return QStringLiteral("L'istantanea è di «%1», non di «%2»").arg(s.program, program);
}

std::optional<double> number(const QMap<QString, double>& map, const QString& key)
{
    if (const auto it = map.find(key); it != map.end())
        return *it;
    return std::nullopt;
}

namespace {

// The transient as the box reads it (Val), 0 where it cannot be read.
double transientOf(const TextBox& box)
{
    return readOr([&] { return display::val(box.text()); }, 0.0);
}

double startOf(const TextBox& box, double current)
{
    // A start box whose text leggivalore cannot read records the coordinate the orbit currently
    // stands at instead.
    return readOr([&] { return rules::leggivalore(box.text()); }, current);
}

std::optional<double> startAt(const lab::Snapshot& s, qsizetype i)
{
    // A line snapshot holds one start coordinate, so index 1 gives no number and ystart relies on
    // a text alone.
    if (i < s.start.size())
        return s.start[i];
    return std::nullopt;
}

// The range of the view `window` the snapshot holds: xmin, xmax, ymin or ymax.
std::optional<double> rangeOf(const lab::Snapshot& s, const QString& window,
                              double geometry::View::*end)
{
    if (const auto it = s.views.find(window); it != s.views.end())
        return (*it).*end;
    return std::nullopt;
}

std::vector<Entry> rangeEntries(const lab::Snapshot& s, const QString& window, TextBox& xmi,
                                TextBox& xma, TextBox& ymi, TextBox& yma, TextBox& tma)
{
    // The time window has no number in a view, so tma is written only from a text the snapshot
    // holds.
    return {{"xmi", &xmi, rangeOf(s, window, &geometry::View::xmin)},
            {"xma", &xma, rangeOf(s, window, &geometry::View::xmax)},
            {"ymi", &ymi, rangeOf(s, window, &geometry::View::ymin)},
            {"yma", &yma, rangeOf(s, window, &geometry::View::ymax)},
            {"tma", &tma, std::nullopt}};
}

void append(std::vector<Entry>& to, const std::vector<Entry>& entries)
{
    to.insert(to.end(), entries.begin(), entries.end());
}

// What the snapshot of either explorer holds: the program, the version, the ranges of its
// plot `window`, the transient, the counter and every box of the panel.
template <typename Explorer>
lab::Snapshot taken(Explorer& e, const QString& program, const QString& window)
{
    // The ranges come from the state record, while the transient is read from its box; if that box
    // cannot be read, 0 is recorded.
    const auto& st = e.stato;
    lab::Snapshot s;
    s.program = program;
    s.version = version();
    s.views.insert(window, geometry::View{st.xmin, st.xmax, st.ymin, st.ymax});
    s.transient = transientOf(e.controls.Transitorio);
    s.steps = st.iterazione;
    // No prefix, so the keys are the bare box names that writeBoxes and showRefused look up.
    readBoxes(e.mainpanel, s.boxes, {}, &s.inForce);
    return s;
}

} // namespace

lab::Snapshot takePlane(plane::Explorer& e, const QString& program)
{
    lab::Snapshot s = taken(e, program, e.pianoxy.name());
    s.start = {startOf(e.controls.xstart, e.stato.xvecchia),
               startOf(e.controls.ystart, e.stato.yvecchia)};
    return s;
}

QString applyPlane(plane::Explorer& e, const lab::Snapshot& s, const QString& program,
                   const std::vector<Entry>& parameters, const std::vector<Entry>& others)
{
    if (QString why = refusal(s, program); !why.isEmpty())
        return why;
    const plane::PanelControls& c = e.controls;
    // Entries are written in list order: parameters, ranges and time window, the program's own
    // boxes, start point, and the transient last.
    std::vector<Entry> entries = parameters;
    append(entries, rangeEntries(s, e.pianoxy.name(), c.xmi, c.xma, c.ymi, c.yma, c.tma));
    append(entries, others);
    append(entries, {{"xstart", &c.xstart, startAt(s, 0)},
                     {"ystart", &c.ystart, startAt(s, 1)},
                     {"Transitorio", &c.Transitorio, s.transient}});
    writeBoxes(e.runtime, s, entries);
    return {};
}

lab::Snapshot takeLine(line::Explorer& e, const QString& program)
{
    lab::Snapshot s = taken(e, program, e.diagscala.name());
    // The line map's parameter is kept as a number under "a" and comes back into the box para
    // through number().
    s.parameters.insert(QStringLiteral("a"), e.stato.a);
    s.start = {startOf(e.controls.xstart, e.stato.xvecchia)};
    return s;
}

QString applyLine(line::Explorer& e, const lab::Snapshot& s, const QString& program,
                  const std::vector<Entry>& others)
{
    if (QString why = refusal(s, program); !why.isEmpty())
        return why;
    const line::PanelControls& c = e.controls;
    std::vector<Entry> entries = {{"para", &c.para, number(s.parameters, "a")}};
    append(entries, rangeEntries(s, e.diagscala.name(), c.xmi, c.xma, c.ymi, c.yma, c.tma));
    append(entries, others);
    append(entries,
           {{"xstart", &c.xstart, startAt(s, 0)}, {"Transitorio", &c.Transitorio, s.transient}});
    writeBoxes(e.runtime, s, entries);
    return {};
}

} // namespace snapshots
