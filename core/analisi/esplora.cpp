/*
 * Builds the exploring windows of the menu "Analisi": the bifurcation diagram over one parameter,
 * the escape-time picture of a plane map's basin, and the phase portrait. Esplorazione is the
 * shared base: it owns the FinestraEsplora, a JobRunner and a PictureProgress, takes a program
 * snapshot on open and follow, asks the subclass through sameInputs whether that snapshot matters,
 * and through passes for a coarse and a full job. The coarse job runs first, the full one starts
 * when it finishes, and show paints each result at the view it was computed for. Every signal
 * handler goes through event, and so through the runtime's raise. Biforcazioni adds two runners,
 * one for the overlay of periodic orbits along the parameter and one for the bifurcation-point
 * marks; while marking is on, the marks job brings the branches itself and the overlay job is
 * cancelled or never started.
 */
#include "esplora.h"

#include "placement.h"

#include "analisi.h"

#include "inputs.h"
#include "pictures.h"

#include "display/conversions.h"
#include "display/form.h"
#include "display/runtime.h"
#include "lab/anymap.h"
#include "lab/bifpoints.h"
#include "lab/jobs.h"
#include "labwindows/entry.h"
#include "labwindows/plotview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace analisi {

using geometry::View;
using labwindows::FinestraEsplora;
using labwindows::ImageLayer;
using labwindows::LineLayer;
using labwindows::PlotContent;

namespace {

// Every number this file writes into a box or a status line goes through the suite's
// number-to-text, so the decimal separator and precision match the panel's.
QString text(double value) { return display::numberText(value); }

// The counts come from the runner's progress signal, and the caller passes on only those of the
// full pass, so the status never shows the coarse pass's numbers.
QString progressText(int done, int total)
{
    return QStringLiteral("Calcolo in corso: %1 di %2").arg(done).arg(total);
}

// A whole number from `low` to `high`, or none.
std::optional<qint64> countIn(const QString& typed, qint64 low, qint64 high)
{
    // The bounds are checked on the double before the cast, so the cast only ever sees a value
    // already inside [low, high]; for example "0" with low 1 gives none, and so does anything that
    // is not a whole number.
    const std::optional<double> v = labwindows::wholeNumber(typed);
    if (!v || *v < double(low) || *v > double(high))
        return std::nullopt;
    return qint64(*v);
}

// A copy of a string that shares no data with it, for a request handed to a pool thread.
QString isolated(const QString& s) { return QString(s.constData(), s.size()); }

// A range from two ends in either order; [-1, 1] where they make none.
std::pair<double, double> range(double a, double b)
{
    // Examples: range(3, 1) gives {1, 3}; range(2, 2) gives {-1, 1} because high > low fails; an
    // infinite or NaN end gives {-1, 1}, and so do ends like -1e308 and 1e308 whose difference
    // overflows to infinity.
    const double low = std::min(a, b), high = std::max(a, b);
    if (std::isfinite(low) && std::isfinite(high) && std::isfinite(high - low) && high > low)
        return {low, high};
    return {-1.0, 1.0};
}

// A plot's ranges as a view: each axis in order, [-1, 1] where it has none.
View rangesOf(const View& v)
{
    const auto [xmin, xmax] = range(v.xmin, v.xmax);
    const auto [ymin, ymax] = range(v.ymin, v.ymax);
    return {xmin, xmax, ymin, ymax};
}

// The map is taken by value and returned changed: every parameter whose name equals `name` gets
// `value`, and if none matches the map comes back as it was.
lab::AnyMap withParameter(lab::AnyMap map, const QString& name, double value)
{
    std::visit(
        [&](auto& m) {
            // The map type's static parameters walks its named parameters, handing each by
            // reference, so the assignment writes into this copy of the map.
            std::decay_t<decltype(m)>::parameters(m, [&](const char* n, double& v) {
                if (name == QLatin1String(n))
                    v = value;
            });
        },
        map);
    return map;
}

// One step of any map; y stays 0 on the line.
maps::Point<double> stepOf(const lab::AnyMap& map, const maps::Point<double>& p)
{
    // A map of the line steps only p.x, whatever p.y holds; a map of the plane takes the whole
    // point.
    return std::visit(
        [&](const auto& m) -> maps::Point<double> {
            using M = std::decay_t<decltype(m)>;
            if constexpr (M::dimension == 1)
                return {maps::step(m, p.x), 0.0};
            else
                return maps::step(m, p);
        },
        map);
}

bool finite(const maps::Point<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A point for a line layer: one far beyond the view breaks the line instead, so that
// the painter never meets huge coordinates.
QPointF tame(double x, double y, const View& v)
{
    // Example: with xmin -1 and a view width of 2, x = 2500 is 2501 from xmin, not below 2000, so
    // both coordinates become NaN. The comparisons also turn any non-finite input into NaN.
    const double far = 1000.0;
    if (std::isfinite(x) && std::isfinite(y) && std::fabs(x - v.xmin) < far * v.width() &&
        std::fabs(y - v.ymin) < far * v.height())
        return {x, y};
    return {std::nan(""), std::nan("")};
}

// A value rounded to four significant digits, for a status line.
double fewDigits(double value) { return QString::number(value, 'g', 4).toDouble(); }

// The steps the panel's transient box asks for: whole, none when negative or no number.
double transientSteps(const lab::Snapshot& s)
{
    // Examples: 12.7 gives 12, -3 gives 0, and NaN gives 0 because NaN > 0 is false.
    const double t = std::floor(s.transient);
    return t > 0.0 ? t : 0.0;
}

} // namespace

// ---- PictureProgress -----------------------------------------------------------------

void PictureProgress::setComplete(bool complete)
{
    // completed fires only on a change from incomplete to complete: a second true emits nothing,
    // and a false in between arms it again for the next picture.
    const bool became = complete && !complete_;
    complete_ = complete;
    if (became)
        emit completed();
}

// ---- Esplorazione --------------------------------------------------------------------

Esplorazione::Esplorazione(const Program& program, const QString& name, const QString& title,
                           FinestraEsplora::Parts parts)
    : program_(program), window_(std::make_unique<FinestraEsplora>(name, title, std::move(parts))),
      runner_(std::make_unique<lab::JobRunner>()), progress_(new PictureProgress(window_.get()))
{
    // The window joins the runtime's list of widget windows before its picture, printer and work
    // are attached to it.
    display::WidgetWindows& windows = program_.runtime.widgetWindows();
    windows.add(window_.get());
    // The script's pointer commands and `pixel` address the picture in world coordinates.
    const QPointer<labwindows::PlotView> picture(window_->grafico());
    // The QPointer lets the mapping answer none once the plot view is gone. The negated test also
    // refuses a NaN position, not only one farther than 1e6 from the widget's origin.
    windows.setPicture(window_.get(), window_->grafico(),
                       [picture](double x, double y) -> std::optional<QPointF> {
                           if (!picture || !std::isfinite(x) || !std::isfinite(y))
                               return std::nullopt;
                           const QPointF p = picture->positionOf(x, y);
                           if (!(std::fabs(p.x()) < 1e6 && std::fabs(p.y()) < 1e6))
                               return std::nullopt;
                           return p;
                       });
    // `print` of the picture tells its legend: the names of its lines, one a line.
    windows.setPrinter(window_->grafico(), [picture] {
        // Unnamed lines, such as the zero line or a dashed stretch, are left out, so the legend
        // names at most what the window's own legend shows.
        QString legend;
        if (picture)
            for (const LineLayer& line : picture->content().lines)
                if (!line.name.isEmpty())
                    legend += line.name + QLatin1Char('\n');
        return legend;
    });
    // From here the runtime can ask whether the picture's runner is busy and can cancel it and
    // wait.
    registerWork(*runner_);
    window_->setErrorHandler(
        [this](const QString& message) { program_.runtime.errorBox(message); });
    window_->setNumberFormatter([](double value) { return text(value); });

    FinestraEsplora* w = window_.get();
    // Only the results of the jobs recorded in coarseJob_ and fullJob_ are shown; finished drops
    // any other.
    QObject::connect(
        runner_.get(), &lab::JobRunner::finished, w,
        [this](quint64 job, const QVariant& result) { event([&] { finished(job, result); }); });
    QObject::connect(runner_.get(), &lab::JobRunner::progress, w,
                     [this](quint64 job, int done, int total) {
                         // The coarse pass runs while fullJob_ is still 0, so only the full pass
                         // moves the status line and the progress count.
                         if (job != fullJob_)
                             return;
                         window_->setStatus(progressText(done, total));
                         progress_->setProgress(done, total);
                     });
    // A changed view or picture size asks for an unforced recompute, which returns at once when
    // both equal those of the jobs already started.
    QObject::connect(w, &FinestraEsplora::viewChanged, w,
                     [this](const View&) { event([&] { recompute(false); }); });
    QObject::connect(w, &FinestraEsplora::pictureSizeChanged, w,
                     [this](QSize) { event([&] { recompute(false); }); });
    // Hovering overwrites the status line; leaving the picture puts back the last status recompute
    // or finished set.
    QObject::connect(w, &FinestraEsplora::left, w,
                     [this] { event([&] { window_->setStatus(idleStatus_); }); });
}

// The work goes first, while everything its results would reach is still there; then
// nothing of the window reaches this half-destroyed owner.
Esplorazione::~Esplorazione()
{
    runner_.reset();
    QObject::disconnect(window_.get(), nullptr, nullptr, nullptr);
}

// False before the first open, whatever the widget reports.
bool Esplorazione::shown() const { return opened_ && window_->isVisible(); }

// The window is shown before any recompute, because recompute on a hidden window only marks it
// stale and starts nothing.
void Esplorazione::open()
{
    showBeside(*window_, program_.panel);
    lab::Snapshot now = program_.snapshot();
    // First open: the snapshot becomes the inputs, the subclass fills its boxes and initial view
    // from it, and a forced recompute starts the first picture.
    if (!opened_) {
        inputs_ = std::move(now);
        prepare(*inputs_);
        opened_ = true;
        recompute(true);
        return;
    }
    // Later opens keep the new snapshot in any case, but recompute only when sameInputs says it
    // differs in what the picture uses, or when a recompute was skipped while the window was
    // hidden.
    const bool changed = !sameInputs(*inputs_, now);
    inputs_ = std::move(now);
    if (changed || stale_)
        recompute(true);
}

// Nothing happens before the first open. After it, the new snapshot is always kept, so hovering
// and clicking use the panel's current values even when sameInputs asks for no new picture; a
// hidden window only marks itself stale here, through recompute.
void Esplorazione::follow(const lab::Snapshot& now)
{
    if (!opened_)
        return;
    const bool changed = !sameInputs(*inputs_, now);
    inputs_ = now;
    if (changed)
        recompute(true);
}

// force is false only for view or size changes; any change of inputs or settings forces a new
// picture even when the view and size are the same.
void Esplorazione::recompute(bool force)
{
    if (!opened_ || !inputs_)
        return;
    // A hidden window computes nothing; it catches up when it opens again.
    if (!window_->isVisible()) {
        stale_ = true;
        return;
    }
    const View view = window_->view();
    const QSize size = window_->pictureSize();
    // Example: a resize that ends at the picture's former size, with nothing stale, starts no
    // work.
    if (!force && !stale_ && view == jobView_ && size == jobSize_)
        return;
    stale_ = false;
    jobView_ = view;
    jobSize_ = size;
    // Clearing both ids makes finished ignore any result of the jobs started before, and dropping
    // the pending full pass keeps an old full pass from starting after a new coarse one.
    coarseJob_ = fullJob_ = 0;
    pendingFull_ = nullptr;
    // Each subclass drops here what belongs to the old picture before the new work is asked for.
    restarted();
    QString error;
    std::optional<Passes> work;
    // The view is checked first, then the size, then the subclass's own reasons; only the first
    // failure is reported as the idle status.
    if (!view.isValid())
        error = QStringLiteral("Vista non valida");
    else if (size.width() < 1 || size.height() < 1)
        error = QStringLiteral("Finestra troppo piccola per il disegno");
    else
        work = passes(*inputs_, view, size, &error);
    if (!work) {
        // With no work, the runner's current job is cancelled, so no old picture arrives over the
        // error status.
        runner_->cancel();
        setIdleStatus(error);
        updateCompletion();
        return;
    }
    setIdleStatus(QStringLiteral("Calcolo in corso"));
    // The full pass waits here until the coarse one finishes; only the coarse one starts now.
    pendingFull_ = std::move(work->full);
    coarseJob_ = runner_->start(std::move(work->coarse));
    updateCompletion();
}

void Esplorazione::updateCompletion()
{
    // The picture counts as complete only when no coarse job, no full job and no waiting full pass
    // remain, and the subclass reports no busy overlay work.
    progress_->setComplete(coarseJob_ == 0 && fullJob_ == 0 && !pendingFull_ && !overlayBusy());
}

// The guard runs whether the result is shown, ignored or the showing throws, so the progress state
// always catches up with the ids cleared below.
void Esplorazione::finished(quint64 job, const QVariant& result)
{
    // Whatever the showing does, even fail: the work has ended.
    const auto ended = qScopeGuard([this] { updateCompletion(); });
    // A job id that matches neither current id belongs to an earlier recompute and falls through
    // both branches, so its result is dropped.
    if (job != 0 && job == coarseJob_) {
        coarseJob_ = 0;
        // The full pass starts before the coarse picture is shown, so that `wait` goes
        // on waiting for it whatever the showing does.
        if (pendingFull_)
            fullJob_ = runner_->start(std::exchange(pendingFull_, nullptr));
        show(result, false);
    } else if (job != 0 && job == fullJob_) {
        fullJob_ = 0;
        show(result, true);
        setIdleStatus(doneStatus());
    }
}

// Builds the full pass for another size over the window's current view and inputs without touching
// the window's own jobs or ids; none when the view, the size or the inputs make no picture.
std::optional<Rendering> Esplorazione::afresh(QSize size)
{
    const View view = window_->view();
    if (!inputs_ || !view.isValid() || size.width() < 1 || size.height() < 1)
        return std::nullopt;
    QString error;
    std::optional<Passes> work = passes(*inputs_, view, size, &error);
    if (!work)
        return std::nullopt;
    // The converter can run after the window is gone; it then returns a null image instead of
    // reading a destroyed window.
    const QPointer<FinestraEsplora> alive(window_.get());
    return Rendering{std::move(work->full), [this, alive](const QVariant& result) {
                         return alive ? imageOf(result) : QImage();
                     }};
}

void Esplorazione::registerWork(lab::JobRunner& runner)
{
    // The runtime keeps these two callbacks beyond the runner, which a destructor may reset first;
    // the QPointer then reports not busy and cancels nothing.
    const QPointer<lab::JobRunner> r(&runner);
    program_.runtime.widgetWindows().addWork([r] { return r && r->busy(); },
                                             [r] {
                                                 if (r)
                                                     r->cancelAndWait();
                                             });
}

void Esplorazione::event(const std::function<void()>& handler) { program_.runtime.raise(handler); }

// Kept so that the left handler can restore the status after hovering has overwritten it.
void Esplorazione::setIdleStatus(const QString& status)
{
    idleStatus_ = status;
    window_->setStatus(status);
}

// A blank box is ignored, so clearing it to type again raises no error. prepare sets box texts
// under a QSignalBlocker, so only the user's typing reaches apply.
void Esplorazione::watchSetting(QLineEdit* box, std::function<QString(const QString&)> apply)
{
    QObject::connect(box, &QLineEdit::textChanged, window_.get(),
                     [this, apply = std::move(apply)](const QString& typed) {
                         event([&] {
                             if (typed.trimmed().isEmpty())
                                 return;
                             const QString error = apply(typed);
                             if (!error.isEmpty())
                                 program_.runtime.errorBox(error);
                         });
                     });
}

template <typename Count>
void Esplorazione::watchCount(QLineEdit* box, const QString& label, qint64 low, qint64 high,
                              Count& value)
{
    // value is captured by reference: it is a member of this window, so it lives as long as the
    // connection. Typing the value already held, such as "100" again, starts no new picture.
    watchSetting(box, [this, label, low, high, &value](const QString& typed) -> QString {
        const auto v = countIn(typed, low, high);
        if (!v)
            return QStringLiteral("%1: un numero intero da %2 a %3").arg(label).arg(low).arg(high);
        if (Count(*v) != value) {
            value = Count(*v);
            recompute(true);
        }
        return {};
    });
}

QLineEdit* Esplorazione::settingBox(const QString& name, const QString& initial)
{
    // The text length is capped at 1000 characters.
    auto* box = new QLineEdit(initial);
    box->setObjectName(name);
    box->setMaxLength(1000);
    // Wide enough for a number of full precision, no wider: the rows stay short, and the
    // picture keeps the height.
    box->setMaximumWidth(
        box->fontMetrics().horizontalAdvance(QStringLiteral("-0,000000000000000")) + 16);
    return box;
}

// The first field's label goes in the form's label column; each further field gets its label
// inside the row after 12 pixels of space, with the label's buddy set to its field.
void Esplorazione::addSettingsRow(const std::vector<std::pair<QString, QWidget*>>& fields)
{
    if (fields.empty())
        return;
    auto* row = new QHBoxLayout;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            row->addSpacing(12);
            auto* label = new QLabel(fields[i].first);
            label->setBuddy(fields[i].second);
            row->addWidget(label);
        }
        // Stretch factor 1 lets the fields share the row's width equally, up to the maximum width
        // settingBox gave them.
        row->addWidget(fields[i].second, 1);
    }
    row->addStretch(0);
    window_->settings()->addRow(fields.front().first, row);
}

// columns is the width of the picture shown, which is the coarse one while the full pass runs;
// with none it falls back to the job's width. Example: view [0, 4] over 400 columns gives half a
// column of 0.005, so the span is the centre of the column under x plus or minus 0.005. Without
// columns or a valid view the span is just x.
std::pair<double, double> Esplorazione::pixelSpanX(double x, int columns) const
{
    const int n = columns > 0 ? columns : jobSize_.width();
    if (n < 1 || !jobView_.isValid())
        return {x, x};
    const View view = jobView_;
    const double centre = lab::columnCentre(view, n, lab::columnAt(view, n, x));
    const double half = 0.5 * (jobView_.width() / n);
    return {centre - half, centre + half};
}

std::pair<double, double> Esplorazione::pixelSpanY(double y, int rows) const
{
    // The same as pixelSpanX, up the rows of the picture shown or of the job.
    const int n = rows > 0 ? rows : jobSize_.height();
    if (n < 1 || !jobView_.isValid())
        return {y, y};
    const View view = jobView_;
    const double centre = lab::rowCentre(view, n, lab::rowAt(view, n, y));
    const double half = 0.5 * (jobView_.height() / n);
    return {centre - half, centre + half};
}

// ---- Biforcazioni --------------------------------------------------------------------

namespace {

// The parameter diagram has the exponent strip below it, the linked panel, the periodic-orbit
// overlay switch and a cursor.
FinestraEsplora::Parts bifurcationParts()
{
    FinestraEsplora::Parts parts;
    parts.strip = true;
    parts.linkedPanel = true;
    parts.overlay = QStringLiteral("Orbite periodiche");
    parts.cursor = true;
    // Until the map is known (the window opens): then the parameter's name and the
    // coordinate's.
    parts.xTitle = QStringLiteral("parametro");
    parts.yTitle = QStringLiteral("x");
    parts.stripTitle = QStringLiteral("esponente");
    return parts;
}

// The overlay's colour for the orbits of a period.
QColor periodColour(int period)
{
    // Period 1 takes the first colour, and the list wraps: period 9 takes the first again, period
    // 10 gives (10 − 1) mod 8 = 1, the second. A period of 0 or less is treated as period 1.
    static const QColor colours[] = {QColor(220, 0, 0),   QColor(0, 150, 0),   QColor(0, 60, 230),
                                     QColor(200, 0, 200), QColor(0, 160, 170), QColor(200, 120, 0),
                                     QColor(120, 80, 40), QColor(90, 90, 90)};
    return colours[std::size_t(std::max(period, 1) - 1) % std::size(colours)];
}

} // namespace

// The overlay runner is created in the initialiser list, so it exists before any handler below can
// use it.
Biforcazioni::Biforcazioni(const Program& program)
    : Esplorazione(program, QStringLiteral("esplorabif"), QStringLiteral("Esplora biforcazioni"),
                   bifurcationParts()),
      overlayRunner_(std::make_unique<lab::JobRunner>())
{
    // Registered like the picture's runner, so the runtime also sees the overlay work as busy and
    // can cancel it and wait.
    registerWork(*overlayRunner_);
    FinestraEsplora* w = window_.get();

    parametro_ = new QComboBox;
    parametro_->setObjectName(QStringLiteral("parametro"));
    xiniziale_ = settingBox(QStringLiteral("xiniziale"), {});
    std::vector<std::pair<QString, QWidget*>> choices{{QStringLiteral("Parametro:"), parametro_}};
    std::vector<std::pair<QString, QWidget*>> startRow{{QStringLiteral("x iniziale:"), xiniziale_}};
    // Only a map of the plane gets the coordinate choice and the y start box; elsewhere
    // coordinata_ and yiniziale_ stay null and coordinate_ stays 0.
    if (program_.planeMap) {
        coordinata_ = new QComboBox;
        coordinata_->setObjectName(QStringLiteral("coordinata"));
        coordinata_->addItems({QStringLiteral("x"), QStringLiteral("y")});
        choices.emplace_back(QStringLiteral("Coordinata:"), coordinata_);
        yiniziale_ = settingBox(QStringLiteral("yiniziale"), {});
        startRow.emplace_back(QStringLiteral("y iniziale:"), yiniziale_);
    }
    // The boxes open on the members' starting values; prepare fills the start boxes later from the
    // panel.
    QLineEdit* transitorio = settingBox(QStringLiteral("transitorio"), QString::number(transient_));
    QLineEdit* punti = settingBox(QStringLiteral("punti"), QString::number(dots_));
    QLineEdit* periodo =
        settingBox(QStringLiteral("periodoorbite"), QString::number(overlayPeriod_));
    addSettingsRow(choices);
    addSettingsRow(startRow);
    addSettingsRow({{QStringLiteral("Transitorio:"), transitorio},
                    {QStringLiteral("Punti per colonna:"), punti},
                    {QStringLiteral("Periodo massimo delle orbite:"), periodo}});

    QObject::connect(parametro_, &QComboBox::currentTextChanged, w,
                     [this](const QString& name) { event([&] { chooseParameter(name); }); });
    if (coordinata_)
        QObject::connect(coordinata_, &QComboBox::currentIndexChanged, w, [this](int index) {
            event([&] {
                if (index < 0 || index == coordinate_)
                    return;
                coordinate_ = index;
                showAxisTitles();
                if (inputs_)
                    window_->setInitialView(defaultView(*inputs_));
                recompute(true);
            });
        });
    // Builds the handler of one start box, bound to x0_ or y0_; a number equal to the one held
    // changes nothing, any other forces a new diagram.
    const auto start = [this](double& into, const QString& which) {
        return [this, &into, which](const QString& typed) -> QString {
            const std::optional<double> v = labwindows::realNumber(typed);
            if (!v)
                return which + QStringLiteral(" iniziale: «%1» non è un numero").arg(typed);
            if (*v != into) {
                into = *v;
                recompute(true);
            }
            return {};
        };
    };
    watchSetting(xiniziale_, start(x0_, QStringLiteral("x")));
    if (yiniziale_)
        watchSetting(yiniziale_, start(y0_, QStringLiteral("y")));
    // The transient may be 0, the dots per column start at 1; each change forces a new diagram.
    watchCount(transitorio, QStringLiteral("Transitorio"), 0, transientLimit, transient_);
    watchCount(punti, QStringLiteral("Punti per colonna"), 1, dotsLimit, dots_);
    // The period bound changes only the overlay and the marks, not the diagram, so no recompute:
    // the old overlay is cleared and both jobs are asked again. startOverlay returns while marking
    // and startMarks returns while not marking, so at most one of them starts.
    watchSetting(periodo, [this](const QString& typed) -> QString {
        const auto v = countIn(typed, 1, overlayPeriodLimit);
        if (!v)
            return QStringLiteral("Periodo massimo delle orbite: un numero intero da 1 a %1")
                .arg(overlayPeriodLimit);
        if (*v != overlayPeriod_) {
            overlayPeriod_ = int(*v);
            window_->setOverlay({});
            startOverlay();
            startMarks();
        }
        return {};
    });

    QObject::connect(w, &FinestraEsplora::hovered, w,
                     [this](double x, double y) { event([&] { hovered(x, y); }); });
    QObject::connect(w, &FinestraEsplora::clickedAt, w,
                     [this](double x, double y) { event([&] { clicked(x, y); }); });
    // Turned on while marking, startOverlay returns, and startMarks starts the marks again so that
    // the report carries the branches this time. Turned off, only the overlay runner is cancelled;
    // a marks report still arriving draws no branches, since showMarks checks the box.
    QObject::connect(w, &FinestraEsplora::overlayToggled, w, [this](bool on) {
        event([&] {
            if (on) {
                startOverlay();
                startMarks(); // with the branches
            } else {
                overlayRunner_->cancel();
                window_->setOverlay({});
            }
        });
    });
    // The result is taken out of the QVariant before event, and completion is updated after it,
    // whether or not showOverlay draws anything.
    QObject::connect(overlayRunner_.get(), &lab::JobRunner::finished, w,
                     [this](quint64, const QVariant& result) {
                         const auto branches = result.value<std::vector<lab::CycleBranch>>();
                         event([&] { showOverlay(branches); });
                         updateCompletion();
                     });
    QObject::connect(overlayRunner_.get(), &lab::JobRunner::cancelled, w,
                     [this](quint64) { updateCompletion(); });

    // The marks runner and its checkbox are made here; until then marking is false.
    marksRunner_ = std::make_unique<lab::JobRunner>();
    registerWork(*marksRunner_);
    segnapunti_ = new QCheckBox(QStringLiteral("Punti di biforcazione"));
    segnapunti_->setObjectName(QStringLiteral("segnapunti"));
    window_->addToButtonRow(segnapunti_);
    // Turned off, the marks go, and so does the overlay they carried, so the overlay job starts
    // again by itself if its box is checked.
    QObject::connect(segnapunti_, &QCheckBox::toggled, w, [this](bool on) {
        event([&] {
            if (on) {
                startMarks();
            } else {
                marksRunner_->cancel();
                marks_.clear();
                window_->setMarks({}, {});
                window_->setOverlay({});
                startOverlay();
            }
        });
    });
    QObject::connect(marksRunner_.get(), &lab::JobRunner::finished, w,
                     [this](quint64, const QVariant& result) {
                         const auto report = result.value<lab::BifurcationPointsReport>();
                         event([&] { showMarks(report); });
                         updateCompletion();
                     });
    QObject::connect(marksRunner_.get(), &lab::JobRunner::cancelled, w,
                     [this](quint64) { updateCompletion(); });
}

// Either runner still busy keeps the picture incomplete, so waiting on it also waits for the
// overlay and the marks.
bool Biforcazioni::overlayBusy() const { return overlayRunner_->busy() || marksRunner_->busy(); }

// Both extra runners stop here, marks before overlay, while the members their results reach still
// exist; the base destructor then stops the picture's runner.
Biforcazioni::~Biforcazioni()
{
    marksRunner_.reset();
    overlayRunner_.reset();
}

// The combo is refilled with signals blocked, so clearing and adding do not reach chooseParameter;
// parameter_ is set directly to the first name, or stays empty for a map without parameters, and
// passes then reports that.
void Biforcazioni::prepare(const lab::Snapshot& snapshot)
{
    const std::optional<lab::AnyMap> map = lab::mapOf(snapshot);
    const QStringList names = map ? lab::parameterNames(*map) : QStringList();
    {
        const QSignalBlocker block(parametro_);
        parametro_->clear();
        parametro_->addItems(names);
    }
    parameter_ = names.value(0);
    // The diagram's start point opens on the panel's, and its boxes show it with signals blocked,
    // so no recompute starts from prepare.
    x0_ = snapshot.start.value(0);
    y0_ = snapshot.start.value(1);
    {
        const QSignalBlocker block(xiniziale_);
        xiniziale_->setText(text(x0_));
    }
    if (yiniziale_) {
        const QSignalBlocker block(yiniziale_);
        yiniziale_->setText(text(y0_));
    }
    showAxisTitles();
    window_->setInitialView(defaultView(snapshot));
}

void Biforcazioni::showAxisTitles()
{
    // Before a parameter is known the x axis keeps the generic title.
    window_->setAxisTitles(parameter_.isEmpty() ? QStringLiteral("parametro") : parameter_,
                           coordinate_ == 1 ? QStringLiteral("y") : QStringLiteral("x"));
}

// The other parameters: the swept one's own value in the panel changes nothing of the
// diagram (a click on it sets it).
bool Biforcazioni::sameInputs(const lab::Snapshot& used, const lab::Snapshot& now) const
{
    // Only the parameters are compared: the diagram uses its own start point and transient, not
    // the panel's. Example: the panel's value of the swept parameter changing starts nothing,
    // another parameter changing starts a new diagram.
    return sameParameters(used.parameters, now.parameters, {parameter_});
}

std::pair<double, double> initialSweep(const Program& program, const lab::Snapshot& snapshot,
                                       const QString& parameter)
{
    if (program.sweepView)
        if (const std::optional<View> v = program.sweepView(snapshot, parameter))
            if (const View r = *v; r.isValid())
                return {r.xmin, r.xmax};
    // A joint parameter (pairex's mu, eps) by the value of its first member.
    QString name = parameter;
    // For a joint parameter the value read is that of its first member; a parameter with no
    // members is read by its own name.
    if (const std::optional<lab::AnyMap> map = lab::mapOf(snapshot))
        name = lab::parameterMembers(*map, parameter).value(0, parameter);
    double value = snapshot.parameters.value(name);
    if (!std::isfinite(value))
        value = 0.0;
    const double half = std::max(std::fabs(value) / 2.0, 1.0);
    auto [xmin, xmax] = range(value - half, value + half);
    // Ends that read as typed: 4.3935, not 4.3934999999999995.
    const double tidy = (xmax - xmin) * 1e-9;
    xmin = shortestWithin(xmin, xmin - tidy, xmin + tidy);
    xmax = shortestWithin(xmax, xmax - tidy, xmax + tidy);
    return {xmin, xmax};
}

// A program's own sweep view, when valid, is used whole, y range included; otherwise the x range
// comes from initialSweep and the y range from the plot's.
View Biforcazioni::defaultView(const lab::Snapshot& snapshot) const
{
    if (program_.sweepView)
        if (const std::optional<View> v = program_.sweepView(snapshot, parameter_))
            if (const View r = *v; r.isValid())
                return r;
    const auto [xmin, xmax] = initialSweep(program_, snapshot, parameter_);
    const View plot = snapshot.views.value(program_.plot.name());
    // The y range is the plot's y range only when a plane map plots y; otherwise, and always for a
    // map of the line, it is the plot's x range, such as the staircase's [0, 1].
    const bool alongY = program_.planeMap && coordinate_ == 1;
    const auto [ymin, ymax] = alongY ? range(plot.ymin, plot.ymax) : range(plot.xmin, plot.xmax);
    return {xmin, xmax, ymin, ymax};
}

// An empty name comes from a cleared combo and is ignored, as is choosing the parameter already
// swept.
void Biforcazioni::chooseParameter(const QString& name)
{
    if (name.isEmpty() || name == parameter_)
        return;
    parameter_ = name;
    showAxisTitles();
    if (inputs_)
        window_->setInitialView(defaultView(*inputs_));
    recompute(true);
}

// With no map in the snapshot, the request keeps a default-constructed map; passes checks the map
// before calling this.
lab::BifurcationRequest Biforcazioni::request(const lab::Snapshot& snapshot, const View& view,
                                              QSize size) const
{
    lab::BifurcationRequest r;
    if (const std::optional<lab::AnyMap> map = lab::mapOf(snapshot))
        r.map = *map;
    // The parameter name is copied without shared data because the request goes to a pool thread.
    r.parameter = isolated(parameter_);
    r.coordinate = coordinate_;
    r.start = {x0_, y0_};
    r.transient = transient_;
    r.dots = dots_;
    r.view = view;
    // The periodic orbits of a map of the plane are looked for where the phase plane
    // shows, the plotted coordinate where the diagram does.
    const View plane = rangesOf(snapshot.views.value(program_.plot.name()));
    // Example: plotting x (coordinate 0) with the diagram's y range [-1.5, 1.5] and a phase plane
    // whose y range is [-2, 2], the orbits are looked for in x over [-1.5, 1.5] and y over [-2,
    // 2].
    r.cycleView = coordinate_ == 0 ? View{view.ymin, view.ymax, plane.ymin, plane.ymax}
                                   : View{plane.xmin, plane.xmax, view.ymin, view.ymax};
    r.columns = size.width();
    r.rows = size.height();
    r.exponents = true;
    return r;
}

std::optional<Esplorazione::Passes>
Biforcazioni::passes(const lab::Snapshot& snapshot, const View& view, QSize size, QString* error)
{
    // mapOf writes its own error message when the snapshot has no map.
    if (!lab::mapOf(snapshot, error))
        return std::nullopt;
    if (parameter_.isEmpty()) {
        *error = QStringLiteral("La mappa non ha parametri da esplorare");
        return std::nullopt;
    }
    // Each side is divided by coarseness rounding up, so a picture narrower than coarseness still
    // gets one column; were coarseness 4, 10 pixels would give 3.
    const QSize coarse((size.width() + coarseness - 1) / coarseness,
                       (size.height() + coarseness - 1) / coarseness);
    // Each request is moved whole into its job, which shares no data with this thread.
    const auto work = [](lab::BifurcationRequest r) -> Work {
        return [r = std::move(r)](lab::Control& control) {
            return QVariant::fromValue(lab::bifurcation(r, control));
        };
    };
    return Passes{work(request(snapshot, view, coarse)), work(request(snapshot, view, size))};
}

// Both passes are shown alike: the picture at the view the job was started on, and below it the
// exponents in stripRows rows with a grey line at exponent 0. The result is kept because hovering
// and clicking read its columns and exponents.
void Biforcazioni::show(const QVariant& result, bool)
{
    lab::BifurcationPicture picture = result.value<lab::BifurcationPicture>();
    const View& view = jobView();
    window_->setPicture({ImageLayer{bifurcationImage(picture), view}});
    const ExponentStrip strip = exponentStrip(picture.exponents, stripRows);
    LineLayer zero;
    zero.points = {QPointF(view.xmin, 0.0), QPointF(view.xmax, 0.0)};
    zero.color = QColor(110, 110, 110);
    zero.width = 1.0;
    window_->setStrip({zero},
                      {ImageLayer{strip.image, {view.xmin, view.xmax, strip.ymin, strip.ymax}}},
                      strip.ymin, strip.ymax);
    shown_ = std::move(picture);
}

QImage Biforcazioni::imageOf(const QVariant& result) const
{
    return bifurcationImage(result.value<lab::BifurcationPicture>());
}

std::optional<lab::BifurcationRequest> Biforcazioni::shownRequest() const
{
    if (!inputs_)
        return std::nullopt;
    return request(*inputs_, jobView(), jobSize());
}

// The number of columns is the one of the picture shown, the full pass's when this is called.
QString Biforcazioni::doneStatus() const
{
    return QStringLiteral("Diagramma di %1 colonne, %2 punti per colonna")
        .arg(shown_.columns)
        .arg(dots_);
}

// Every new diagram clears the overlay and the marks and asks for them again, since both depend on
// the new view and size.
void Biforcazioni::restarted()
{
    window_->setOverlay({});
    startOverlay();
    marks_.clear();
    window_->setMarks({}, {});
    startMarks();
}

// The column under the pointer, as the picture shown spreads the view: the parameter
// in the shortest decimal within it, the exponent computed at its own parameter.
void Biforcazioni::hovered(double x, double y)
{
    if (!inputs_ || !std::isfinite(x))
        return;
    // The parameter shown is the shortest decimal within the column under the pointer, so it reads
    // as it would be typed and still lies in that column.
    const auto [low, high] = pixelSpanX(x, shown_.columns);
    const double p = shortestWithin(x, low, high);
    if (window_->collegato())
        window_->setLinked(linkedAt(p));
    // A mark within reach of the pointer takes the status line instead of the exponent.
    if (const lab::BifurcationPoint* mark = markNear(x, y)) {
        window_->setStatus(
            QStringLiteral("%1, periodo %2, %3 = %4")
                .arg(lab::bifurcationKindText(mark->kind))
                .arg(mark->period)
                .arg(parameter_, QString::number(mark->parameter, 'f', 6)
                                     .replace(QLatin1Char('.'), display::decimalSeparator())));
        return;
    }
    QString status = QStringLiteral("%1 = %2").arg(parameter_, text(p));
    const View& v = jobView();
    if (shown_.columns > 0 && !shown_.exponents.empty() && v.isValid()) {
        // The column index counts in the picture shown, which may be the coarse one; an index
        // beyond the exponents adds nothing.
        const std::size_t column = std::size_t(lab::columnAt(v, shown_.columns, x));
        if (column < shown_.exponents.size()) {
            const double e = shown_.exponents[column];
            // Three cases: a finite exponent with four significant digits; minus infinity with its
            // reason; plus infinity or NaN, for which e < 0 is false too, as an orbit that left
            // the numbers.
            if (std::isfinite(e))
                status += QStringLiteral("; esponente di Lyapunov: %1").arg(text(fewDigits(e)));
            else if (e < 0.0)
                status += QStringLiteral("; esponente di Lyapunov: %1 (%2)")
                              .arg(exponentText(e), minusInfinityReason(program_.planeMap));
            else
                status += QStringLiteral("; l'orbita esce dai numeri");
        }
    }
    window_->setStatus(status);
}

// Types the shortest decimal within the clicked column into the panel's box of the swept
// parameter, only where the program can type one; the y of the click is not used.
void Biforcazioni::clicked(double x, double)
{
    if (!program_.typeParameter || parameter_.isEmpty() || !std::isfinite(x))
        return;
    const auto [low, high] = pixelSpanX(x, shown_.columns);
    program_.typeParameter(parameter_, shortestWithin(x, low, high));
}

// Without inputs or a map the content is empty.
PlotContent Biforcazioni::linkedAt(double p) const
{
    PlotContent content;
    const std::optional<lab::AnyMap> base = inputs_ ? lab::mapOf(*inputs_) : std::nullopt;
    if (!base)
        return content;
    // The linked plot shows the map at the hovered parameter, over the ranges of the program's
    // plot.
    const lab::AnyMap map = withParameter(*base, parameter_, p);
    const View view = rangesOf(inputs_->views.value(program_.plot.name()));
    content.view = view;
    // The transient of the diagram's columns, as far as the GUI thread can afford.
    const qint64 transient = std::min(transient_, linkedTransientLimit);
    maps::Point<double> q{x0_, y0_};
    for (qint64 k = 0; k < transient && finite(q); ++k)
        q = stepOf(map, q);

    // A map of the line gets the diagonal, the graph of f and the cobweb from the point after the
    // transient.
    if (lab::dimension(map) == 1) {
        content.xTitle = QStringLiteral("x");
        content.yTitle = QStringLiteral("f(x)");
        LineLayer diagonal;
        diagonal.points = {QPointF(view.xmin, view.xmin), QPointF(view.xmax, view.xmax)};
        diagonal.color = QColor(150, 150, 150);
        diagonal.width = 1.0;
        LineLayer graph;
        graph.color = QColor(0, 0, 0);
        graph.width = 1.5;
        constexpr int samples = 400;
        // 401 samples from xmin to xmax, both ends included; values far outside the view break the
        // graph.
        for (int i = 0; i <= samples; ++i) {
            const double x = view.xmin + view.width() * i / samples;
            graph.points.push_back(tame(x, stepOf(map, {x, 0.0}).x, view));
        }
        LineLayer cobweb;
        cobweb.color = QColor(0, 90, 190);
        cobweb.width = 1.0;
        // Example: from x = 0.5 with f(0.5) = 0.75 the cobweb adds (0.5, 0.75) and (0.75, 0.75)
        // after its start (0.5, 0.5). A non-finite x leaves the cobweb empty.
        double x = q.x;
        if (std::isfinite(x))
            cobweb.points.push_back(tame(x, x, view));
        for (int k = 0; k < cobwebSteps && std::isfinite(x); ++k) {
            const double y = stepOf(map, {x, 0.0}).x;
            if (!std::isfinite(y))
                break;
            cobweb.points.push_back(tame(x, y, view));
            cobweb.points.push_back(tame(y, y, view));
            x = y;
        }
        content.lines = {diagonal, graph, cobweb};
        return content;
    }
    // A map of the plane gets up to linkedDots points of the orbit after the transient, only those
    // inside the view; the walk stops at the first non-finite point.
    content.xTitle = QStringLiteral("x");
    content.yTitle = QStringLiteral("y");
    labwindows::DotLayer orbit;
    orbit.color = QColor(0, 0, 0);
    orbit.size = 2;
    for (int k = 0; k < linkedDots && finite(q); ++k) {
        q = stepOf(map, q);
        if (finite(q) && view.contains(q.x, q.y))
            orbit.points.emplace_back(q.x, q.y);
    }
    content.dots = {orbit};
    return content;
}

void Biforcazioni::startOverlay()
{
    const QCheckBox* box = window_->overlayBox();
    // Nothing starts with the overlay unchecked, before inputs, or without a parameter.
    if (!box || !box->isChecked() || !inputs_ || parameter_.isEmpty())
        return;
    if (marking()) // the continued branches come with the points
        return;
    if (!lab::mapOf(*inputs_) || !jobView().isValid() || jobSize().width() < 1)
        return;
    // The request moves whole into the job: none of its data stays shared with this
    // thread.
    lab::BifurcationRequest r = request(*inputs_, jobView(), jobSize());
    // Half the picture's width, at least 2 and at most the limit for the map's dimension; example:
    // a width of 3 gives 1, raised to 2.
    const int columns = std::clamp(jobSize().width() / 2, 2,
                                   program_.planeMap ? overlayColumnsPlane : overlayColumns);
    // The period is captured by value, so editing the box later does not reach this running job.
    overlayRunner_->start(
        [r = std::move(r), columns, period = overlayPeriod_](lab::Control& control) {
            return QVariant::fromValue(lab::cyclesAlongParameter(r, period, columns, control));
        });
    updateCompletion();
}

// A result arriving after the box was unchecked is dropped.
void Biforcazioni::showOverlay(const std::vector<lab::CycleBranch>& branches)
{
    const QCheckBox* box = window_->overlayBox();
    if (!box || !box->isChecked())
        return;
    // One legend entry a period, on a solid line where the period has an attracting
    // branch.
    std::vector<std::size_t> named;
    // Picks one branch a period to carry the legend name, an attracting one where there is one.
    // Example: periods [2 non-attracting, 1, 2 attracting] give named = [2, 1].
    for (std::size_t k = 0; k < branches.size(); ++k) {
        const auto entry = std::find_if(named.begin(), named.end(), [&](std::size_t n) {
            return branches[n].period == branches[k].period;
        });
        if (entry == named.end())
            named.push_back(k);
        else if (!branches[*entry].attracting && branches[k].attracting)
            *entry = k;
    }
    // Drawn, and so named in the legend, in increasing period, whatever order the
    // branches were found in.
    std::vector<std::size_t> order(branches.size());
    // A stable sort keeps the found order within a period. In the example the order is [1, 0, 2]:
    // "periodo 1", an unnamed dashed period-2 line, then "periodo 2" on its solid line.
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return branches[a].period < branches[b].period;
    });
    std::vector<LineLayer> lines;
    for (const std::size_t k : order) {
        const lab::CycleBranch& b = branches[k];
        LineLayer line;
        line.color = periodColour(b.period);
        line.width = 1.5;
        line.dashed = !b.attracting;
        // Only as many points as both arrays hold are drawn.
        const std::size_t n = std::min(b.parameter.size(), b.value.size());
        for (std::size_t i = 0; i < n; ++i)
            line.points.push_back(tame(b.parameter[i], b.value[i], jobView()));
        if (std::find(named.begin(), named.end(), k) != named.end())
            line.name = QStringLiteral("periodo %1").arg(b.period);
        lines.push_back(std::move(line));
    }
    window_->setOverlay(std::move(lines));
}

// False before the checkbox exists.
bool Biforcazioni::marking() const { return segnapunti_ && segnapunti_->isChecked(); }

void Biforcazioni::startMarks()
{
    if (!marking() || !inputs_ || parameter_.isEmpty())
        return;
    if (!lab::mapOf(*inputs_) || !jobView().isValid() || jobSize().width() < 1)
        return;
    // The overlay job is cancelled because the marks report carries the branches when the overlay
    // box is checked.
    overlayRunner_->cancel();
    const lab::BifurcationRequest diagram = request(*inputs_, jobView(), jobSize());
    lab::BifurcationPointsRequest r;
    r.map = diagram.map;
    r.parameter = diagram.parameter;
    // Points are looked for across the parameter range of the diagram's view, up to the same
    // period bound as the overlay.
    r.pmin = jobView().xmin;
    r.pmax = jobView().xmax;
    r.maxPeriod = overlayPeriod_;
    // Where the cycle finder looks: the phase plane, or the staircase's x range.
    r.view = program_.planeMap ? diagram.cycleView
                               : rangesOf(inputs_->views.value(program_.plot.name()));
    const QCheckBox* box = window_->overlayBox();
    r.keepBranches = box && box->isChecked();
    marksRunner_->start([r = std::move(r)](lab::Control& control) {
        return QVariant::fromValue(lab::bifurcationPoints(r, control));
    });
    updateCompletion();
}

// The symbols, each this many logical pixels from its centre: a red disc a doubling, a
// blue ring a saddle-node, a green square a crossing of branches, a magenta diamond a
// Neimark-Sacker point.
constexpr double markRadius = 4.0;

// Without marking on, a late report is dropped.
void Biforcazioni::showMarks(const lab::BifurcationPointsReport& report)
{
    if (!marking())
        return;
    const View& v = jobView();
    const QSize size = window_->pictureSize();
    const double dpr = window_->devicePixelRatioF();
    // World lengths of a logical pixel across and up.
    const double px = size.width() > 0 ? v.width() * dpr / size.width() : 0.0;
    const double py = size.height() > 0 ? v.height() * dpr / size.height() : 0.0;
    marks_.clear();
    labwindows::MarkerLayer discs, rings;
    discs.color = QColor(255, 0, 0);
    rings.color = QColor(0, 0, 255);
    rings.filled = false;
    discs.radius = rings.radius = markRadius;
    std::vector<LineLayer> outlines;
    for (const lab::BifurcationPoint& p : report.points) {
        // Only points of the OrbitPoint shape are marked, and only those inside the view; marks_
        // keeps the same points for markNear.
        if (p.shape != lab::BifurcationPoint::OrbitPoint)
            continue;
        const double y = coordinate_ == 1 ? p.point.y : p.point.x;
        if (!v.contains(p.parameter, y))
            continue;
        marks_.append(p);
        const QPointF c(p.parameter, y);
        const double rx = markRadius * px, ry = markRadius * py;
        switch (p.kind) {
        // Discs and rings are markers sized in pixels; squares and diamonds are closed polylines
        // in world coordinates, sized from the view and picture size at this moment.
        case lab::BifurcationKind::Raddoppio:
            discs.points.push_back(c);
            break;
        case lab::BifurcationKind::SellaNodo:
            rings.points.push_back(c);
            break;
        case lab::BifurcationKind::Diramazione: {
            LineLayer square;
            square.color = QColor(0, 150, 0);
            square.points = {c + QPointF(-rx, -ry), c + QPointF(rx, -ry), c + QPointF(rx, ry),
                             c + QPointF(-rx, ry), c + QPointF(-rx, -ry)};
            outlines.push_back(std::move(square));
            break;
        }
        case lab::BifurcationKind::NeimarkSacker: {
            LineLayer diamond;
            diamond.color = QColor(200, 0, 200);
            diamond.points = {c + QPointF(-rx, 0), c + QPointF(0, -ry), c + QPointF(rx, 0),
                              c + QPointF(0, ry), c + QPointF(-rx, 0)};
            outlines.push_back(std::move(diamond));
            break;
        }
        }
    }
    window_->setMarks(std::move(outlines), {discs, rings});
    // The branches are drawn only while the overlay box is checked.
    const QCheckBox* box = window_->overlayBox();
    if (!box || !box->isChecked())
        return;
    // The continued branches: a polyline a stretch of one stability, solid where the
    // orbit attracts, dashed where it does not, a colour a period.
    // Named in the legend in increasing period, whatever order they were followed in.
    std::vector<lab::BifurcationBranch> branches = report.branches;
    std::stable_sort(branches.begin(), branches.end(),
                     [](const auto& a, const auto& b) { return a.period < b.period; });
    std::vector<LineLayer> lines;
    std::vector<int> named;
    for (const lab::BifurcationBranch& b : branches) {
        std::size_t i = 0;
        // Each maximal run of equal stability becomes one polyline. Example: stable [T, T, F, F,
        // T] gives the stretches 0–1 plus point 2, 2–3 plus point 4, and 4 alone.
        while (i < b.parameter.size()) {
            LineLayer line;
            line.color = periodColour(b.period);
            line.width = 1.5;
            line.dashed = !b.stable[i];
            std::size_t j = i;
            for (; j < b.parameter.size() && b.stable[j] == b.stable[i]; ++j)
                line.points.push_back(
                    tame(b.parameter[j], coordinate_ == 1 ? b.point[j].y : b.point[j].x, v));
            // Joined to the next stretch's first point, so that the branch has no gap.
            if (j < b.parameter.size())
                line.points.push_back(
                    tame(b.parameter[j], coordinate_ == 1 ? b.point[j].y : b.point[j].x, v));
            // A period is named on its first stretch only, so the legend lists it once.
            if (std::find(named.begin(), named.end(), b.period) == named.end()) {
                named.push_back(b.period);
                line.name = QStringLiteral("periodo %1").arg(b.period);
            }
            lines.push_back(std::move(line));
            i = j;
        }
    }
    window_->setOverlay(std::move(lines));
}

// Measured in logical pixels: a mark 3 pixels across and 4 up lies exactly 5 away and is taken. On
// equal distances the later mark wins.
const lab::BifurcationPoint* Biforcazioni::markNear(double x, double y) const
{
    const View& v = jobView();
    const QSize size = window_->pictureSize();
    if (marks_.isEmpty() || size.width() < 1 || size.height() < 1 || !v.isValid())
        return nullptr;
    const double dpr = window_->devicePixelRatioF();
    const double px = v.width() * dpr / size.width(), py = v.height() * dpr / size.height();
    const lab::BifurcationPoint* best = nullptr;
    double nearest = 5.0;
    for (const lab::BifurcationPoint& p : marks_) {
        const double py0 = coordinate_ == 1 ? p.point.y : p.point.x;
        const double d = std::hypot((p.parameter - x) / px, (py0 - y) / py);
        if (d <= nearest) {
            nearest = d;
            best = &p;
        }
    }
    return best;
}

// ---- Bacino --------------------------------------------------------------------------

namespace {

FinestraEsplora::Parts planeParts(const QString& yTitle)
{
    FinestraEsplora::Parts parts;
    parts.xTitle = QStringLiteral("x");
    parts.yTitle = yTitle;
    return parts;
}

} // namespace

// The basin window has one setting, the maximum steps; hovering draws the orbit from the pointer
// and leaving takes it away.
Bacino::Bacino(const Program& program)
    : Esplorazione(program, QStringLiteral("esplorabacino"), QStringLiteral("Esplora bacino"),
                   planeParts(QStringLiteral("y")))
{
    FinestraEsplora* w = window_.get();
    QLineEdit* passi = settingBox(QStringLiteral("passimassimi"), QString::number(maxSteps_));
    addSettingsRow({{QStringLiteral("Passi massimi:"), passi}});
    watchCount(passi, QStringLiteral("Passi massimi"), 1, maxStepsLimit, maxSteps_);
    QObject::connect(w, &FinestraEsplora::hovered, w,
                     [this](double x, double y) { event([&] { hovered(x, y); }); });
    // The base's own left handler restores the status line; this one removes the orbit drawn over
    // the picture.
    QObject::connect(w, &FinestraEsplora::left, w, [this] {
        event([&] {
            orbit_ = QImage();
            showLayers();
        });
    });
    QObject::connect(w, &FinestraEsplora::clickedAt, w,
                     [this](double x, double y) { event([&] { clicked(x, y); }); });
}

Bacino::~Bacino() = default;

void Bacino::prepare(const lab::Snapshot& snapshot)
{
    window_->setInitialView(rangesOf(snapshot.views.value(program_.plot.name())));
}

// Only the parameters are compared: every pixel is its own start point, so the panel's start point
// and transient do not change the picture.
bool Bacino::sameInputs(const lab::Snapshot& used, const lab::Snapshot& now) const
{
    return sameParameters(used.parameters, now.parameters);
}

std::optional<Esplorazione::Passes> Bacino::passes(const lab::Snapshot& snapshot, const View& view,
                                                   QSize size, QString* error)
{
    const std::optional<lab::AnyMap> map = lab::mapOf(snapshot, error);
    if (!map)
        return std::nullopt;
    // A map of the line has no basin picture here; the error becomes the idle status.
    if (lab::dimension(*map) != 2) {
        *error = QStringLiteral("Il bacino è di una mappa del piano");
        return std::nullopt;
    }
    const auto request = [&](QSize s) {
        lab::EscapeRequest r;
        r.map = *map;
        r.view = view;
        r.columns = s.width();
        r.rows = s.height();
        r.maxSteps = maxSteps_;
        r.limit = limit;
        r.testBeforeStep = program_.escapeTestBeforeStep;
        // The request is captured by value, each job getting its own copy of the map.
        return [r](lab::Control& control) { return QVariant::fromValue(lab::escape(r, control)); };
    };
    const QSize coarse((size.width() + coarseness - 1) / coarseness,
                       (size.height() + coarseness - 1) / coarseness);
    return Passes{request(coarse), request(size)};
}

void Bacino::show(const QVariant& result, bool)
{
    shown_ = result.value<lab::EscapePicture>();
    // The steps the picture was coloured with are kept, so that the status and hovering keep
    // reporting them after the box changes.
    shownSteps_ = maxSteps_;
    picture_ = escapeImage(shown_, maxSteps_);
    window_->setColourKey(escapeKey(maxSteps_));
    showLayers();
}

// The escape picture first, the orbit from the pointer on top, both placed at the job's view.
void Bacino::showLayers()
{
    std::vector<ImageLayer> layers{ImageLayer{picture_, jobView()}};
    if (!orbit_.isNull())
        layers.push_back(ImageLayer{orbit_, jobView()});
    window_->setPicture(std::move(layers));
}

QImage Bacino::imageOf(const QVariant& result) const
{
    return escapeImage(result.value<lab::EscapePicture>(), maxSteps_);
}

// The orbit drawn from the pointer belongs to the picture it was drawn over.
void Bacino::restarted() { orbit_ = QImage(); }

QString Bacino::doneStatus() const
{
    return QStringLiteral("Bacino di %1 × %2 punti, al più %3 passi")
        .arg(shown_.columns)
        .arg(shown_.rows)
        .arg(shownSteps_);
}

// Nothing is drawn or reported without inputs, a valid job view and size, finite coordinates and a
// map of the plane.
void Bacino::hovered(double x, double y)
{
    const View& v = jobView();
    const QSize size = jobSize();
    if (!inputs_ || !v.isValid() || size.width() < 1 || size.height() < 1 || !std::isfinite(x) ||
        !std::isfinite(y))
        return;
    const std::optional<lab::AnyMap> map = lab::mapOf(*inputs_);
    if (!map || lab::dimension(*map) != 2)
        return;

    // The first steps of the orbit from the pointer, drawn over the picture in device
    // pixels: white segments with a dot at each point.
    QImage overlay(size, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        QPainter painter(&overlay);
        painter.setRenderHint(QPainter::Antialiasing);
        const double ratio = std::max(1.0, window_->devicePixelRatioF());
        // World to device pixels with y upwards: over the view [0, 2] × [0, 2] and 400 × 400
        // pixels, (0.5, 1.5) lands at (100, 100).
        const auto device = [&](const maps::Point<double>& p) {
            return QPointF((p.x - v.xmin) / v.width() * size.width(),
                           (v.ymax - p.y) / v.height() * size.height());
        };
        // Points more than 1e5 pixels away are skipped, with the segments touching them, so the
        // painter never meets huge coordinates.
        const auto near = [](const QPointF& d) {
            return std::fabs(d.x()) < 1e5 && std::fabs(d.y()) < 1e5;
        };
        maps::Point<double> p{x, y};
        std::vector<QPointF> points{device(p)};
        // At most orbitSteps steps, stopping at the first non-finite point.
        for (int k = 0; k < orbitSteps; ++k) {
            p = stepOf(*map, p);
            if (!finite(p))
                break;
            points.push_back(device(p));
        }
        // Pen widths and dot radii are scaled by the device pixel ratio, at least 1, so they keep
        // their size in logical pixels.
        painter.setPen(QPen(Qt::white, 1.5 * ratio));
        for (std::size_t k = 1; k < points.size(); ++k)
            if (near(points[k - 1]) && near(points[k]))
                painter.drawLine(points[k - 1], points[k]);
        painter.setPen(QPen(Qt::black, 0.75 * ratio));
        painter.setBrush(QColor(255, 60, 200));
        for (const QPointF& d : points)
            if (near(d))
                painter.drawEllipse(d, 2.5 * ratio, 2.5 * ratio);
    }
    orbit_ = std::move(overlay);
    showLayers();

    // The start point of the pixel under the pointer, as the picture computed it, and
    // its escape step.
    if (shown_.columns < 1 || shown_.rows < 1)
        return;
    const View view = v;
    const int i = lab::columnAt(view, shown_.columns, x);
    const int j = lab::rowAt(view, shown_.rows, y);
    // Cells are stored row by row over the grid of the picture shown, which may be the coarse one.
    const std::size_t at = std::size_t(j) * std::size_t(shown_.columns) + std::size_t(i);
    if (at >= shown_.steps.size())
        return;
    const QString point = QStringLiteral("x = %1; y = %2")
                              .arg(text(lab::columnCentre(view, shown_.columns, i)),
                                   text(lab::rowCentre(view, shown_.rows, j)));
    // An escape step of 0 or less means the start point stayed within the limit for all the steps.
    const int step = shown_.steps[at];
    window_->setStatus(
        step > 0 ? point + QStringLiteral(": esce al passo %1").arg(step)
                 : point + QStringLiteral(": resta entro il limite per %1 passi").arg(shownSteps_));
}

// Types into the panel's start boxes the shortest decimals within the clicked cell of the picture
// shown, only where the program can type a start.
void Bacino::clicked(double x, double y)
{
    if (!program_.typeStart || !std::isfinite(x) || !std::isfinite(y))
        return;
    const auto [xlow, xhigh] = pixelSpanX(x, shown_.columns);
    const auto [ylow, yhigh] = pixelSpanY(y, shown_.rows);
    program_.typeStart(shortestWithin(x, xlow, xhigh), shortestWithin(y, ylow, yhigh));
}

// ---- Ritratto ------------------------------------------------------------------------

Ritratto::Ritratto(const Program& program)
    : Esplorazione(
          program, QStringLiteral("ritratto"), QStringLiteral("Ritratto di fase"),
          planeParts(program.planeMap ? QStringLiteral("y") : QStringLiteral("x successivo")))
{
    // The portrait's one setting, the number of steps; each change forces a new picture.
    QLineEdit* passi = settingBox(QStringLiteral("passi"), QString::number(steps_));
    addSettingsRow({{QStringLiteral("Passi:"), passi}});
    watchCount(passi, QStringLiteral("Passi"), 1, stepsLimit, steps_);
}

Ritratto::~Ritratto() = default;

void Ritratto::prepare(const lab::Snapshot& snapshot)
{
    window_->setInitialView(rangesOf(snapshot.views.value(program_.plot.name())));
}

// The portrait also follows the panel's start point and transient. The transient is compared after
// flooring, so 10.4 and 10.9 both count as 10 and start nothing.
bool Ritratto::sameInputs(const lab::Snapshot& used, const lab::Snapshot& now) const
{
    return sameParameters(used.parameters, now.parameters) && sameStart(used.start, now.start) &&
           same(transientSteps(used), transientSteps(now));
}

std::optional<Esplorazione::Passes> Ritratto::passes(const lab::Snapshot& snapshot,
                                                     const View& view, QSize size, QString* error)
{
    const std::optional<lab::AnyMap> map = lab::mapOf(snapshot, error);
    if (!map)
        return std::nullopt;
    // The same floored transient the comparison uses.
    const double transient = transientSteps(snapshot);
    // The transient is walked step by step before any dot: no longer than the longest
    // portrait, so that every picture ends in a while.
    if (transient > double(stepsLimit)) {
        *error = QStringLiteral("Transitorio troppo lungo per il ritratto: al massimo %1 passi")
                     .arg(stepsLimit);
        return std::nullopt;
    }
    const auto request = [&](qint64 steps) {
        lab::PortraitRequest r;
        r.map = *map;
        r.start = {snapshot.start.value(0), snapshot.start.value(1)};
        r.transient = qint64(transient);
        r.steps = steps;
        r.view = view;
        r.columns = size.width();
        r.rows = size.height();
        return
            [r](lab::Control& control) { return QVariant::fromValue(lab::portrait(r, control)); };
    };
    // The coarse pass draws fewer steps at full size instead of a smaller picture; with steps_ at
    // or below coarseSteps both passes are the same.
    return Passes{request(std::min(steps_, coarseSteps)), request(steps_)};
}

void Ritratto::show(const QVariant& result, bool)
{
    const lab::PortraitPicture picture = result.value<lab::PortraitPicture>();
    // drawn_ counts the steps actually drawn, read by doneStatus.
    drawn_ = picture.drawn;
    QImage image = portraitImage(picture);
    const std::optional<lab::AnyMap> map = inputs_ ? lab::mapOf(*inputs_) : std::nullopt;
    // Only a map of the line gets the staircase under its dots.
    if (map && lab::dimension(*map) == 1 && !image.isNull())
        image = withStaircase(image, *map);
    window_->setPicture({ImageLayer{image, jobView()}});
}

QImage Ritratto::imageOf(const QVariant& result) const
{
    QImage image = portraitImage(result.value<lab::PortraitPicture>());
    const std::optional<lab::AnyMap> map = inputs_ ? lab::mapOf(*inputs_) : std::nullopt;
    if (map && lab::dimension(*map) == 1 && !image.isNull())
        image = withStaircase(image, *map);
    return image;
}

// A map of the line's portrait over the diagonal and the graph of f, in light grey
// beneath its dots: where the points (x, f(x)) lie and where the fixed points are.
QImage Ritratto::withStaircase(const QImage& dots, const lab::AnyMap& map) const
{
    // The picture is rebuilt on white: grey curves first, then every dark dot copied on top as
    // opaque black.
    const View& v = jobView();
    const int columns = dots.width(), rows = dots.height();
    QImage out(dots.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        painter.setPen(QPen(QColor(185, 185, 185), 1.0));
        // Row position of a value: ymax maps to 0 and ymin to rows.
        const auto row = [&](double y) { return (v.ymax - y) / v.height() * rows; };
        const auto drawCurve = [&](auto&& f) {
            std::optional<QPointF> last;
            for (int i = 0; i < columns; ++i) {
                const double x = lab::columnCentre(v, columns, i);
                const double r = row(f(x));
                // A value more than ten picture heights away, or NaN, ends the current piece of
                // curve; the next visible value starts a new one.
                if (!(std::fabs(r) < 10.0 * rows)) {
                    last.reset();
                    continue;
                }
                // Each sample sits at the horizontal centre of its column.
                const QPointF here(i + 0.5, r);
                if (last)
                    painter.drawLine(*last, here);
                last = here;
            }
        };
        drawCurve([](double x) { return x; });
        drawCurve([&](double x) { return stepOf(map, {x, 0.0}).x; });
    }
    // A dot pixel counts as drawn where its grey level is below 128; lighter pixels leave the
    // curves visible.
    for (int j = 0; j < rows; ++j) {
        const auto* from = reinterpret_cast<const QRgb*>(dots.constScanLine(j));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(j));
        for (int i = 0; i < columns; ++i)
            if (qGray(from[i]) < 128)
                to[i] = 0xff000000;
    }
    return out;
}

QString Ritratto::doneStatus() const
{
    // Fewer steps drawn than asked means the orbit left the finite numbers early.
    if (drawn_ < steps_)
        return QStringLiteral("L'orbita esce dai numeri dopo %1 passi").arg(drawn_);
    return QStringLiteral("Orbita di %1 passi").arg(drawn_);
}

} // namespace analisi
