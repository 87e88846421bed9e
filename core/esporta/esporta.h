#pragma once

// The menu "Esporta" of every program: the picture of the window last used as PNG or
// SVG, its data as CSV, the picture to the clipboard ("Copia", and Ctrl+C on any picture
// window), and "Apri…", which reads such a file back and restores the program as it was
// when the file was written. Every file carries the program's snapshot (lab::Snapshot)
// as JSON; see formats.h for where each format keeps it.
//
// The windows the menu reaches are its sources: the program's plot windows, the
// analysis windows, the exploring windows. The one used last (a press of the pointer,
// a wheel or a key over it; a window of Qt's widgets opened) is the one exported; at
// start-up, the first source added. An entry that needs what the window used last
// lacks (the data of a picture that has none, the picture of a table) takes the last
// used window that has it. A picture still being computed (an exploring window shows
// a coarse one first) is waited for, under a progress dialog whose "Annulla" ends the
// entry with nothing written or copied; the entries take the whole picture, and its
// data, as the student then sees them.
//
// File names are proposed from the program's name and a count (the first whose file is
// not there yet, in the folder of the last file written), and chosen with the
// runtime's file dialog (which a script answers as it answers an input box); a file that
// exists is replaced only after a question; every write goes through a temporary file
// in the same folder (formats.h), and one that fails is the runtime's error, the old file
// whole.
//
// Opening a file checks it whole before it changes anything: a file that is not the
// suite's, a damaged one, one of another program, or one whose snapshot holds a value a
// box would refuse shows an Italian error box and leaves the program as it was.

#include "formats.h"

#include "analisi/rendering.h"
#include "display/design.h"
#include "lab/control.h"
#include "lab/snapshot.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QShortcut;
class QWidget;

namespace display {
class Form;
class Runtime;
} // namespace display

namespace analisi {
class Analisi;
class PictureProgress;
} // namespace analisi

namespace esporta {

// The top-level menu "Esporta" (esporta): "Immagine PNG…" (esportapng), "Immagine SVG…"
// (esportasvg), "Dati CSV…" (esportacsv), "Copia" (copia) and "Apri…" (apri); to follow
// a panel's own menus.
display::MenuDesign menu();

// A window the menu reaches.
struct Source {
    display::Form* form = nullptr; // a plot window of the program's own
    QWidget* window = nullptr;     // or a window built from Qt's widgets
    // Its picture as the window shows it now; none: it has no picture.
    std::function<QImage()> picture;
    // Its drawing on a vector device, within `size` logical pixels; none: the SVG holds
    // the picture as an embedded image.
    std::function<void(QPainter&, QSize size)> drawing;
    std::function<QSize()> drawingSize;
    // Its data; none: it has none of its own.
    std::function<Table()> table;
    // Its picture made afresh at a width of `width` pixels, the height in the proportion
    // shown (an exploring window's: computed again, not scaled); none: only as shown.
    std::function<std::optional<analisi::Rendering>(int width)> render;
    // A picture computed in the background, coarse at first (an exploring window's):
    // whether the one shown is whole, how far its computation has come and when it is
    // whole. The entries wait for the whole picture, and its data, before they take it.
    // Null: what it shows is always whole. It lives as long as the window.
    analisi::PictureProgress* progress = nullptr;
    // What it adds to the snapshot a file carries (an exploring window's views), and
    // takes back from a snapshot once the program has taken its own part.
    std::function<void(lab::Snapshot&)> addState;
    std::function<void(const lab::Snapshot&)> applyState;
    // Why it cannot take back its part of a snapshot (a view it cannot draw), in Italian;
    // empty when it can. Changes nothing.
    std::function<QString(const lab::Snapshot&)> refusalOfState;
};

// The widest picture a window made afresh may be, in pixels.
inline constexpr int largestWidth = 4000;

// What a program hands over.
struct Program {
    display::Runtime& runtime;
    display::Form& panel; // holds the menu "Esporta"
    QString name;         // the program's name, as its snapshots give it
    // The snapshot of the program as it stands.
    std::function<lab::Snapshot()> snapshot;
    // Why a snapshot of this program cannot be applied (a value one of its boxes would
    // refuse, ranges that cannot be drawn), in Italian; empty when it can. Changes
    // nothing.
    std::function<QString(const lab::Snapshot&)> refusal;
    // Applies it: the panel's values as if typed, then the drawing re-run from its start.
    std::function<void(const lab::Snapshot&)> apply;
};

class Esporta {
public:
    explicit Esporta(Program program);
    ~Esporta();
    Esporta(const Esporta&) = delete;
    Esporta& operator=(const Esporta&) = delete;

    // A window the menu reaches; the first one added is the one used last until another
    // is used.
    void add(Source source);
    // A window built only when first needed, and its source with it: when the menu takes
    // it (it has the picture or the data an entry wants), when it is first used, or when a
    // snapshot opened holds its state. Until then it has no state of its own to save.
    struct OnDemand {
        QString name;         // its window's object name, which keys its state in a snapshot
        bool picture = false; // whether its source has a picture
        bool table = false;   // or data
        std::function<Source()> make; // builds the window; its source
    };
    void add(OnDemand source);

    // "Apri…" on `path`: see above. Runs inside an event.
    void open(const QString& path);

    // The snapshot a file written now carries: the program's, with the check boxes of its
    // panel ("spunta.NAME" among the settings, 1 checked).
    lab::Snapshot snapshot() const;

    // What the entries take now: the window used last that has a picture, or data; null
    // when there is none.
    const Source* pictureSource();
    const Source* tableSource();

    // The entries' work, as a click on them does it.
    void exportPng();
    void exportSvg();
    void exportCsv();
    void copy();

private:
    class Tracker;
    struct Entry {
        Source source;
        QPointer<QWidget> top;        // the window whose use makes it the one used last
        QPointer<QShortcut> shortcut; // its Ctrl+C
        std::function<void(int, double, double)> formMouseDown; // a form's own, wrapped
        OnDemand pending; // a window not built yet: its source to make
    };

    // Takes `source` as the entry's.
    void install(Entry& entry, Source source);
    // The entry with its source made, if it was still to be made.
    Entry& ready(Entry& entry);

    // What a wait under the progress dialog is told by the work it waits for: how far it
    // has come, and that it has ended. Connections that tell it take `context` as theirs,
    // which ends with the wait.
    struct Waiting {
        QObject* context;
        std::function<void(int done, int total)> moved;
        std::function<void()> ended;
    };

    void use(const QWidget* window);
    void copyPicture(const Source& source);
    // Waits for the work `start` sets going, while a modal dialog over the window of
    // `source` shows `label` and the progress (once the work lasts) and offers "Annulla";
    // the windows repaint meanwhile. False when the student cancels (a script: a
    // `cancel` queued), after `cancel`; true once the work has ended.
    bool waitUnderDialog(const Source& source, const QString& label,
                         const std::function<void(const Waiting&)>& start,
                         const std::function<void()>& cancel = {});
    // The picture and data of `source` whole: at once where they are, else once its
    // computation has made them, waited for as above. False when the student cancels.
    bool whole(const Source& source);
    // The name to write to, chosen in the file dialog and confirmed where it exists;
    // empty when the student gives none.
    QString chooseFile(const QString& title, const QString& extension, const QString& filter);
    void write(const QString& path, const QByteArray& bytes);
    // The picture of `source` made afresh at `width` pixels, on a worker, waited for as
    // above; none when the student cancels, null when it cannot be made.
    std::optional<QImage> renderAfresh(const Source& source, int width);
    QString titleOf(const Source& source) const;
    QString refusalOfCheckBoxes(const lab::Snapshot& s) const;
    void applyCheckBoxes(const lab::Snapshot& s);

    Program program_;
    std::vector<std::unique_ptr<Entry>> entries_; // the one used last first
    std::unique_ptr<Tracker> tracker_;
    QString folder_;      // where the last file was written; empty: the working folder
    QString lastWritten_; // what "Apri…" proposes
};

// The analysis windows of the menu "Analisi" as sources: the exponents' plot (its
// picture, its drawing, its series) and the cycles' table (its rows).
void addAnalysis(Esporta& esporta, analisi::Analisi& analisi, bool planeMap);

} // namespace esporta
