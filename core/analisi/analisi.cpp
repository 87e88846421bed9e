/*
 * Builds the Analisi menu and wires its entries to windows for cycles, Lyapunov exponents and
 * bifurcation points, plus the exploring windows, each created the first time it is needed. Every
 * computation runs on its own JobRunner; the runner's progress and finished signals update the
 * window, and results are shown through runtime.raise, so a failure becomes the runtime's error
 * box. Each start records its inputs (panel snapshot plus options). After every runtime event,
 * followProgram compares a fresh snapshot with those inputs and restarts only visible computations
 * whose inputs changed. Free functions turn numbers, points, multipliers and reports into table
 * and status text.
 */
#include "analisi.h"

#include "placement.h"

#include "esplora.h"
#include "inputs.h"

#include "display/conversions.h"
#include "display/form.h"
#include "display/runtime.h"
#include "lab/anymap.h"
#include "lab/jobs.h"
#include "labwindows/finestracicli.h"
#include "labwindows/finestralyapunov.h"
#include "labwindows/finestrapuntibif.h"
#include "velocita.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <cmath>
#include <limits>
#include <vector>

namespace analisi {

namespace {

// The marks of segna: red, a disc for an attracting orbit and a ring for the rest,
// this many pixels across from the centre.
constexpr display::Color markColour = display::rgb(255, 0, 0);
constexpr double markRadius = 4.0;

// Every number shown goes through display::numberText; exponentText relies on this same formatting
// to obtain its minus sign.
QString text(double value) { return display::numberText(value); }

// For example, done 3 and total 10 give "Calcolo in corso: 3 di 10".
QString progressText(int done, int total)
{
    return QStringLiteral("Calcolo in corso: %1 di %2").arg(done).arg(total);
}

// The start of the exponents' orbit: the panel's start point after its transient.
lab::LyapunovSettings lyapunovSettings(const lab::Snapshot& snapshot, qint64 steps)
{
    lab::LyapunovSettings settings;
    settings.start.x = snapshot.start.value(0);
    settings.start.y = snapshot.start.value(1);
    // The transient is rounded down. A negative value or NaN gives 0, because the comparison with
    // 0 is false. Values are capped at 9e18 so the conversion to qint64 cannot overflow: 12.7
    // becomes 12, -3 becomes 0, and +∞ becomes 9e18.
    const double transient = std::floor(snapshot.transient);
    settings.transient = transient > 0.0 ? qint64(std::fmin(transient, 9.0e18)) : 0;
    settings.steps = steps;
    return settings;
}

} // namespace

// "Cicli" and "Lyapunov" are always present, and so is "Ritratto di fase". The esplorabif feature
// adds two entries together, so "puntibif" exists only with it. Entries appear in the order they
// are pushed.
display::MenuDesign menu(MenuFeatures features)
{
    display::MenuDesign m{QStringLiteral("analisi"),
                          QStringLiteral("Analisi"),
                          {{QStringLiteral("cicli"), QStringLiteral("Cicli e stabilità")},
                           {QStringLiteral("lyapunov"), QStringLiteral("Esponenti di Lyapunov")}}};
    if (features.esplorabif) {
        m.entries.push_back({QStringLiteral("esplorabif"), QStringLiteral("Esplora biforcazioni")});
        m.entries.push_back({QStringLiteral("puntibif"), QStringLiteral("Punti di biforcazione")});
    }
    if (features.esplorabacino)
        m.entries.push_back({QStringLiteral("esplorabacino"), QStringLiteral("Esplora bacino")});
    m.entries.push_back({QStringLiteral("ritratto"), QStringLiteral("Ritratto di fase")});
    if (features.velocita)
        m.entries.push_back(
            {QStringLiteral("velocita"),
             QStringLiteral("Velocità del Loop"),
             {{QStringLiteral("velocitamassima"), QStringLiteral("massima")},
              {QStringLiteral("velocita1000"), QStringLiteral("1000 passi al secondo")},
              {QStringLiteral("velocita100"), QStringLiteral("100 passi al secondo")},
              {QStringLiteral("velocita10"), QStringLiteral("10 passi al secondo")}}});
    return m;
}

QString exponentText(double value)
{
    // Finite values and +∞ are written as usual; only −∞ is built by hand.
    if (value != -std::numeric_limits<double>::infinity())
        return text(value);
    // The minus sign the number text writes, then the sign of infinity.
    const QString minus = text(-1.0).chopped(1);
    return minus + QChar(0x221E);
}

QString minusInfinityReason(bool planeMap)
{
    return planeMap ? QStringLiteral("l'orbita passa per un punto in cui lo jacobiano è singolare")
                    : QStringLiteral("l'orbita passa per un punto in cui la derivata è nulla");
}

QString pointText(const maps::Point<double>& point, bool planeMap)
{
    // A line map's point has only x; y is ignored.
    if (!planeMap)
        return text(point.x);
    return QStringLiteral("(%1, %2)").arg(text(point.x), text(point.y));
}

QString multiplierText(const lab::Cycle& cycle, bool planeMap)
{
    if (!planeMap)
        return text(cycle.multiplier);
    // Only the first eigenvalue's imaginary part picks the form. A complex pair 0.5 ± 0.3i is
    // written with the absolute imaginary part; a real pair is written as both real parts
    // separated by ";".
    const std::complex<double> l1 = cycle.eigenvalues[0], l2 = cycle.eigenvalues[1];
    if (l1.imag() != 0.0)
        return QStringLiteral("%1 ± %2 i").arg(text(l1.real()), text(std::fabs(l1.imag())));
    return QStringLiteral("%1; %2").arg(text(l1.real()), text(l2.real()));
}

// Two cycles with an incomplete search give "Trovati 2 cicli; l'elenco può essere incompleto".
// With no cycles and a degenerate continuum, only the continuum's text is returned.
QString cyclesStatus(const lab::CycleReport& report)
{
    QStringList degenerate;
    for (const lab::Degenerate& d : report.degenerate)
        degenerate << lab::degenerateText(d);
    const qsizetype n = report.cycles.size();
    QString found =
        n == 1 ? QStringLiteral("Trovato 1 ciclo") : QStringLiteral("Trovati %1 cicli").arg(n);
    if (!report.complete)
        found += QStringLiteral("; l'elenco può essere incompleto");
    if (degenerate.isEmpty())
        return found;
    // A continuum is no list: said instead of the count, or beside the orbits found at
    // the periods where there is none.
    const QString continua = degenerate.join(QStringLiteral("; "));
    return n == 0 ? continua : found + QStringLiteral("; ") + continua;
}

Analisi::Analisi(Program program)
    : program_(std::move(program)), cyclesRunner_(std::make_unique<lab::JobRunner>()),
      lyapunovRunner_(std::make_unique<lab::JobRunner>()),
      pointsRunner_(std::make_unique<lab::JobRunner>())
{
    display::Runtime& rt = program_.runtime;
    display::WidgetWindows& windows = rt.widgetWindows();
    // The windows are built when first needed (their entry, a script naming them, an
    // export), in this order among the program's windows.
    windows.addOnDemand(QStringLiteral("finestracicli"), [this] { cyclesWindow(); });
    windows.addOnDemand(QStringLiteral("finestralyapunov"), [this] { lyapunovWindow(); });
    // The "puntibif" window and its entry exist only when the menu has that entry, which menu adds
    // only together with esplorabif.
    const bool points = program_.panel.findMenu(QStringLiteral("puntibif")) != nullptr;
    if (points) {
        windows.addOnDemand(QStringLiteral("finestrapuntibif"), [this] { pointsWindow(); });
        program_.panel.wire<display::MenuEntry>(QStringLiteral("puntibif")).onClick = [this] {
            open(pointsWindow());
        };
    }
    for (lab::JobRunner* runner :
         {cyclesRunner_.get(), lyapunovRunner_.get(), pointsRunner_.get()}) {
        // The work hooks are held by the window registry and can run after the destructor has
        // reset the runners. The QPointer then reads null, so the hook reports not busy and
        // cancels nothing.
        const QPointer<lab::JobRunner> r(runner);
        windows.addWork([r] { return r && r->busy(); },
                        [r] {
                            if (r)
                                r->cancelAndWait();
                        });
    }

    program_.panel.wire<display::MenuEntry>(QStringLiteral("cicli")).onClick = [this] {
        open(cyclesWindow());
    };
    program_.panel.wire<display::MenuEntry>(QStringLiteral("lyapunov")).onClick = [this] {
        open(lyapunovWindow());
    };
    addExploring();

    // followProgram runs after each runtime event, so visible results follow changes to the panel.
    rt.afterEachEvent([this] { followProgram(); });
    wireLoopPace(rt, program_.panel);
}

// The runners go first: their jobs are cancelled and waited for while the windows that
// would show their results are still there.
Analisi::~Analisi()
{
    // Explicit resets fix the order of destruction in the body instead of leaving it to the order
    // in which members are declared.
    esplorabif_.reset();
    esplorabacino_.reset();
    ritratto_.reset();
    cyclesRunner_.reset();
    lyapunovRunner_.reset();
    pointsRunner_.reset();
}

labwindows::FinestraCicli& Analisi::cyclesWindow()
{
    // Built once; every later call returns the same window with its connections already made.
    if (cyclesWindow_)
        return *cyclesWindow_;
    cyclesWindow_ = std::make_unique<labwindows::FinestraCicli>();
    display::Runtime& rt = program_.runtime;
    display::WidgetWindows& windows = rt.widgetWindows();
    windows.add(cyclesWindow_.get());
    // Registers how this table is printed, through the window's printedTable.
    windows.setPrinter(cyclesWindow_->tabella(),
                       [w = cyclesWindow_.get()] { return w->printedTable(); });
    cyclesWindow_->setErrorHandler([&rt](const QString& message) { rt.errorBox(message); });
    // Every event of this window is an event of the program: an error in it is the
    // runtime's error box, and abandons that event alone.
    QObject::connect(
        cyclesWindow_.get(), &labwindows::FinestraCicli::computeRequested, cyclesWindow_.get(),
        [this](int maxPeriod) { program_.runtime.raise([&] { startCycles(maxPeriod); }); });
    QObject::connect(cyclesWindow_.get(), &labwindows::FinestraCicli::markRequested,
                     cyclesWindow_.get(),
                     [this] { program_.runtime.raise([&] { markCycles(); }); });
    // The window is the connection's context, so the connection ends when the window is destroyed.
    QObject::connect(cyclesRunner_.get(), &lab::JobRunner::progress, cyclesWindow_.get(),
                     [this](quint64, int done, int total) {
                         cyclesWindow_->setStatus(progressText(done, total));
                     });
    QObject::connect(cyclesRunner_.get(), &lab::JobRunner::finished, cyclesWindow_.get(),
                     [this](quint64, const QVariant& result) {
                         // The finished result arrives as a QVariant and is unpacked here as a
                         // CycleReport before showCycles runs inside raise.
                         const auto report = result.value<lab::CycleReport>();
                         program_.runtime.raise([&] { showCycles(report); });
                     });
    return *cyclesWindow_;
}

labwindows::FinestraLyapunov& Analisi::lyapunovWindow()
{
    if (lyapunovWindow_)
        return *lyapunovWindow_;
    // planeMap tells the window whether a second exponent exists.
    lyapunovWindow_ = std::make_unique<labwindows::FinestraLyapunov>(program_.planeMap);
    display::Runtime& rt = program_.runtime;
    rt.widgetWindows().add(lyapunovWindow_.get());
    lyapunovWindow_->setErrorHandler([&rt](const QString& message) { rt.errorBox(message); });
    lyapunovWindow_->setNumberFormatter([](double value) { return text(value); });
    QObject::connect(lyapunovWindow_.get(), &labwindows::FinestraLyapunov::computeRequested,
                     lyapunovWindow_.get(), [this](qint64 steps) {
                         program_.runtime.raise([&] { startLyapunov(steps); });
                     });
    QObject::connect(lyapunovRunner_.get(), &lab::JobRunner::progress, lyapunovWindow_.get(),
                     [this](quint64, int done, int total) {
                         lyapunovWindow_->setStatus(progressText(done, total));
                     });
    QObject::connect(lyapunovRunner_.get(), &lab::JobRunner::finished, lyapunovWindow_.get(),
                     [this](quint64, const QVariant& result) {
                         const auto found = result.value<lab::LyapunovResult>();
                         program_.runtime.raise([&] { showLyapunov(found); });
                     });
    return *lyapunovWindow_;
}

labwindows::FinestraPuntiBif& Analisi::pointsWindow()
{
    if (pointsWindow_)
        return *pointsWindow_;
    pointsWindow_ = std::make_unique<labwindows::FinestraPuntiBif>();
    labwindows::FinestraPuntiBif* w = pointsWindow_.get();
    display::Runtime& rt = program_.runtime;
    display::WidgetWindows& windows = rt.widgetWindows();
    windows.add(w);
    windows.setPrinter(w->tabella(), [w] { return w->printedTable(); });
    windows.setPrinter(w->tabellaCascate(), [w] { return w->printedCascades(); });
    w->setErrorHandler([&rt](const QString& message) { rt.errorBox(message); });
    // The parameters and the range as the bifurcation diagram first offers them.
    lab::Snapshot snapshot;
    // Reading the panel can throw when a field is unreadable. The snapshot then stays empty, mapOf
    // yields nothing, and the window lists no parameters.
    try {
        snapshot = program_.snapshot();
    } catch (...) {
    }
    const std::optional<lab::AnyMap> map = lab::mapOf(snapshot);
    const QStringList names = map ? lab::bifurcationParameters(*map) : QStringList();
    // Reads the panel again on each change of parameter. If the read fails, the range fields keep
    // whatever they show.
    const auto setRange = [this, w](const QString& name) {
        lab::Snapshot s;
        try {
            s = program_.snapshot();
        } catch (...) {
            return;
        }
        // The sweep is the range the bifurcation diagram would first offer for this parameter.
        const auto [low, high] = initialSweep(program_, s, name);
        w->setRange(text(low), text(high));
    };
    w->setParameters(names, names.value(0));
    if (!names.isEmpty())
        setRange(names.front());
    QObject::connect(
        w->parametro(), &QComboBox::currentTextChanged, w,
        [this, setRange](const QString& name) { program_.runtime.raise([&] { setRange(name); }); });
    QObject::connect(w, &labwindows::FinestraPuntiBif::computeRequested, w,
                     [this](const QString& parameter, double pmin, double pmax, int maxPeriod) {
                         program_.runtime.raise([&] {
                             startPoints(program_.snapshot(), parameter, pmin, pmax, maxPeriod);
                         });
                     });
    QObject::connect(pointsRunner_.get(), &lab::JobRunner::progress, w,
                     [w](quint64, int done, int total) {
                         // The product is taken in qint64 so that 100 × done cannot overflow an
                         // int. Done 37 of total 200 shows "18%" (integer division), and a total
                         // of 0 shows "0%".
                         w->setStatus(QStringLiteral("Calcolo in corso: %1%")
                                          .arg(total > 0 ? 100 * qint64(done) / total : 0));
                     });
    QObject::connect(pointsRunner_.get(), &lab::JobRunner::finished, w,
                     [this](quint64, const QVariant& result) {
                         const auto report = result.value<lab::BifurcationPointsReport>();
                         program_.runtime.raise([&] { showPoints(report); });
                     });
    return *pointsWindow_;
}

Biforcazioni* Analisi::esplorabif()
{
    // Built only when addExploring found the entry in the menu; otherwise it returns nullptr.
    if (!esplorabif_ && hasEsplorabif_)
        esplorabif_ = std::make_unique<Biforcazioni>(program_);
    return esplorabif_.get();
}

Bacino* Analisi::esplorabacino()
{
    if (!esplorabacino_ && hasEsplorabacino_)
        esplorabacino_ = std::make_unique<Bacino>(program_);
    return esplorabacino_.get();
}

Ritratto* Analisi::ritratto()
{
    if (!ritratto_ && hasRitratto_)
        ritratto_ = std::make_unique<Ritratto>(program_);
    return ritratto_.get();
}

bool Analisi::hasExploring(const QString& entry) const
{
    // Any other entry name gives false.
    return entry == QLatin1String("esplorabif")      ? hasEsplorabif_
           : entry == QLatin1String("esplorabacino") ? hasEsplorabacino_
           : entry == QLatin1String("ritratto")      ? hasRitratto_
                                                     : false;
}

// The exploring windows of the entries the program's menu has, each built when first
// needed; each entry shows its window and brings it forward.
void Analisi::addExploring()
{
    display::Form& panel = program_.panel;
    display::WidgetWindows& windows = program_.runtime.widgetWindows();
    const auto add = [&](const QString& entry, bool& has,
                         const std::function<Esplorazione*()>& window) {
        // The flag is set before the early return, so an entry missing from the menu leaves it
        // false and the accessor never builds the window.
        has = panel.findMenu(entry) != nullptr;
        if (!has)
            return;
        windows.addOnDemand(entry, [window] { window(); });
        // The click builds the window if needed and then opens it. window() cannot be null here,
        // because has is true.
        panel.wire<display::MenuEntry>(entry).onClick = [window] { window()->open(); };
    };
    add(QStringLiteral("esplorabif"), hasEsplorabif_, [this] { return esplorabif(); });
    add(QStringLiteral("esplorabacino"), hasEsplorabacino_, [this] { return esplorabacino(); });
    add(QStringLiteral("ritratto"), hasRitratto_, [this] { return ritratto(); });
}

void Analisi::open(QWidget& window) { showBeside(window, program_.panel); }

// program_.snapshot() can throw; callers run this inside runtime.raise.
void Analisi::startCycles(int maxPeriod) { startCycles(program_.snapshot(), maxPeriod); }

void Analisi::startCycles(const lab::Snapshot& snapshot, int maxPeriod)
{
    // The inputs are recorded before the map is checked, so a start that fails is retried by
    // followProgram once the panel changes. The reset of shownCycles_ keeps markCycles from
    // marking the previous report.
    cyclesInputs_ = CyclesInputs{snapshot, maxPeriod};
    shownCycles_.reset();
    cyclesWindow_->setRows({});
    QString error;
    const std::optional<lab::AnyMap> map = lab::mapOf(snapshot, &error);
    if (!map) {
        // Stops any job still working on earlier inputs before the error is shown.
        cyclesRunner_->cancel();
        cyclesWindow_->setStatus(error);
        return;
    }
    // The plot's view is looked up by the plot's name; value() yields a default View when none is
    // stored.
    const geometry::View view = snapshot.views.value(program_.plot.name());
    cyclesWindow_->setStatus(QStringLiteral("Calcolo in corso"));
    // The map and view are copied into the job, so the job does not read the panel while it runs.
    cyclesRunner_->start([map = *map, view, maxPeriod](lab::Control& control) {
        return QVariant::fromValue(lab::findCycles(map, view, maxPeriod, control));
    });
}

void Analisi::showCycles(const lab::CycleReport& report)
{
    QVector<labwindows::CycleRow> rows;
    for (const lab::Cycle& cycle : report.cycles) {
        QStringList points;
        for (const maps::Point<double>& p : cycle.points)
            points << pointText(p, program_.planeMap);
        rows.push_back({text(cycle.period), points.join(QStringLiteral("; ")),
                        multiplierText(cycle, program_.planeMap), lab::kindText(cycle.kind)});
    }
    cyclesWindow_->setRows(std::move(rows));
    cyclesWindow_->setStatus(cyclesStatus(report));
    // Stored only once shown, so markCycles marks exactly the rows the table lists.
    shownCycles_ = report;
}

// The marks go on the plot's persistent picture, as the program's own drawing does, so
// that the next Reset, which clears the picture, clears them too.
void Analisi::markCycles()
{
    // Nothing is marked before a report has been shown, or after a restart has cleared it.
    if (!shownCycles_)
        return;
    display::Form& plot = program_.plot;
    const display::ScaleMapping mapping = plot.picture().mapping();
    display::Surface::Marker marker = plot.marker(markColour);
    for (const lab::Cycle& cycle : shownCycles_->cycles) {
        const bool filled = cycle.kind == lab::Kind::Attrattivo;
        for (const maps::Point<double>& p : cycle.points) {
            // A line map's point sits on the staircase's diagonal.
            const QPointF centre = mapping.toPixel(p.x, program_.planeMap ? p.y : p.x);
            // Points far off the picture are skipped. NaN is skipped too, since both comparisons
            // are false. This keeps the int conversion in range.
            if (!(std::fabs(centre.x()) < 1e6 && std::fabs(centre.y()) < 1e6))
                continue;
            const int cx = int(std::floor(centre.x())), cy = int(std::floor(centre.y()));
            const int r = int(markRadius);
            // With markRadius 4, the square spans −4..4. A disc keeps pixels with d ≤ 4.5; a ring
            // keeps 3 ≤ d ≤ 4.5. For example, (3,3) has d ≈ 4.24 and is kept in both, while (2,0)
            // has d = 2 and is kept only in the disc.
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const double d = std::hypot(double(dx), double(dy));
                    if (d <= markRadius + 0.5 && (filled || d >= markRadius - 1.0))
                        marker.markPixel(cx + dx, cy + dy);
                }
        }
    }
}

void Analisi::startLyapunov(qint64 steps) { startLyapunov(program_.snapshot(), steps); }

void Analisi::startLyapunov(const lab::Snapshot& snapshot, qint64 steps)
{
    // As with cycles, inputs are recorded first so that followProgram can retry a failed start.
    lyapunovInputs_ = LyapunovInputs{snapshot, steps};
    lyapunovWindow_->clearResults();
    QString error;
    const std::optional<lab::AnyMap> map = lab::mapOf(snapshot, &error);
    if (!map) {
        lyapunovRunner_->cancel();
        lyapunovWindow_->setStatus(error);
        return;
    }
    const lab::LyapunovSettings settings = lyapunovSettings(snapshot, steps);
    // The transient is walked step by step before the measuring: no longer than the
    // longest measuring the window accepts, so that every request ends in a while.
    if (settings.transient > labwindows::FinestraLyapunov::stepsLimit) {
        lyapunovRunner_->cancel();
        const QString message =
            QStringLiteral("Transitorio troppo lungo per gli esponenti: al massimo %1 passi")
                .arg(labwindows::FinestraLyapunov::stepsLimit);
        lyapunovWindow_->setStatus(message);
        program_.runtime.errorBox(message);
        return;
    }
    lyapunovWindow_->setStatus(QStringLiteral("Calcolo in corso"));
    // The map and settings are copied into the job.
    lyapunovRunner_->start([map = *map, settings](lab::Control& control) {
        return QVariant::fromValue(lab::lyapunov(map, settings, control));
    });
}

void Analisi::showLyapunov(const lab::LyapunovResult& result)
{
    std::vector<QPointF> first, second;
    for (const lab::LyapunovSample& s : result.series) {
        // Each sample is plotted against its step number; the second series stays empty for a line
        // map.
        first.emplace_back(double(s.step), s.lambda1);
        if (program_.planeMap)
            second.emplace_back(double(s.step), s.lambda2);
    }
    lyapunovWindow_->setSeries(std::move(first), std::move(second));
    // On divergence, only the series is shown. The exponent fields stay as clearResults left them,
    // and the message goes to both the status and the error box.
    if (result.escapedAt) {
        const QString message =
            QStringLiteral("L'orbita diverge al passo %1: esponenti non calcolabili")
                .arg(*result.escapedAt);
        lyapunovWindow_->setStatus(message);
        program_.runtime.errorBox(message);
        return;
    }
    lyapunovWindow_->setLambda1(exponentText(result.lambda1));
    if (program_.planeMap)
        lyapunovWindow_->setLambda2(exponentText(result.lambda2));
    QString status = QStringLiteral("Esponenti dopo %1 passi").arg(result.measured);
    // ln 0 enters the mean: the orbit met a point where the map squeezes a direction to
    // nothing.
    constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
    // For example, "Esponenti dopo 5000 passi" gains the reason for −∞ when either exponent a
    // plane map has reached it.
    if (result.lambda1 == minusInfinity || (program_.planeMap && result.lambda2 == minusInfinity))
        status += QStringLiteral(": ") + minusInfinityReason(program_.planeMap);
    lyapunovWindow_->setStatus(status);
}

void Analisi::startPoints(const lab::Snapshot& snapshot, const QString& parameter, double pmin,
                          double pmax, int maxPeriod)
{
    // Recorded before the map is checked, as for the other computations, together with the sweep
    // range and the maximum period.
    pointsInputs_ = PointsInputs{snapshot, parameter, pmin, pmax, maxPeriod};
    pointsWindow_->setRows({});
    pointsWindow_->setCascades({});
    QString error;
    const std::optional<lab::AnyMap> map = lab::mapOf(snapshot, &error);
    if (!map) {
        pointsRunner_->cancel();
        pointsWindow_->setStatus(error);
        return;
    }
    lab::BifurcationPointsRequest request;
    request.map = *map;
    // Builds a new string from the characters instead of assigning the existing one.
    request.parameter = QString(parameter.constData(), parameter.size());
    request.pmin = pmin;
    request.pmax = pmax;
    request.maxPeriod = maxPeriod;
    // The same plot view lookup as for cycles; value() gives a default View when none is stored.
    request.view = snapshot.views.value(program_.plot.name());
    pointsWindow_->setStatus(QStringLiteral("Calcolo in corso"));
    pointsRunner_->start([request](lab::Control& control) {
        return QVariant::fromValue(lab::bifurcationPoints(request, control));
    });
}

void Analisi::showPoints(const lab::BifurcationPointsReport& report)
{
    // An error reported by the computation leaves both tables empty, as startPoints set them.
    if (!report.error.isEmpty()) {
        pointsWindow_->setStatus(report.error);
        program_.runtime.errorBox(report.error);
        return;
    }
    // Each point and each cascade becomes one row of fields; the two tables are filled separately.
    QVector<QStringList> rows, cascades;
    for (const lab::BifurcationPoint& p : report.points)
        rows.push_back(pointFields(p, program_.planeMap));
    for (const lab::Cascade& c : report.cascades)
        cascades.push_back(cascadeFields(c));
    pointsWindow_->setRows(rows);
    pointsWindow_->setCascades(cascades);
    pointsWindow_->setStatus(pointsStatus(report));
}

QString pointsStatus(const lab::BifurcationPointsReport& report)
{
    const qsizetype n = report.points.size();
    QString found = n == 0   ? QStringLiteral("Nessun punto di biforcazione")
                    : n == 1 ? QStringLiteral("Trovato 1 punto di biforcazione")
                             : QStringLiteral("Trovati %1 punti di biforcazione").arg(n);
    // A cancelled run takes precedence: its list is called partial, not merely possibly
    // incomplete.
    if (report.cancelled)
        found += QStringLiteral("; calcolo interrotto, l'elenco è parziale");
    else if (!report.complete)
        found += QStringLiteral("; l'elenco può essere incompleto");
    return found;
}

QStringList pointFields(const lab::BifurcationPoint& point, bool planeMap)
{
    QString where;
    // Each shape fills the last column: the orbit point itself, or a phrase for a line of fixed
    // points or for no fixed point.
    switch (point.shape) {
    case lab::BifurcationPoint::OrbitPoint:
        where = pointText(point.point, planeMap);
        break;
    case lab::BifurcationPoint::LineOfFixedPoints:
        where = QStringLiteral("retta di punti fissi");
        break;
    case lab::BifurcationPoint::NoFixedPoint:
        where = QStringLiteral("nessun punto fisso");
        break;
    }
    // The columns are kind, parameter value, period, and where.
    return {lab::bifurcationKindText(point.kind), text(point.parameter), text(point.period), where};
}

QStringList cascadeFields(const lab::Cascade& cascade)
{
    QStringList periods;
    for (int p : cascade.periods)
        periods << QString::number(p);
    // Periods 1, 2, 4 give "1 → 2 → 4".
    QStringList fields{periods.join(QStringLiteral(" → "))};
    for (double r : cascade.ratios)
        fields << QString::number(r, 'f', 3).replace(QLatin1Char('.'), display::decimalSeparator());
    return fields;
}

void Analisi::followProgram()
{
    // Only what the student sees, or waits for, is kept up to date.
    const bool cycles = cyclesInputs_ && cyclesWindow_ && cyclesWindow_->isVisible();
    // Only a window with recorded inputs that is visible is checked. A hidden window is brought up
    // to date after the first event it is visible for.
    const bool exponents = lyapunovInputs_ && lyapunovWindow_ && lyapunovWindow_->isVisible();
    const bool points = pointsInputs_ && pointsWindow_ && pointsWindow_->isVisible();
    std::vector<Esplorazione*> exploring;
    for (Esplorazione* e : {static_cast<Esplorazione*>(esplorabif_.get()),
                            static_cast<Esplorazione*>(esplorabacino_.get()),
                            static_cast<Esplorazione*>(ritratto_.get())})
        if (e && e->shown())
            exploring.push_back(e);
    // When nothing is followed, the panel is not read at all.
    if (!cycles && !exponents && !points && exploring.empty())
        return;
    lab::Snapshot now;
    try {
        now = program_.snapshot();
    } catch (...) {
        return; // a panel that cannot be read now is read again after the next event
    }
    const QString plot = program_.plot.name();
    if (cycles) {
        const lab::Snapshot& used = cyclesInputs_->snapshot;
        // Cycles depend on the parameters and the plot's view, not on the start point.
        if (!sameParameters(used.parameters, now.parameters) ||
            !sameView(used.views.value(plot), now.views.value(plot)))
            startCycles(now, cyclesInputs_->maxPeriod);
    }
    if (exponents) {
        const lab::Snapshot& used = lyapunovInputs_->snapshot;
        // Exponents depend on the parameters, the start point and the transient, not on the view.
        if (!sameParameters(used.parameters, now.parameters) || !sameStart(used.start, now.start) ||
            !same(used.transient, now.transient))
            startLyapunov(now, lyapunovInputs_->steps);
    }
    if (points) {
        // The swept parameter's own value in the panel changes nothing of the list.
        const PointsInputs& used = *pointsInputs_;
        QStringList swept{used.parameter};
        // Every panel member tied to the swept parameter is left out of the comparison. If the map
        // cannot be built now, only the parameter's own name is left out.
        if (const std::optional<lab::AnyMap> map = lab::mapOf(now))
            swept = lab::parameterMembers(*map, used.parameter);
        if (!sameParameters(used.snapshot.parameters, now.parameters, swept) ||
            !sameView(used.snapshot.views.value(plot), now.views.value(plot)))
            startPoints(now, used.parameter, used.pmin, used.pmax, used.maxPeriod);
    }
    // A window that cannot start its work now (short of memory, say) keeps the picture it
    // shows: nothing may unwind out of this hook.
    for (Esplorazione* e : exploring)
        try {
            // Each exploring window follows separately; one failing does not stop the others.
            e->follow(now);
        } catch (...) {
        }
}

} // namespace analisi
