/*
 * Implements the Esporta menu, which exports the picture, vector drawing or table of the window
 * used last as PNG, SVG or CSV, copies its picture, and reopens such a file to restore the
 * program's state from the snapshot carried inside it. Each window registers a Source, either at
 * once or OnDemand with a builder called the first time the source is needed. The Tracker event
 * filter and a wrapped form mouse handler keep entries_ ordered by most recent use, so
 * pictureSource and tableSource take the first entry that fits. Exports first wait under a modal
 * progress dialog for any unfinished picture, then write bytes carrying the snapshot. Opening
 * checks every part of a snapshot before any of it is applied.
 */
#include "esporta.h"

#include "analisi/analisi.h"
#include "analisi/esplora.h"
#include "analisi/pictures.h"
#include "display/controls.h"
#include "display/errors.h"
#include "display/form.h"
#include "display/runtime.h"
#include "lab/anymap.h"
#include "lab/explore.h"
#include "lab/jobs.h"
#include "labwindows/finestracicli.h"
#include "labwindows/finestraesplora.h"
#include "labwindows/finestralyapunov.h"
#include "labwindows/plotview.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace esporta {

namespace {

QString pngFilter() { return QStringLiteral("Immagini PNG (*.png)"); }
QString svgFilter() { return QStringLiteral("Disegni SVG (*.svg)"); }
QString csvFilter() { return QStringLiteral("Dati CSV (*.csv)"); }
QString openFilter()
{
    return QStringLiteral("File del laboratorio (*.png *.svg *.csv);;Tutti i file (*)");
}

// Check boxes are stored among the snapshot's settings under this prefix, a box named X as
// "spunta.X"; refusalOfCheckBoxes and applyCheckBoxes strip it again.
const QString checkBoxPrefix = QStringLiteral("spunta.");

} // namespace

// Sees which window the student uses: a press of the pointer, a wheel or a key over it,
// a window of Qt's widgets opened. A window brought forward says nothing: windows come
// forward as the program shows them (a designed plot window at every Reset), not only
// as the student picks one; nor does a designed plot window's showing.
class Esporta::Tracker : public QObject {
public:
    explicit Tracker(Esporta& owner) : owner_(owner)
    {
        // Installed on the application object, so it sees events for every object before they
        // arrive; eventFilter always returns false, so no event is ever swallowed.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Only presses, keys, wheels and shows count as use; every other event leaves the order
        // untouched.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::Show:
            break;
        default:
            return false;
        }
        const auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget)
            return false;
        // A Show counts only for a top-level window, and not for a designed form's window, since
        // the program shows those itself.
        if (event->type() == QEvent::Show) {
            if (!widget->isWindow())
                return false;
            for (const auto& e : owner_.entries_)
                if (e->top == widget && e->source.form)
                    return false;
        }
        // An event on any child widget moves its whole top-level window to the front.
        owner_.use(widget->window());
        return false;
    }

private:
    Esporta& owner_;
};

display::MenuDesign menu()
{
    return {QStringLiteral("esporta"),
            QStringLiteral("Esporta"),
            {{QStringLiteral("esportapng"), QStringLiteral("Immagine PNG…")},
             {QStringLiteral("esportasvg"), QStringLiteral("Immagine SVG…")},
             {QStringLiteral("esportacsv"), QStringLiteral("Dati CSV…")},
             {QStringLiteral("copia"), QStringLiteral("Copia")},
             {QStringLiteral("apri"), QStringLiteral("Apri…")}}};
}

Esporta::Esporta(Program program)
    : program_(std::move(program)), tracker_(std::make_unique<Tracker>(*this))
{
    display::Form& panel = program_.panel;
    // The entry names here must match those given in menu(); wire looks each one up on the panel.
    panel.wire<display::MenuEntry>(QStringLiteral("esportapng")).onClick = [this] { exportPng(); };
    panel.wire<display::MenuEntry>(QStringLiteral("esportasvg")).onClick = [this] { exportSvg(); };
    panel.wire<display::MenuEntry>(QStringLiteral("esportacsv")).onClick = [this] { exportCsv(); };
    panel.wire<display::MenuEntry>(QStringLiteral("copia")).onClick = [this] { copy(); };
    panel.wire<display::MenuEntry>(QStringLiteral("apri")).onClick = [this] {
        const QString path =
            program_.runtime.fileDialog(QStringLiteral("Apri"), lastWritten_, openFilter(), false);
        if (!path.isEmpty())
            open(path);
    };
    // Files the runtime is asked to open are routed to open(); the destructor clears this so the
    // runtime keeps no reference to this object.
    program_.runtime.setOpener([this](const QString& path) { open(path); });
}

// The windows outlive the menu: nothing of theirs reaches it once it has gone.
Esporta::~Esporta()
{
    // The shortcuts are deleted and each form's original mouse handler is restored, so no lambda
    // capturing this stays behind; delete on a pointer already cleared by QPointer does nothing.
    program_.runtime.setOpener(nullptr);
    for (const auto& e : entries_) {
        delete e->shortcut.data();
        if (e->source.form)
            e->source.form->onMouseDown = e->formMouseDown;
    }
}

void Esporta::add(Source source)
{
    auto entry = std::make_unique<Entry>();
    install(*entry, std::move(source));
    entries_.push_back(std::move(entry));
}

void Esporta::add(OnDemand source)
{
    auto entry = std::make_unique<Entry>();
    // The entry has no source and no top until ready() installs one, so use() and snapshot() skip
    // it meanwhile.
    entry->pending = std::move(source);
    entries_.push_back(std::move(entry));
}

Esporta::Entry& Esporta::ready(Entry& entry)
{
    if (entry.pending.make) {
        // The builder is taken out and cleared before it runs, because building can show a window,
        // reach use() and come back here; std::function leaves its moved-from state unspecified,
        // hence the explicit null.
        const std::function<Source()> make = std::move(entry.pending.make);
        entry.pending.make = nullptr;
        install(entry, make());
    }
    return entry;
}

void Esporta::install(Entry& entry, Source source)
{
    entry.source = std::move(source);
    Source& s = entry.source;
    // A form is tracked by the top-level window that holds it; a plain source names its window
    // directly.
    QWidget* top = s.form ? s.form->window() : s.window;
    entry.top = top;
    // A script presses the pointer on a designed window through the form itself.
    if (display::Form* form = s.form) {
        // The previous handler is chained so the form still behaves as before, and it is kept in
        // the entry for the destructor to restore.
        auto before = form->onMouseDown;
        entry.formMouseDown = before;
        form->onMouseDown = [this, form, before](int button, double x, double y) {
            use(form->window());
            if (before)
                before(button, x, y);
        };
    }
    // Only a window with a picture gets the platform's copy shortcut, and Qt::WindowShortcut
    // limits it to the moments when that window is active.
    if (top && s.picture) {
        auto* shortcut = new QShortcut(QKeySequence::Copy, top);
        entry.shortcut = shortcut;
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, top, [this, top] {
            // The code runs inside raise so a runtime error reaches the runtime's error handling;
            // use(top) comes first so pictureSource picks this window.
            program_.runtime.raise([&] {
                use(top);
                if (const Source* now = pictureSource())
                    copyPicture(*now);
            });
        });
    }
}

void Esporta::use(const QWidget* window)
{
    // A window built since: its source is made as it is first used.
    for (const auto& e : entries_)
        if (e->pending.make && window && e->pending.name == window->objectName())
            ready(*e);
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [window](const auto& e) { return e->top && e->top == window; });
    // Nothing changes when the window is unknown or already first.
    if (it == entries_.end() || it == entries_.begin())
        return;
    // The rotation moves the used entry to the front and keeps the others in order: with [A, B, C]
    // and C used, the list becomes [C, A, B].
    std::rotate(entries_.begin(), it, it + 1);
}

const Source* Esporta::pictureSource()
{
    // A pending entry is built only if its announced picture flag says it will have a picture; an
    // installed one needs a top. The first entry that still has a top and a picture after ready()
    // wins, so a lookup may build windows.
    for (const auto& e : entries_)
        if ((e->pending.make ? e->pending.picture : bool(e->top)) && ready(*e).top &&
            e->source.picture)
            return &e->source;
    return nullptr;
}

const Source* Esporta::tableSource()
{
    // Same as pictureSource, but uses the announced table flag and needs the source to have a
    // table.
    for (const auto& e : entries_)
        if ((e->pending.make ? e->pending.table : bool(e->top)) && ready(*e).top && e->source.table)
            return &e->source;
    return nullptr;
}

lab::Snapshot Esporta::snapshot() const
{
    lab::Snapshot s = program_.snapshot();
    // Every check box on the panel is stored under the prefix, alongside the program's own
    // settings.
    for (const auto& control : program_.panel.controls())
        if (const auto* box = dynamic_cast<const display::CheckBox*>(control.get()))
            s.settings.insert(checkBoxPrefix + box->name(), box->value());
    for (const auto& e : entries_)
        if (e->top && e->source.addState)
            e->source.addState(s);
    return s;
}

QString Esporta::titleOf(const Source& source) const
{
    const QString window = source.form ? source.form->caption() : source.window->windowTitle();
    // The title reads "<program>: <window caption or title>" and is embedded in PNG and SVG files.
    return program_.name + QStringLiteral(": ") + window;
}

QString Esporta::chooseFile(const QString& title, const QString& extension, const QString& filter)
{
    display::Runtime& rt = program_.runtime;
    // The program's name and the first count whose file is not there yet.
    const QDir folder(folder_.isEmpty() ? QDir::currentPath() : folder_);
    // The proposal is the first "<program>-<n>.<ext>" not already in the folder; if name-1.png and
    // name-2.png exist, name-3.png is proposed. The loop gives up at one million.
    QString proposed;
    for (int n = 1;; ++n) {
        proposed = QStringLiteral("%1-%2.%3").arg(program_.name).arg(n).arg(extension);
        if (!folder.exists(proposed) || n == 1000000)
            break;
    }
    // The proposal becomes a full path only once a file has been written and folder_ is known.
    if (!folder_.isEmpty())
        proposed = folder.filePath(proposed);
    QString path = rt.fileDialog(title, proposed, filter, true);
    if (path.isEmpty())
        return {};
    // A folder named is no file's name, even with the extension added.
    if (path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir())
        throw display::RuntimeError(display::RuntimeError::FileAccess,
                                    QStringLiteral("«%1» è una cartella").arg(path));
    // The extension is appended unless the name already ends with it in any case: "plot.PNG" stays
    // as it is, while "plot" becomes "plot.png".
    if (!path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        path += QLatin1Char('.') + extension;
    const QFileInfo info(path);
    // Checked again because "x" may be no folder while "x.png" is one.
    if (info.isDir())
        throw display::RuntimeError(display::RuntimeError::FileAccess,
                                    QStringLiteral("«%1» è una cartella").arg(path));
    // Declining to replace returns an empty path, which every caller treats as a cancel.
    if (info.exists() &&
        !rt.question(QStringLiteral("Il file «%1» esiste già. Sostituirlo?").arg(path)))
        return {};
    return path;
}

void Esporta::write(const QString& path, const QByteArray& bytes)
{
    // Empty bytes mean the content could not be composed, and this is refused before anything
    // touches the file.
    if (bytes.isEmpty())
        throw display::RuntimeError(display::RuntimeError::FileAccess,
                                    QStringLiteral("«%1»: il contenuto non si compone").arg(path));
    const QString why = writeAtomically(path, bytes);
    if (!why.isEmpty())
        throw display::RuntimeError(display::RuntimeError::FileAccess,
                                    QStringLiteral("«%1»: %2").arg(path, why));
    // The folder and path are remembered only after a successful write; they seed the next
    // proposal and the Apri dialog.
    folder_ = QFileInfo(path).absolutePath();
    lastWritten_ = path;
}

void Esporta::exportPng()
{
    const Source* source = pictureSource();
    if (!source)
        return;
    const QString path =
        chooseFile(QStringLiteral("Esporta immagine PNG"), QStringLiteral("png"), pngFilter());
    if (path.isEmpty())
        return;
    // The path is chosen before waiting, so a cancel in either step writes nothing.
    if (!whole(*source))
        return; // cancelled: nothing written
    QImage image = source->picture();
    // Only a source with render asks for a width. With 640 pixels shown, an answer of 640 keeps
    // the shown image, 1280 computes a new one, and 500 or any non-integer raises an error.
    if (source->render) {
        // A window that computes its picture makes it afresh at a larger width.
        const int shown = image.width();
        const QString answer =
            program_.runtime.inputBox(QStringLiteral("Larghezza dell'immagine in pixel, da %1 a %2")
                                          .arg(shown)
                                          .arg(largestWidth),
                                      QString(), QString::number(shown));
        // An empty answer is taken as a cancel.
        if (answer.isEmpty())
            return;
        bool whole = false;
        const int width = answer.trimmed().toInt(&whole);
        if (!whole || width < shown || width > largestWidth)
            throw display::RuntimeError(
                display::RuntimeError::InvalidArgument,
                QStringLiteral("larghezza da %1 a %2 pixel").arg(shown).arg(largestWidth));
        if (width > shown) {
            std::optional<QImage> afresh = renderAfresh(*source, width);
            if (!afresh)
                return; // cancelled: nothing written
            image = std::move(*afresh);
        }
        // This also catches a render that produced nothing, which renderAfresh returns as a null
        // image rather than as a cancel.
        if (image.isNull())
            throw display::RuntimeError(display::RuntimeError::InvalidArgument,
                                        QStringLiteral("l'immagine non si può calcolare"));
    }
    write(path, pngFile(image, snapshot().toJsonText(), titleOf(*source)));
}

std::optional<QImage> Esporta::renderAfresh(const Source& source, int width)
{
    const std::optional<analisi::Rendering> rendering = source.render(width);
    // A source that cannot render at this width gives a null image, which exportPng reports as an
    // error; nullopt is reserved for a cancel.
    if (!rendering)
        return QImage();
    lab::JobRunner runner;
    std::optional<QVariant> result;
    const bool ended = waitUnderDialog(
        source, QStringLiteral("Calcolo dell'immagine larga %1 pixel…").arg(width),
        [&](const Waiting& waiting) {
            // Connections use the dialog's event loop as their context, so they end when
            // waitUnderDialog returns while the runner is still alive on this stack.
            QObject::connect(
                &runner, &lab::JobRunner::progress, waiting.context,
                [moved = waiting.moved](quint64, int done, int total) { moved(done, total); });
            QObject::connect(&runner, &lab::JobRunner::finished, waiting.context,
                             [&result, ended = waiting.ended](quint64, const QVariant& value) {
                                 // The result is stored before ended() quits the loop, so it is
                                 // present whenever the wait reports success.
                                 result = value;
                                 ended();
                             });
            QObject::connect(&runner, &lab::JobRunner::cancelled, waiting.context,
                             [ended = waiting.ended](quint64) { ended(); });
            runner.start(rendering->work);
        },
        [&runner] { runner.cancel(); });
    // A cancel, or an end without a value, is reported as a cancel.
    if (!ended || !result)
        return std::nullopt;
    return rendering->picture(*result);
}

bool Esporta::waitUnderDialog(const Source& source, const QString& label,
                              const std::function<void(const Waiting&)>& start,
                              const std::function<void()>& cancel)
{
    // A script answers the dialog as it answers a box, before any work starts.
    if (program_.runtime.frontend().cancelsProgress(label))
        return false;
    // The dialog is parented to the exporting window, or failing that the form's window, or
    // failing that the panel.
    QWidget* over = source.window ? source.window
                    : source.form ? source.form->window()
                                  : program_.panel.window();
    // Shown only when the work lasts; modal, so that nothing the work depends on changes
    // meanwhile, while the windows still repaint.
    QProgressDialog dialog(label, QStringLiteral("Annulla"), 0, 1, over);
    dialog.setWindowTitle(QStringLiteral("Esporta"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    // The dialog appears only if the work is still running after 400 ms; setValue(0) starts that
    // timer.
    dialog.setMinimumDuration(400);
    dialog.setValue(0);

    QEventLoop loop;
    bool ended = false;
    // Cancelling quits the loop with ended still false, which leads to cancel below.
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    start(Waiting{&loop,
                  [&dialog](int done, int total) {
                      // The total is at least 1, so an unknown total of 0 still gives a range of 0
                      // to 1; done is clamped into the range, so 7 of 5 shows as 5.
                      dialog.setMaximum(std::max(1, total));
                      dialog.setValue(std::clamp(done, 0, std::max(1, total)));
                  },
                  [&] {
                      ended = true;
                      loop.quit();
                  }});
    // start may end the work at once, and a quit issued before exec would not stop a later exec,
    // so the loop runs only if the work has not ended.
    if (!ended)
        loop.exec();
    if (ended)
        return true;
    if (cancel)
        cancel();
    return false;
}

bool Esporta::whole(const Source& source)
{
    analisi::PictureProgress* progress = source.progress;
    // Without a progress object, or with the picture already complete, there is no wait and no
    // dialog.
    if (!progress || progress->complete())
        return true;
    return waitUnderDialog(source, QStringLiteral("Calcolo dell'immagine in corso…"),
                           [progress](const Waiting& waiting) {
                               QObject::connect(progress, &analisi::PictureProgress::moved,
                                                waiting.context, waiting.moved);
                               QObject::connect(progress, &analisi::PictureProgress::completed,
                                                waiting.context, waiting.ended);
                               // A picture that completed between the first check and the
                               // connection would never signal again, so the end is reported here.
                               if (progress->complete()) // whole meanwhile: told no more
                                   waiting.ended();
                           });
}

void Esporta::exportSvg()
{
    const Source* source = pictureSource();
    if (!source)
        return;
    const QString path =
        chooseFile(QStringLiteral("Esporta immagine SVG"), QStringLiteral("svg"), svgFilter());
    if (path.isEmpty() || !whole(*source))
        return;
    QByteArray bytes;
    // A source with a vector drawing is painted at its drawing size in logical pixels.
    if (source->drawing) {
        const QSize size = source->drawingSize();
        bytes = svgFile(
            size, [&](QPainter& painter) { source->drawing(painter, size); },
            snapshot().toJsonText(), titleOf(*source));
    } else {
        // A picture of pixels only: the drawing holds it whole, pixel for pixel.
        const QImage image = source->picture();
        // The device-independent size divides by the pixel ratio: a 1600×1200 image at ratio 2 is
        // drawn into 800×600.
        const QSize size = image.deviceIndependentSize().toSize();
        bytes = svgFile(
            size, [&](QPainter& painter) { painter.drawImage(QRect(QPoint(0, 0), size), image); },
            snapshot().toJsonText(), titleOf(*source));
    }
    write(path, bytes);
}

void Esporta::exportCsv()
{
    const Source* source = tableSource();
    if (!source)
        return;
    const QString path =
        chooseFile(QStringLiteral("Esporta dati CSV"), QStringLiteral("csv"), csvFilter());
    if (path.isEmpty() || !whole(*source))
        return;
    const lab::Snapshot s = snapshot();
    Table table = source->table();
    // The description is prefixed with the program's name and version from the same snapshot
    // written into the file.
    table.what = QStringLiteral("%1 %2: %3").arg(s.program, s.version, table.what);
    write(path, csvFile(table, s.toJsonText()));
}

void Esporta::copy()
{
    // Nothing happens when no window has a picture.
    if (const Source* source = pictureSource())
        copyPicture(*source);
}

void Esporta::copyPicture(const Source& source)
{
    if (!whole(source))
        return; // cancelled: the clipboard as it was
    const QImage image = source.picture();
    // The clipboard takes ownership of the QMimeData passed to setMimeData.
    auto* data = new QMimeData;
    data->setImageData(image);
    // The PNG with its snapshot too, for whoever takes the picture as a file.
    data->setData(QStringLiteral("image/png"),
                  pngFile(image, snapshot().toJsonText(), titleOf(source)));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString Esporta::refusalOfCheckBoxes(const lab::Snapshot& s) const
{
    for (auto it = s.settings.begin(); it != s.settings.end(); ++it) {
        if (!it.key().startsWith(checkBoxPrefix))
            continue;
        const QString name = it.key().mid(checkBoxPrefix.size());
        // Keys for boxes that are not on this panel are ignored rather than refused.
        if (!dynamic_cast<display::CheckBox*>(program_.panel.findControl(name)))
            continue;
        // Only 0 and 1 are accepted, so applyCheckBoxes can convert to int without losing
        // anything.
        if (it.value() != 0.0 && it.value() != 1.0)
            return QStringLiteral("la casella «%1» non può valere %2")
                .arg(name, QString::number(it.value()));
    }
    return {};
}

void Esporta::applyCheckBoxes(const lab::Snapshot& s)
{
    for (auto it = s.settings.begin(); it != s.settings.end(); ++it) {
        if (!it.key().startsWith(checkBoxPrefix))
            continue;
        auto* box = dynamic_cast<display::CheckBox*>(
            program_.panel.findControl(it.key().mid(checkBoxPrefix.size())));
        const int value = int(it.value());
        // Only boxes whose value changes are set, each inside raise, so an error from its handler
        // goes through the runtime.
        if (box && box->value() != value)
            program_.runtime.raise([box, value] { box->setValue(value); });
    }
}

void Esporta::open(const QString& path)
{
    display::Runtime& rt = program_.runtime;
    // Messages use the file name, or the whole path when it has none, for example a path ending in
    // a slash.
    const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    const auto cannot = [&](const QString& why) {
        rt.errorBox(QStringLiteral("Impossibile aprire «%1»: %2").arg(name, why));
    };
    const ReadBack file = readFile(path);
    if (!file.error.isEmpty())
        return cannot(file.error);
    QString error;
    const std::optional<lab::Snapshot> s = lab::Snapshot::fromJsonText(file.json, &error);
    if (!s)
        return cannot(QStringLiteral("l'istantanea che contiene non si legge (%1)").arg(error));
    if (s->program.isEmpty())
        return cannot(QStringLiteral("l'istantanea non dice di quale programma è"));
    // A program unknown to the laboratory is refused before the comparison with this program's
    // name.
    if (!lab::programNames().contains(s->program))
        return cannot(
            QStringLiteral("non è un file di un programma del laboratorio (programma «%1»)")
                .arg(s->program));
    if (s->program != program_.name)
        return cannot(QStringLiteral("è un file di %1, non di %2: si apre con %1")
                          .arg(s->program, program_.name));
    // Check boxes are tested first, then the program, then each window in entry order; only the
    // first reason found is reported.
    QString why = refusalOfCheckBoxes(*s);
    if (why.isEmpty() && program_.refusal)
        why = program_.refusal(*s);
    for (const auto& e : entries_) {
        // A window not built yet is built where the snapshot holds its state.
        if (why.isEmpty() && e->pending.make && s->histories.contains(e->pending.name))
            ready(*e);
        if (why.isEmpty() && e->top && e->source.refusalOfState)
            why = e->source.refusalOfState(*s);
    }
    if (!why.isEmpty())
        return cannot(why);
    // Nothing is applied until every check has passed, so a refused file leaves the program's
    // state untouched.
    applyCheckBoxes(*s);
    program_.apply(*s);
    // Taken first: a window opened meanwhile becomes the one used last, and reorders them.
    std::vector<Source*> sources;
    for (const auto& e : entries_)
        if (e->top && e->source.applyState)
            sources.push_back(&e->source);
    for (Source* source : sources)
        source->applyState(*s);
}

namespace {

// A snapshot holds no longer a history than a window keeps.
static_assert(std::size_t(lab::Snapshot::largestHistory) ==
              labwindows::FinestraEsplora::historyLength);

// A plot as a vector drawing of `size` logical pixels, with `content` in place of what
// it shows.
void drawPlot(const labwindows::PlotView& plot, const labwindows::PlotContent& content,
              QPainter& painter, QSize size)
{
    // The plot's font is set so the text in the drawing matches the window's.
    painter.setFont(plot.font());
    labwindows::paintPlot(painter, QRectF(QPointF(0, 0), QSizeF(size)), content, plot.style());
}

void drawPlot(const labwindows::PlotView& plot, QPainter& painter, QSize size)
{
    drawPlot(plot, plot.content(), painter, size);
}

// The content with its pictures of dots as dot layers, when they hold no more than
// `most` dots in all.
labwindows::PlotContent withDots(labwindows::PlotContent content, int most)
{
    std::vector<labwindows::DotLayer> dots;
    std::size_t count = 0;
    for (const labwindows::ImageLayer& layer : content.images)
        for (labwindows::DotLayer& d : analisi::dotsOf(layer.image, layer.where)) {
            count += d.points.size();
            if (count > std::size_t(std::max(0, most)))
                return content;
            dots.push_back(std::move(d));
        }
    // All image layers are dropped, and the new dot layers go ahead of any dot layers already
    // present.
    content.images.clear();
    content.dots.insert(content.dots.begin(), std::make_move_iterator(dots.begin()),
                        std::make_move_iterator(dots.end()));
    return content;
}

// The data of the bifurcation diagram shown: every point drawn, column by column, each
// at the parameter its column was drawn and its exponent computed at (lab::columnCentre)
// and by the scalar definition of a column, which the picture matches bit for bit.
Table bifurcationTable(const analisi::Biforcazioni& window)
{
    Table t;
    t.what = QStringLiteral("diagramma di biforcazione: per ogni colonna il parametro e i "
                            "punti dopo il transitorio");
    t.columns = QStringList{window.parameter(), QStringLiteral("valore")};
    const std::optional<lab::BifurcationRequest> request = window.shownRequest();
    // With no request, or with no columns, the table has only its description and headers.
    if (!request || request->columns < 1)
        return t;
    for (int i = 0; i < request->columns; ++i) {
        const double p = lab::columnCentre(request->view, request->columns, i);
        // The parameter text is computed once per column and repeated on each of that column's
        // rows.
        const QByteArray parameter = csvNumber(p).toLatin1() + ',';
        for (double v : lab::bifurcationColumn(*request, p))
            t.rows += parameter + csvNumber(v).toLatin1() + '\n';
    }
    return t;
}

// The escape picture shown: each pixel's centre and its escape step (0: it stayed).
Table basinTable(const analisi::Bacino& window)
{
    Table t;
    t.what = QStringLiteral("bacino: per ogni punto della griglia il passo in cui l'orbita "
                            "esce, 0 se resta");
    t.columns = QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("passo")};
    const lab::EscapePicture& picture = window.shownPicture();
    const geometry::View view = window.shownView();
    for (int j = 0; j < picture.rows; ++j) {
        const QByteArray y =
            ',' + csvNumber(lab::rowCentre(view, picture.rows, j)).toLatin1() + ',';
        for (int i = 0; i < picture.columns; ++i)
            t.rows += csvNumber(lab::columnCentre(view, picture.columns, i)).toLatin1() + y +
                      QByteArray::number(picture.steps[std::size_t(j) * picture.columns + i]) +
                      '\n';
    }
    return t;
}

// An exploring window: its picture as shown or made afresh at a larger width, its
// drawing, its data, and its walk through the views in the snapshot.
Source exploring(analisi::Esplorazione& window, const analisi::Biforcazioni* bifurcation = nullptr,
                 const analisi::Bacino* basin = nullptr)
{
    Source s;
    labwindows::FinestraEsplora& w = window.window();
    labwindows::PlotView* plot = w.grafico();
    s.window = &w;
    // The picture is taken at the screen's pixel ratio, so it matches what is shown pixel for
    // pixel.
    s.picture = [plot] { return plot->picture(plot->devicePixelRatioF()); };
    s.drawingSize = [plot] { return plot->size(); };
    // The bifurcation diagram and the phase portrait are dots: each a shape of its own
    // unless there are more than a vector drawing carries sensibly.
    if (&window == basin)
        s.drawing = [plot](QPainter& painter, QSize size) { drawPlot(*plot, painter, size); };
    else
        s.drawing = [plot](QPainter& painter, QSize size) {
            drawPlot(*plot, withDots(plot->content(), plot->style().imageDotThreshold), painter,
                     size);
        };
    s.progress = &window.progress();
    s.render = [&window, plot](int width) -> std::optional<analisi::Rendering> {
        const QSize shown = plot->size();
        // The new height keeps the shown proportions: 800×600 shown and a width of 1200 give
        // 1200×900. A zero shown width counts as 1.
        const int height = std::max(
            1, int(std::lround(double(shown.height()) * width / std::max(1, shown.width()))));
        const QSize size(width, height);
        labwindows::PlotContent content = plot->content();
        const labwindows::PlotLayout layout =
            labwindows::layoutPlot(QRectF(QPointF(0, 0), QSizeF(size)), 1.0, plot->font(), nullptr,
                                   content, plot->style());
        // The window is asked for a picture sized to the plot area that the layout leaves at the
        // new size, not to the whole image.
        std::optional<analisi::Rendering> afresh =
            window.afresh(layout.mapping.deviceArea().size());
        if (!afresh)
            return std::nullopt;
        // The plot as the window draws it then, its picture the one computed.
        const QPointer<labwindows::PlotView> alive(plot);
        return analisi::Rendering{
            std::move(afresh->work), [alive, size, content, picture = std::move(afresh->picture)](
                                         const QVariant& result) mutable {
                const QImage image = picture(result);
                if (image.isNull() || !alive)
                    return QImage();
                // The computed picture replaces every image layer and spans the content's view.
                content.images = {labwindows::ImageLayer{image, content.view}};
                return labwindows::renderPlot(size, 1.0, content, alive->style(), alive->font());
            }};
    };
    // Only the bifurcation and basin windows have tables; the phase portrait has none.
    if (&window == bifurcation)
        s.table = [bifurcation] { return bifurcationTable(*bifurcation); };
    else if (&window == basin)
        s.table = [basin] { return basinTable(*basin); };
    s.addState = [&window](lab::Snapshot& snapshot) {
        // A window that is not shown stores no history, keyed as it would be by its object name.
        if (!window.shown())
            return;
        const labwindows::FinestraEsplora& w = window.window();
        lab::ViewHistory history;
        for (const geometry::View& v : w.history())
            history.views.append(v);
        history.current = w.historyIndex();
        snapshot.histories.insert(w.objectName(), history);
    };
    // Every view of the history one the window draws, each a step from the one before:
    // none is dropped as the window walks them again.
    s.refusalOfState = [&window](const lab::Snapshot& snapshot) -> QString {
        const labwindows::FinestraEsplora& w = window.window();
        const auto it = snapshot.histories.find(w.objectName());
        if (it == snapshot.histories.end())
            return {};
        // Every view must be valid, accepted by the window, and different from the one before it;
        // the first that fails is named by its index.
        for (qsizetype i = 0; i < it->views.size(); ++i) {
            const geometry::View v = it->views[i];
            const QString which =
                QStringLiteral("la vista %1 della storia «%2»").arg(i).arg(w.objectName());
            if (!v.isValid())
                return which + QStringLiteral(" non si può disegnare: gli estremi devono essere "
                                              "finiti, xmin minore di xmax e ymin di ymax");
            if (!w.acceptable(v))
                return which + QStringLiteral(" non si può disegnare: è troppo stretta, i numeri "
                                              "non distinguono i suoi pixel");
            if (i > 0 && it->views[i] == it->views[i - 1])
                return which + QStringLiteral(" è uguale alla precedente");
        }
        return {};
    };
    // Opened again on the same view, with the same way back and forth.
    s.applyState = [&window](const lab::Snapshot& snapshot) {
        labwindows::FinestraEsplora& w = window.window();
        const auto it = snapshot.histories.find(w.objectName());
        if (it == snapshot.histories.end() || it->views.isEmpty())
            return;
        // The window is opened, the first view becomes its start, and the others are replayed as
        // steps. Going back then stops at the stored index: with 4 views and current 1, it steps
        // back twice. An index beyond the history leaves the last view shown.
        window.open();
        w.setInitialView(it->views.first());
        for (qsizetype i = 1; i < it->views.size(); ++i)
            w.goTo(it->views[i]);
        while (w.historyIndex() > it->current && w.canGoBack())
            w.back();
    };
    return s;
}

// The exponents' plot: its picture, its drawing, its series.
Source exponentsSource(labwindows::FinestraLyapunov& lyapunov, bool planeMap)
{
    labwindows::PlotView* plot = lyapunov.grafico();
    Source exponents;
    exponents.window = &lyapunov;
    exponents.picture = [plot] { return plot->picture(plot->devicePixelRatioF()); };
    exponents.drawingSize = [plot] { return plot->size(); };
    exponents.drawing = [plot](QPainter& painter, QSize size) { drawPlot(*plot, painter, size); };
    exponents.table = [plot, planeMap] {
        Table t;
        t.what = QStringLiteral("stima degli esponenti di Lyapunov passo per passo");
        t.columns = planeMap ? QStringList{QStringLiteral("passo"), QStringLiteral("lambda1"),
                                           QStringLiteral("lambda2")}
                             : QStringList{QStringLiteral("passo"), QStringLiteral("lambda")};
        // A missing series is treated as empty, so the table may have headers only.
        const auto& lines = plot->content().lines;
        const std::vector<QPointF> none;
        const std::vector<QPointF>& first = lines.empty() ? none : lines[0].points;
        const std::vector<QPointF>& second = lines.size() < 2 ? none : lines[1].points;
        // The rows follow the first series, whose x values are the steps; with a plane map, the
        // second exponent is left blank where its series is shorter.
        for (std::size_t i = 0; i < first.size(); ++i) {
            QStringList row{csvNumber(first[i].x()), csvNumber(first[i].y())};
            if (planeMap)
                row << (i < second.size() ? csvNumber(second[i].y()) : QString());
            t.rows += csvLine(row);
        }
        return t;
    };
    return exponents;
}

// The cycles' table: its rows.
Source cyclesSource(const labwindows::FinestraCicli& cicli)
{
    Source cycles;
    // The cast only lets the window be stored in the source; the table itself reads the window
    // without changing it.
    cycles.window = const_cast<labwindows::FinestraCicli*>(&cicli);
    cycles.table = [&cicli] {
        Table t;
        t.what = QStringLiteral("cicli e stabilità: ") + cicli.status();
        t.columns = QStringList{QStringLiteral("periodo"), QStringLiteral("punti"),
                                QStringLiteral("moltiplicatori"), QStringLiteral("tipo")};
        // Each row of the cycles model becomes one CSV line with its four texts.
        for (const labwindows::CycleRow& row : cicli.model().rows())
            t.rows += csvLine({row.period, row.points, row.multipliers, row.kind});
        return t;
    };
    return cycles;
}

} // namespace

void addAnalysis(Esporta& esporta, analisi::Analisi& analisi, bool planeMap)
{
    // Each window is built when the menu first needs it.
    esporta.add(
        Esporta::OnDemand{QStringLiteral("finestralyapunov"), true, true, [&analisi, planeMap] {
                              return exponentsSource(analisi.lyapunovWindow(), planeMap);
                          }});
    // The exploring windows are announced only if the analysis has them.
    if (analisi.hasExploring(QStringLiteral("esplorabif")))
        esporta.add(Esporta::OnDemand{QStringLiteral("esplorabif"), true, true, [&analisi] {
                                          analisi::Biforcazioni* w = analisi.esplorabif();
                                          return exploring(*w, w);
                                      }});
    if (analisi.hasExploring(QStringLiteral("esplorabacino")))
        esporta.add(Esporta::OnDemand{QStringLiteral("esplorabacino"), true, true, [&analisi] {
                                          analisi::Bacino* w = analisi.esplorabacino();
                                          return exploring(*w, nullptr, w);
                                      }});
    if (analisi.hasExploring(QStringLiteral("ritratto")))
        esporta.add(Esporta::OnDemand{QStringLiteral("ritratto"), true, false,
                                      [&analisi] { return exploring(*analisi.ritratto()); }});
    esporta.add(Esporta::OnDemand{QStringLiteral("finestracicli"), false, true,
                                  [&analisi] { return cyclesSource(analisi.cyclesWindow()); }});
}

} // namespace esporta
