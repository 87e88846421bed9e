/*
 * Builds the menu "Esporta" for the two explorers, the plane one and the line one. `planeMenu` and
 * `lineMenu` each make three lambdas: `refusal` checks a snapshot before anything changes,
 * `replay` re-runs the orbit after the panel's values are applied, and `extend` adds the orbit's
 * colour, its count and where its record starts. `makeMenu` joins them with the program's own
 * snapshot and apply into a `Program`. The explorer's plot windows are then added as sources
 * carrying the orbit's table, and the program's other pictures and analysis windows follow.
 */
#include "menu.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "display/errors.h"
#include "display/frontend.h"
#include "explorer/rules.h"
#include "snapshots/snapshots.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>

namespace esporta {

namespace {

using display::TextBox;

// What the snapshot adds for a picture to come back: the orbit's colour (RGB, red in the
// low byte) and the count of start-point changes that chose it.
const QString colourKey = QStringLiteral("orbita.colore");
const QString colourCountKey = QStringLiteral("orbita.contacolore");

// The boxes that only show what the orbit did or where the pointer is: only steps and
// the pointer change them, never a snapshot.
bool shownOnly(const QString& box)
{
    static const QStringList names = {"xold",       "yold",   "xnew",  "ynew",
                                      "iterazioni", "Mousex", "Mousey"};
    return names.contains(box);
}

// The value under `key`, or none when it is absent, so a setting stored as 0 is not taken for a
// missing one.
std::optional<double> number(const QMap<QString, double>& map, const QString& key)
{
    if (const auto it = map.find(key); it != map.end())
        return *it;
    return std::nullopt;
}

// While the orbit runs again: the steps' message boxes (each one shown once already)
// stay unshown, and the script's next command waits for the end, as it waits for the end
// of any event; everything else reaches the front end as usual.
class QuietFrontend : public display::Frontend {
public:
    // `runSteps` installs it for the length of the replay and puts `inner` back afterwards.
    explicit QuietFrontend(display::Frontend& inner) : inner_(inner) {}

    display::Frontend& inner() const { return inner_; }

    // Only the steps' message boxes are dropped; every other call goes to the inner front end
    // unchanged.
    void msgBox(const QString&, const QString&) override {}
    void errorBox(const QString& title, const QString& text) override
    {
        inner_.errorBox(title, text);
    }
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& defaultText) override
    {
        return inner_.inputBox(title, prompt, defaultText);
    }
    void popupMenu(display::MenuEntry& menu) override { inner_.popupMenu(menu); }
    QString fileDialog(const QString& title, const QString& proposed, const QString& filter,
                       bool save) override
    {
        return inner_.fileDialog(title, proposed, filter, save);
    }
    bool question(const QString& title, const QString& text) override
    {
        return inner_.question(title, text);
    }

private:
    display::Frontend& inner_;
};

// `n` steps as a Loop runs them, handing over after each; "Stop" ends them. A warning
// that stops a Loop does not stop them: each step was asked for.
void runSteps(display::Runtime& runtime, std::int16_t& fermo, const std::function<void()>& step,
              qint64 n)
{
    // The scope guard restores the inner front end even if a step throws.
    QuietFrontend quiet(runtime.frontend());
    runtime.setFrontend(&quiet);
    const auto back = qScopeGuard([&] { runtime.setFrontend(&quiet.inner()); });
    fermo = 0;
    for (qint64 i = 0; i < n; ++i) {
        step();
        // `fermo` is cleared after each step, so a flag set by the step itself (a warning) does
        // not end the run. Only a 1 set while `doEvents` handles "Stop" breaks the loop. An `n` of
        // zero or less runs no step.
        fermo = 0;
        runtime.doEvents();
        if (fermo == 1)
            break;
    }
}

QString refusalOfBoxes(display::Form& panel, const lab::Snapshot& s,
                       const std::vector<BoxReading>& readings)
{
    // Each box the snapshot names is checked in turn, and the first refusal found is returned.
    for (auto it = s.boxes.begin(); it != s.boxes.end(); ++it) {
        const QString& key = it.key();
        if (shownOnly(key))
            continue;
        std::optional<Reading> reading;
        // If a box appears more than once in `readings`, the last entry for it wins.
        for (const BoxReading& r : readings)
            if (r.box == key)
                reading = r.reading;
        if (!reading) {
            // A box the snapshot names that the panel does not have is never written.
            if (key.contains(QLatin1Char('.')) || !dynamic_cast<TextBox*>(panel.findControl(key)))
                continue;
            reading = key == QLatin1String("Transitorio") ? Reading::Transient : Reading::Number;
        }
        // A box that showed a text it refused is typed the text in force.
        const QString typed = s.inForce.value(key, it.value());
        if (QString why = refusalOf(key, typed, *reading); !why.isEmpty())
            return why;
    }
    return {};
}

QString refusalOfColour(const lab::Snapshot& s)
{
    // The colour must be a whole number from 0 to 0xFFFFFF. A NaN fails every comparison, so it is
    // refused too.
    if (const auto c = number(s.settings, colourKey))
        if (!(*c >= 0.0 && *c <= double(0xFFFFFF) && *c == std::floor(*c)))
            return QStringLiteral("«%1» non è un colore").arg(colourKey);
    // The count must fit an int16, because `restoreColour` casts it to one.
    if (const auto n = number(s.settings, colourCountKey))
        if (!(*n >= -32768.0 && *n <= 32767.0 && *n == std::floor(*n)))
            return QStringLiteral("«%1» non è un conteggio").arg(colourCountKey);
    return {};
}

// The value a range box will hold once the snapshot is typed: its text, or its number,
// or what it holds now.
double rangeOf(const lab::Snapshot& s, const TextBox& box, std::optional<double> value)
{
    // The snapshot's text for the box wins. Next comes the window's view end from the snapshot,
    // then the box's current text. A text that `leggivalore` cannot read counts as 0.
    QString text = box.text();
    if (const auto it = s.boxes.find(box.name()); it != s.boxes.end())
        text = *it;
    else if (value)
        return *value;
    try {
        return rules::leggivalore(text);
    } catch (const display::RuntimeError&) {
        return 0.0;
    }
}

std::optional<double> viewEnd(const lab::Snapshot& s, const QString& window,
                              double geometry::View::*end)
{
    // `end` is the member to read, so one function serves all four ends of the view.
    if (const auto it = s.views.find(window); it != s.views.end())
        return (*it).*end;
    return std::nullopt;
}

struct Ranges {
    double xmin, xmax, ymin, ymax, tmax;
};

template <typename Controls>
Ranges rangesOf(const lab::Snapshot& s, const Controls& c, const QString& window)
{
    // Only the four x and y ends have a view to fall back on; `tmax` comes from its box or the
    // snapshot.
    return {rangeOf(s, c.xmi, viewEnd(s, window, &geometry::View::xmin)),
            rangeOf(s, c.xma, viewEnd(s, window, &geometry::View::xmax)),
            rangeOf(s, c.ymi, viewEnd(s, window, &geometry::View::ymin)),
            rangeOf(s, c.yma, viewEnd(s, window, &geometry::View::ymax)),
            rangeOf(s, c.tma, std::nullopt)};
}

QString refusalOfScales(const std::function<void()>& check)
{
    try {
        // `check` throws a `RuntimeError` when the ranges cannot be drawn, and its message is
        // folded into the Italian refusal.
        check();
    } catch (const display::RuntimeError& e) {
        return QStringLiteral("gli estremi dei grafici non si possono disegnare (%1)")
            .arg(e.message());
    }
    return {};
}

// The orbit's colour and its count as they were, once the Reset has chosen its own.
void restoreColour(const lab::Snapshot& s, std::int16_t& contacolore,
                   const std::vector<display::Form*>& windows)
{
    // This must run after the reset, which picks its own colour. Every window in `windows` gets
    // the saved colour.
    if (const auto n = number(s.settings, colourCountKey))
        contacolore = std::int16_t(*n);
    if (const auto c = number(s.settings, colourKey))
        for (display::Form* w : windows)
            w->setForeColor(display::Color(*c));
}

// The steps a reopening runs are bounded by the record: an orbit longer than the record
// keeps is taken up from the first row kept, its point and counter as the record gives
// them, and only the steps after it run again.
constexpr qint64 keptSteps = qint64(explorers::OrbitRecord::limit);

void addRecordStart(lab::Snapshot& s, const explorers::OrbitRecord& record, bool planeMap)
{
    // A start row is stored only when the record has dropped rows. Otherwise a replay from the
    // reset already covers every step.
    if (record.dropped() <= 0)
        return;
    const explorers::OrbitRecord::Row row = record.first();
    s.recordStart =
        lab::RecordStart{row.step, planeMap ? QList<double>{row.x, row.y} : QList<double>{row.x}};
}

QString refusalOfSteps(const lab::Snapshot& s, bool planeMap)
{
    // Without a start row, the replay runs all `steps` from the reset, so more than the record
    // keeps is refused.
    if (!s.recordStart) {
        if (s.steps > keptSteps)
            return QStringLiteral("il campo «passi» vale «%1»: senza il campo «registro» si "
                                  "rifanno al più %2 passi")
                .arg(s.steps)
                .arg(keptSteps);
        return {};
    }
    const lab::RecordStart& r = *s.recordStart;
    const bool finite =
        std::all_of(r.point.begin(), r.point.end(), [](double v) { return std::isfinite(v); });
    // A plane map needs two finite coordinates, a line map exactly one.
    if (r.point.size() != (planeMap ? 2 : 1) || !finite)
        return planeMap ? QStringLiteral("il campo «registro.punto» deve avere due numeri, x e y")
                        : QStringLiteral("il campo «registro.punto» deve avere un numero, x");
    // The steps left after the start row must be fewer than the record holds. Were the limit 100
    // and `steps` 1000, the start row would have to be at least 901, which is the `s.steps -
    // keptSteps + 1` the message gives.
    if (s.steps - r.step >= keptSteps)
        return QStringLiteral("il campo «registro.passo» vale «%1»: il programma tiene gli "
                              "ultimi %2 passi, da %3")
            .arg(r.step)
            .arg(keptSteps)
            .arg(s.steps - keptSteps + 1);
    return {};
}

// The orbit taken up from the first row its record kept, when the snapshot says where
// that was: the counter and the point as that row gives them, the rows before it counted
// as dropped.
template <typename State>
void takeUpRecord(const lab::Snapshot& s, State& state, explorers::OrbitRecord& record)
{
    if (!s.recordStart)
        return;
    const lab::RecordStart& r = *s.recordStart;
    // The rows before the start row count as dropped, never fewer than zero.
    const std::int64_t dropped = std::max<std::int64_t>(0, r.step - state.iterazione);
    state.iterazione = std::int32_t(r.step);
    state.xvecchia = state.xnuova = r.point.value(0);
    double y = 0.0;
    // Only a plane map's state has `yvecchia`. For a line map the point has one coordinate and `y`
    // stays 0.
    if constexpr (requires { state.yvecchia; }) {
        y = state.yvecchia = state.ynuova = r.point.value(1);
    }
    // The record restarts at the start row's step and point, remembering how many rows it lacks.
    record.restart(state.iterazione, state.xvecchia, y, dropped);
}

Source plotSource(display::Form& form, const explorers::OrbitRecord* orbit, bool planeMap)
{
    Source s;
    s.form = &form;
    s.picture = [&form] { return form.picture().image(); };
    // Data is attached only when an orbit record is given; `addPictures` passes none, so its
    // windows offer only a picture.
    if (orbit)
        s.table = [orbit, planeMap] { return orbitTable(*orbit, planeMap); };
    return s;
}

std::unique_ptr<Esporta> makeMenu(display::Runtime& runtime, display::Form& panel,
                                  const ExplorerProgram& p,
                                  std::function<QString(const lab::Snapshot&)> refusal,
                                  std::function<void(const lab::Snapshot&)> replay,
                                  std::function<void(lab::Snapshot&)> extend)
{
    Program program{runtime,
                    panel,
                    p.name,
                    [take = p.snapshot, extend] {
                        lab::Snapshot s = take();
                        extend(s);
                        return s;
                    },
                    std::move(refusal),
                    [apply = p.apply, replay, &runtime, &panel](const lab::Snapshot& s) {
                        // When `apply` returns a non-empty result, neither the replay nor
                        // `showRefused` runs.
                        if (!apply(s).isEmpty())
                            return;
                        // The orbit is re-run only after the panel holds the snapshot's values.
                        runtime.raise([&] { replay(s); });
                        snapshots::showRefused(runtime, panel, s);
                    }};
    return std::make_unique<Esporta>(std::move(program));
}

void addPictures(Esporta& esporta, const ExplorerProgram& p, bool planeMap)
{
    for (display::Form* form : p.pictures)
        esporta.add(plotSource(*form, nullptr, planeMap));
    // The analysis windows are added only when the program has them.
    if (p.analisi)
        addAnalysis(esporta, *p.analisi, planeMap);
}

} // namespace

// The text is read the way its box would read it. Any `RuntimeError` becomes an Italian refusal
// for that box, and an empty result means the text is accepted.
QString refusalOf(const QString& box, const QString& text, Reading reading)
{
    try {
        switch (reading) {
        case Reading::Number:
            rules::leggivalore(text);
            break;
        case Reading::Val:
            display::val(text);
            break;
        case Reading::Transient: {
            // As the box rewrites it, then counts it.
            const QString rewritten = display::numberText(display::val(text));
            display::toInt16(rewritten);
            display::toInt32(rewritten);
            break;
        }
        case Reading::Count16:
            display::toInt16(display::val(text));
            break;
        case Reading::Count32:
            display::toInt32(display::val(text));
            break;
        case Reading::Order:
            // An order must fit an int16 and survive having 1 subtracted, so -32768 is refused.
            display::checkedAdd(display::toInt16(display::val(text)), std::int16_t(-1));
            break;
        }
    } catch (const display::RuntimeError& e) {
        return lab::boxRefusal(box, text, e.message());
    }
    return {};
}

Table orbitTable(const explorers::OrbitRecord& orbit, bool planeMap)
{
    Table t;
    t.what = QStringLiteral("orbita dall'ultimo Reset, passo per passo");
    // A truncated record adds a note saying how many early steps are missing and how many rows the
    // table keeps.
    if (orbit.dropped() > 0)
        t.notes << QStringLiteral("orbita tagliata: ne mancano i primi %1 passi, il file tiene "
                                  "gli ultimi %2")
                       .arg(orbit.dropped())
                       .arg(orbit.size());
    t.columns = planeMap
                    ? QStringList{QStringLiteral("passo"), QStringLiteral("x"), QStringLiteral("y")}
                    : QStringList{QStringLiteral("passo"), QStringLiteral("x")};
    const std::vector<explorers::OrbitRecord::Row> rows = orbit.rows();
    // Memory is reserved at about 40 bytes per row before the CSV text is built.
    t.rows.reserve(qsizetype(rows.size()) * 40);
    for (const auto& row : rows) {
        // Each row is the step, then x, then y for a plane map, separated by commas, one row per
        // line.
        t.rows += QByteArray::number(row.step);
        t.rows += ',';
        t.rows += csvNumber(row.x).toLatin1();
        if (planeMap) {
            t.rows += ',';
            t.rows += csvNumber(row.y).toLatin1();
        }
        t.rows += '\n';
    }
    return t;
}

std::unique_ptr<Esporta> planeMenu(plane::Explorer& e, ExplorerProgram p)
{
    // The readings are copied so the lambda owns them and outlives `p`.
    const std::vector<BoxReading> readings = p.readings;
    // The checks run in a fixed order (boxes, colour, steps, scales), and the first non-empty
    // reason is returned.
    auto refusal = [&e, readings](const lab::Snapshot& s) {
        QString why = refusalOfBoxes(e.mainpanel, s, readings);
        if (why.isEmpty())
            why = refusalOfColour(s);
        if (why.isEmpty())
            why = refusalOfSteps(s, true);
        if (why.isEmpty())
            why = refusalOfScales([&] {
                const Ranges r = rangesOf(s, e.controls, e.pianoxy.name());
                // Three rectangles are checked: the x and y ranges, then time from 0 to `tmax`
                // against x, then the same against y.
                rules::checkScales({{r.xmin, r.ymax, r.xmax, r.ymin},
                                    {0, r.xmax, r.tmax, r.xmin},
                                    {0, r.ymax, r.tmax, r.ymin}});
            });
        return why;
    };
    auto replay = [&e](const lab::Snapshot& s) {
        // The replay resets first, restores the colour and takes up the record, and only then
        // steps. The number of steps is counted from the counter after `takeUpRecord`, so only the
        // steps after the first kept row run again.
        e.reset();
        restoreColour(s, e.stato.contacolore, {&e.pianoxy, &e.xvst, &e.yvst});
        takeUpRecord(s, e.stato, e.orbitRecord);
        runSteps(
            e.runtime, e.stato.fermo, [&e] { e.itera(); }, s.steps - e.stato.iterazione);
    };
    auto extend = [&e](lab::Snapshot& s) {
        // The colour is taken from `pianoxy`, which `restoreColour` later sets on all three
        // windows.
        s.settings.insert(colourKey, double(e.pianoxy.foreColor()));
        s.settings.insert(colourCountKey, double(e.stato.contacolore));
        addRecordStart(s, e.orbitRecord, true);
    };
    auto menu = makeMenu(e.runtime, e.mainpanel, p, refusal, replay, extend);
    // The three plot windows share the orbit's table. `pianoxy` is added first, so it counts as
    // the window used last until another is used.
    for (display::Form* f : {&e.pianoxy, &e.xvst, &e.yvst})
        menu->add(plotSource(*f, &e.orbitRecord, true));
    addPictures(*menu, p, true);
    return menu;
}

// Works like `planeMenu` with a single coordinate. The time axis starts where `map` says, and the
// map's own orbit windows are recoloured too.
std::unique_ptr<Esporta> lineMenu(line::Explorer& e, line::Program& map, ExplorerProgram p)
{
    const std::vector<BoxReading> readings = p.readings;
    auto refusal = [&e, &map, readings](const lab::Snapshot& s) {
        QString why = refusalOfBoxes(e.mainpanel, s, readings);
        if (why.isEmpty())
            why = refusalOfColour(s);
        if (why.isEmpty())
            why = refusalOfSteps(s, false);
        if (why.isEmpty())
            why = refusalOfScales([&] {
                const Ranges r = rangesOf(s, e.controls, e.diagscala.name());
                // Two rectangles are checked: the x and y ranges, then time from the map's axis
                // start to `tmax` against y.
                rules::checkScales({{r.xmin, r.ymax, r.xmax, r.ymin},
                                    {map.timeAxisStart(), r.ymax, r.tmax, r.ymin}});
            });
        return why;
    };
    auto replay = [&e, &map](const lab::Snapshot& s) {
        e.reset();
        std::vector<display::Form*> windows{&e.diagscala, &e.xvst};
        // The map's orbit windows also get the saved colour back.
        for (display::Form* f : map.orbitWindows())
            windows.push_back(f);
        restoreColour(s, e.stato.contacolore, windows);
        takeUpRecord(s, e.stato, e.orbitRecord);
        runSteps(
            e.runtime, e.stato.fermo, [&e] { e.itera(); }, s.steps - e.stato.iterazione);
    };
    auto extend = [&e](lab::Snapshot& s) {
        // The colour is taken from `diagscala`.
        s.settings.insert(colourKey, double(e.diagscala.foreColor()));
        s.settings.insert(colourCountKey, double(e.stato.contacolore));
        addRecordStart(s, e.orbitRecord, false);
    };
    auto menu = makeMenu(e.runtime, e.mainpanel, p, refusal, replay, extend);
    for (display::Form* f : {&e.diagscala, &e.xvst})
        menu->add(plotSource(*f, &e.orbitRecord, false));
    addPictures(*menu, p, false);
    return menu;
}

} // namespace esporta
